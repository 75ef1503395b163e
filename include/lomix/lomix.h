// liblomix: archives of files coded by bitwise context mixing behind a
// word-replacing text transform.
//
// The library reads and writes archives and coded streams; it never prints
// and throws nothing across this interface but std::bad_alloc (which the
// archive operations catch and return as Status::OutOfMemory). What happens
// while a run goes on (each file's result, progress, notices such as a
// dictionary that cannot be opened) reaches the caller through an Observer,
// as codes with their arguments; turning them into text is the caller's job.
//
// Files are named relative to the current working directory. Extraction never
// writes outside it, follows no symbolic link and replaces no file: an
// existing file of a stored name is compared instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace lomix {

inline constexpr int kDefaultLevel = 4;
inline constexpr int kMaxLevel = 9;

// Results of a whole operation.
enum class Status : int {
  Ok = 0,
  ArchiveNotCreated,    // the archive could not be created (Notice::SystemError names it)
  ArchiveNotOpened,     // the archive could not be opened for reading
  NotLomixArchive,      // the file does not begin with a lomix header
  ArchiveIncomplete,    // the file list has no end
  InputUnreadable,      // a listed file could not be opened while coding it
  SizeLimit,            // the files total 2 GB or more
  TemporaryFileFailed,  // an anonymous temporary file could not be made
  OutOfMemory,
  FilesFailed,       // the run ended, but some file could not be restored
  BadArgument,       // a level outside 0..9, a null pointer
  WriteFailed,       // a write, flush or close of the archive failed (Notice::SystemError); nothing left
  ArchiveExists,     // create: the archive's name exists (also as a dangling link) and may not be replaced
  FilesChanged,      // create: the archive is complete, but a file changed while it was read
  ChecksumsMissing,  // test: everything decoded, but the archive has no checksums to check
};

// A short English description of a status ("not a lomix file", ...).
const char* statusText(Status status);

// What became of one file of the list.
enum class FileOutcome : int {
  Stored,     // create: coded into the archive (FileReport::codedBytes)
  Extracted,  // restored under its name
  Identical,  // an existing file of that name equals the stored data
  Differs,    // ... differs (FileReport::differAt, fileByte, archiveByte)
  Longer,     // ... is longer than the stored data
  Skipped,    // not written (refused name, cannot be created); data consumed
  Failed,     // the stored data could not be restored (FileReport::failure says why)
  Tested,     // test: decoded (and, when FileReport::checksumChecked, matched its checksum)
};

// Why a file failed.
enum class FailReason : int {
  None,
  Damaged,     // the stored data cannot be decoded (damaged WRT data, a dictionary that cannot be loaded)
  Checksum,    // the restored bytes do not match the checksum made when the file was stored
  Incomplete,  // the coded stream ends before this file's data do
  Dictionary,  // a dictionary differs from the one the file was made with (FileReport::dictionary)
};

struct FileReport {
  std::string name;
  std::int64_t size = 0;  // the size on the list line
  FileOutcome outcome = FileOutcome::Stored;
  int kind = 0;                           // the kind byte written or read
  std::int64_t codedBytes = 0;            // Stored: archive bytes the file took
  std::int64_t differAt = 0;              // Differs: offset of the first difference
  int fileByte = -1;                      // Differs: the existing file's byte there, -1 past its end
  int archiveByte = -1;                   // Differs: the restored byte
  FailReason failure = FailReason::None;  // Failed: why
  bool checksumChecked = false;           // extract, compare, test: the restored bytes matched the stored checksum
  std::string dictionary;                 // FailReason::Dictionary: the dictionary's name
};

// Things worth telling the user that do not end the run by themselves.
// `name` and the numbers a..d carry the arguments each code lists.
enum class NoticeCode : int {
  SystemError,               // name: the system's reason for `error`
  NameHasLineBreak,          // name: left out of a new archive
  NotRegularFileLeftOut,     // name: left out of a new archive
  NameTooLongForList,        // name: left out of a new archive
  NotRegularFile,            // name: a listed file that is no longer a regular file
  NameOutside,               // name: absolute or with "..", not extracted
  SymbolicLinkInPath,        // name: not followed, not extracted
  NotRegularFileExisting,    // name: exists and is not a regular file, not extracted
  NotLomixArchive,           // name: the archive
  ArchiveIncomplete,         // name: the archive
  SizeLimit,                 // the files would total 2 GB or more
  TooManyDictionaries,       // name: a dictionary path, ignored
  DictionaryPathTooLong,     // name: ignored
  DictionaryCharsetTooLong,  // name: a charset line with more than 255 letters, ignored
  FirstCharsetMismatch,      // name: the 2nd and 3rd lines differ in length
  SecondCharsetMismatch,     // name; a, b: the numbers of the lines that differ
  CharsetTooLong,            // name; a: the letter limit
  WordTooLong,               // name: a word longer than 255 bytes
  DictionaryNotOpened,       // name: the dictionary path
  BadHeaderCharset,          // a: the charset number a WRT stream names
  WrtCorrupted,              // a WRT stream holds an impossible word code
  VerifyMismatch,            // a: kind, b: offset, c: the file's byte, d: the decoded byte
  VerifyLength,              // a: kind, b: bytes read back, c: stream length
  TextCoded,                 // a: the WRT stream length of a file coded as text
  TemporaryFileFailed,       // name: what the file was for; error
  DictionaryTooLarge,        // name: the dictionary path; a: the byte limit, b: the line limit
  FileChanged,               // name: a file changed while it was read (a: its size before, b: the bytes read)
  TrailerDamaged,            // name: the archive; its checksums cannot be used, files are not checked
  TrailerForeign,            // name: the archive; the checksums belong to another archive, not used
  OtherDictionaryUsed,       // name: a dictionary other than the built-in one, needed to extract
  ArchiveExists,             // name: the archive exists and is not replaced
};

