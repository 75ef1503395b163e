// Every text the program prints, in one place: the notices and per-file
// results of the library turned into the console's words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lomix/lomix.h"

namespace lomix::cli {

// Where a notice goes: some belong to the file's console line on standard
// output, the rest are errors on standard error.
bool noticeGoesToStandardError(NoticeCode code);

// The text of a notice, with its line end where it has one.
std::string noticeText(const Notice& notice);

// The closing words of a file's console line, with the line end.
std::string fileEndText(const FileReport& report);

// "<size>\t<name>: ", printed when the list walk reaches a file.
std::string fileBeginText(const std::string& name, std::int64_t size);

// The statistics line (without its line end) of a finished run.
std::string summaryText(const Summary& summary, bool extracting);

// "Out of memory\n" and the other texts of statuses that end a run without
// a notice of their own; empty where a notice has said it.
std::string statusLine(Status status);

// The last line of a test run: how many files were good, failed or could
// not be checked.
std::string testSummaryText(const Summary& summary);

// "Bad option -c (use -0 to -9)\n".
std::string badOptionText(char option);

// The usage text printed when the program gets no argument, -h or --help.
std::string usageText();

// A name as the console shows it (as `ls -b` does): control bytes, bytes
// that are not printable UTF-8 and the backslash itself written as escapes
// (\n, \t, \033, \\ ...), so that a name cannot move the cursor or change
// the terminal. Every message that shows a name goes through this.
std::string escapeName(const std::string& name);

// "lomix <version>, built-in dictionary xxh64:<16 hex digits>\n".
std::string versionLine(const std::string& version, std::uint64_t fingerprint);

// "Bad option <option> (<why>)\n".
std::string badOptionText(const std::string& option, const char* why);

std::string archiveExistsText(const std::string& archive);
std::string notInArchiveText(const std::string& name);
std::string leadingSlashText();
std::string dotDotNameText(const std::string& name);
std::string isTheArchiveText(const std::string& name);
std::string notFollowedText(const std::string& name);
std::string notStoredBelowText(const std::string& name);
std::string systemErrorText(const std::string& name, int error);
std::string noFilesText();
// -v: the mode a run took, before its first file line.
std::string creatingText(const std::string& archive, char levelChar);
std::string extractingText(const std::string& archive);
std::string notSeekableArchiveText(const std::string& archive);
std::string terminalOutputText();
std::string terminalInputText();
std::string streamFileCountText(const std::string& archive, std::size_t files);

// What an extraction did, counted per outcome.
struct Tally {
  int extracted = 0, identical = 0, differ = 0, skipped = 0, failed = 0, missing = 0;
};
// "<archive>: 2 extracted, 1 identical\n" (only the counts that are not 0).
std::string tallyText(const std::string& archive, const Tally& tally);

// The progress line on standard error: "\r 42%  1.5 MiB/s  ", and the text
// that clears it again.
std::string progressLine(std::int64_t done, std::int64_t total, std::int64_t milliseconds);
std::string progressClear();

// lomix -l: "<archive>: level 6, 2 files, 1234 bytes, checksums\n" and one
// line per file: size, kind ("text", "mz", "plain", or "-" where the
// archive does not say) and name.
std::string listingHeader(const std::string& archive, int level, std::size_t files, std::int64_t bytes, bool checksums);
std::string listingLine(const std::string& name, std::int64_t size, int kind);

inline constexpr const char* kNoMoreFiles = "No more files to extract\n";

}  // namespace lomix::cli