struct Notice {
  NoticeCode code = NoticeCode::SystemError;
  std::string name;
  std::int64_t a = 0, b = 0, c = 0, d = 0;
  int error = 0;  // errno for SystemError and TemporaryFileFailed
};

// Receives the events of a run, in the order they happen. Every function
// has an empty default.
class Observer {
 public:
  virtual ~Observer() = default;
  // The list walk reached a file (also for a list line with a negative size,
  // which ends the walk without fileEnd).
  virtual void fileBegin(const std::string& name, std::int64_t size);
  // `done` bytes of the current file went through, every 16384 bytes.
  virtual void progress(std::int64_t done);
  virtual void notice(const Notice& notice);
  virtual void fileEnd(const FileReport& report);
};

struct Options {
  int level = kDefaultLevel;  // create: the level written into the archive
  // Where dictionaries are written and looked for; "" is the current directory.
  std::string dictionaryDirectory;
  // Write the built-in dictionary into dictionaryDirectory first, for other
  // programs that read this format. lomix itself serves the built-in
  // dictionary from memory whether or not the file is there.
  bool writeEmbeddedDictionary = false;
  Observer* observer = nullptr;
  // Create: a verified WRT stream is coded only where it is expected to code
  // smaller than the file; false codes every verified stream (as archives
  // were made before that choice existed; archives stay readable either way).
  bool wrtOnlyWhereSmaller = true;
  // Extract: when not empty, only the files of these names are extracted or
  // compared; the data of the others are consumed without any event.
  std::vector<std::string> selectedNames;
  // Create: when not empty, one path per name: the file read for names[i]
  // (the name stored in the list stays names[i]).
  std::vector<std::string> sourcePaths;
  // create: write the trailer with checksums and file attributes after the
  // coded stream (false: exactly the archive of versions without it).
  bool writeChecksums = true;
  // create: an existing file of the archive's name is replaced (only once
  // the new archive is complete).
  bool replaceExisting = false;
  // extract: check the restored files against the trailer's checksums and
  // restore the stored attributes.
  bool verifyChecksums = true;
};

// What an archive read back carries after its coded stream.
enum class TrailerState : int {
  Absent,   // no trailer: an archive of a version without checksums
  Present,  // checksums and attributes were used
  Damaged,  // a trailer that fails its own check or belongs to another archive; not used
};

// Figures of a finished run (the statistics line of the program).
struct Summary {
  bool finished = false;        // the list walk ran to its end
  std::int64_t inputBytes = 0;  // total of the sizes of the files walked (64 bits, never negative)
  std::int64_t archiveBytes = 0;
  std::int64_t milliseconds = 0;
  std::int64_t memoryPeak = 0;                  // peak of the counted model memory, bytes
  TrailerState trailer = TrailerState::Absent;  // extract, test
  std::int64_t files = 0;                       // files walked
  std::int64_t filesFailed = 0;                 // extract, test: files that failed
};

// Creates `archive` from the files `names` (in list order of the text
// analysis; a name given twice is stored twice). The archive must not exist
// (unless Options::replaceExisting): it is written under a temporary name in
// its directory and moved to its name only when complete. (The lomix program
// also removes the temporary file on SIGINT, SIGTERM and SIGHUP; the library
// installs no signal handler.)
Status createArchive(const std::string& archive, const std::vector<std::string>& names, const Options& options,
                     Summary* summary = nullptr);

// Extracts every file of `archive`, or compares it with an existing file of
// its name. Each restored file is written under a temporary name beside its
// target and moved to its name once complete and, when the archive has
// checksums, verified. Returns FilesFailed when a file could not be restored.
Status extractArchive(const std::string& archive, const Options& options, Summary* summary = nullptr);

struct ListedFile {
  std::string name;
  std::int64_t size = 0;
  int kind = -1;  // the kind byte (0 stored, 2 "MZ", 4 text), -1 when the archive does not say
};

struct ArchiveListing {
  int level = kDefaultLevel;
  std::vector<ListedFile> files;
  bool checksums = false;  // the archive carries a trailer of checksums that belongs to it
};

// Reads the header and the file list of `archive` (no decoding).
Status listArchive(const std::string& archive, ArchiveListing* listing);

// Stream coding without the container: the coded stream of `n` stream bytes
// at `level` (0..9), including the final flush byte; level 0 copies.
Status encodeStream(const std::uint8_t* data, std::size_t n, int level, std::vector<std::uint8_t>* coded);

// Decodes `n` stream bytes of a coded stream (bytes past its end read as 255).
Status decodeStream(const std::uint8_t* coded, std::size_t codedSize, std::size_t n, int level,
                    std::vector<std::uint8_t>* data);

// One name of a list of names (the program reads them from standard input)
// by the rules of the archive's list lines: up to a line feed, the byte 26 or
// the end of input, carriage returns dropped, at most 511 characters (the
// rest of a longer line comes as the next line). Nothing at the byte 26 or
// the end of input, even after characters: a last line without a line feed
// is not used.
std::optional<std::string> readNameLine(std::FILE* input);

// The library's version ("0.1.0").
const char* versionText();

// A fingerprint of the built-in dictionary: the 64-bit XXH64 hash (seed 0)
// of its bytes in file order. Archives made with different built-in
// dictionaries do not restore each other's text files.
std::uint64_t builtInDictionaryFingerprint();
// Decodes every file of `archive` and checks it against its checksum,
// writing nothing. Ok only when every file decoded and matched;
// ChecksumsMissing when all decoded but there was nothing to check.
Status testArchive(const std::string& archive, const Options& options, Summary* summary = nullptr);

}  // namespace lomix
