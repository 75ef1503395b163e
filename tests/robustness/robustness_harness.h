// In-process runs of lomix on untrusted bytes, shared by the fuzz targets
// (fuzz/) and the robustness tests: the extraction of a whole archive, the
// WRT decoder on one raw WRT stream, and the dictionary loader (with the
// dictionary scan, the text test and a WRT round trip) on one dictionary
// file. Every run gets fresh run objects and a fresh working directory in a
// sandbox, and reports what it saw; the callers decide what is a failure.
// Nothing here uses GoogleTest, so the fuzzers link it as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace lomix::robustness {

// Archives whose list sizes add up to more than this are not extracted: a
// tiny stream may legitimately decode to a large listed file, which only
// costs time.
inline constexpr long long kMaxListedTotal = 256 * 1024;

// The highest level that is extracted (the tables of the higher levels do not
// fit the memory a fuzzer allows).
inline constexpr int kMaxLevel = 4;

// The fuzz targets' sizes, which let a fuzzer run thousands of inputs a
// second: model tables 2^12 times smaller (with the SSE maps and the word
// hash table, see platform/reduced_tables.h), and the embedded dictionary cut
// to its first kFuzzDictionaryLines lines in the sandbox. A full-size run
// builds and clears some 100 MB of tables and loads 44,880 words per input.
inline constexpr int kFuzzTableShift = 12;
inline constexpr int kFuzzDictionaryLines = 500;

// With the fuzz sizes, archives at levels 1 and above are extracted only
// when their list sizes add up to at most this: every coded byte costs a
// model step (some microseconds at level 4), a fuzzer wants about a
// millisecond per input.
inline constexpr long long kFuzzMaxCodedListedTotal = 128;

// The highest level runExtractCodedTarget codes at. The layers that read
// what the engine decodes work the same at every level; level 4 only adds
// the text models, whose cost per byte is several times that of levels 1-3
// (runExtractTarget decodes archives up to kMaxLevel).
inline constexpr int kMaxCodedTargetLevel = 3;

// Sets kFuzzTableShift for every run the process creates from now on, and
// the bound above for withinRunBounds; false gives back the archive format's
// sizes and kMaxListedTotal.
void useFuzzTableSizes(bool on);

// While this lives, standard output goes to a temporary file; finish()
// restores it and returns what was written. When standard output is closed
// (a fuzzer may close it) nothing is captured.
class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;
  std::string finish();

 private:
  int saved_ = -1;
  std::FILE* file_ = nullptr;
};

// Identity of a regular file: changed by any write or replacement.
struct FileStamp {
  bool exists = false;
  unsigned long long inode = 0;
  long long size = 0;
  long long modified = 0;  // nanoseconds
  bool operator==(const FileStamp& o) const {
    return exists == o.exists && inode == o.inode && size == o.size && modified == o.modified;
  }
};

// A directory for runs under the system's temporary directory: a dictionary
// directory that holds the embedded dictionary (written once), and a fresh
// work directory per run, removed after it. Removed with everything in it on
// destruction.
// Entries named like dictionaries, planted for the lookups (see Sandbox):
// small dictionaries (the embedded one's first lines) under names in other
// cases, main (suffix 2) and short (suffix 3); a directory (suffix 4) and a
// symbolic link to the embedded dictionary (suffix 5), which a lookup must
// refuse.
enum class PlantedKind { Dictionary, Directory, Link };
struct PlantedEntry {
  const char* name;
  PlantedKind kind;
};
inline constexpr PlantedEntry kPlantedEntries[] = {
    {"TEMP_VELD_DICT2.DIC", PlantedKind::Dictionary},
    {"Temp_Veld_Dict_Sh3.Dic", PlantedKind::Dictionary},
    {"temp_veld_dict4.dic", PlantedKind::Directory},
    {"temp_VELD_dict5.dic", PlantedKind::Link},
};
inline constexpr int kPlantedDictionaryLines = 300;

class Sandbox {
 public:
  // dictionaryLines > 0: the dictionary directory's embedded dictionary is
  // cut to its first dictionaryLines lines (the fuzz targets' sandbox).
  // plantEntries: kPlantedEntries are made beside it, and in every work
  // directory of extractArchive, so that the lookups of the dictionaries a
  // stream names meet names that only match ignoring case, a directory and a
  // symbolic link.
  explicit Sandbox(int dictionaryLines = 0, bool plantEntries = false);
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& root() const { return root_; }
  bool plantsLookupEntries() const { return plant_; }
  // Makes kPlantedEntries in `directory` (ending with '/'); returns the bytes
  // of the regular files made.
  long long plantLookupEntries(const std::string& directory) const;
  // Ends with '/'.
  const std::string& dictionaryDirectory() const { return dictionaries_; }

  // Makes a new empty work directory <root>/work-<n> and returns its path.
  std::string newWorkDirectory();
  void removeWorkDirectory(const std::string& path);

  // True when the root holds nothing but the dictionary directory, `work`
  // and `extra` (a name directly in the root, may be empty), and the
  // dictionary directory nothing but the unchanged embedded dictionary.
  bool onlyExpected(const std::string& work, const std::string& extra) const;

 private:
  std::string root_;
  std::string dictionaries_;
  FileStamp embedded_;
  bool plant_ = false;
  int runs_ = 0;
};

// What the list walk of an archive will see, read with the front end's own
// line reader: whether the header is a lomix header, its level, and the sum
// of the list sizes up to where the walk stops (a negative size or total).
struct ListSummary {
  bool lomixHeader = false;
  int level = 4;
  long long listedTotal = 0;
  int entries = 0;
};
ListSummary summarizeList(const std::uint8_t* data, std::size_t size);

// True when extractArchive runs such an archive (level 0..kMaxLevel and the
// listed total within kMaxListedTotal, or kFuzzMaxCodedListedTotal at levels
// 1 and above with the fuzz sizes; anything that is not a lomix archive is
// run too, it ends at once).
bool withinRunBounds(const ListSummary& summary);

struct ExistingFile {
  std::string name;  // relative to the work directory, no directories
  std::vector<std::uint8_t> bytes;
};

struct ExtractOutcome {
  bool ran = false;            // false: outside the run bounds, nothing done
  long long listedTotal = 0;   // the list sizes the walk sees
  int exitCode = 0;            // of runArchive
  std::string output;          // its standard output
  bool onlyInside = true;      // nothing appeared or changed outside the work directory
  bool existingKept = true;    // every file of `existing` is still there, unchanged
  long long bytesWritten = 0;  // bytes of the regular files the run added to the work directory
};

// Writes `data` as an archive file next to a fresh work directory that holds
// the `existing` files and the embedded dictionary (a link to the sandbox's
// copy, not written again), lets `prepare` (when given) plant more entries in
// the work directory (its path is passed), and extracts the archive there
// in-process, with the dictionaries of the work directory.
ExtractOutcome extractArchive(Sandbox& sandbox, const std::uint8_t* data, std::size_t size,
                              const std::vector<ExistingFile>& existing = {},
                              const std::function<void(const std::string&)>& prepare = nullptr);

struct WrtOutcome {
  std::vector<std::uint8_t> restored;  // the bytes decode returned before its first -1
  bool failed = false;                 // the transform's failed()
  int readCount = 0;                   // stream bytes the transform took
  std::string output;                  // standard output
};

// Decodes `data` as the WRT data of one file of `listedSize` bytes, taken
// from a level-0 stream as extraction takes it, with the sandbox's
// dictionaries: `listedSize` decodes.
WrtOutcome decodeWrtStream(Sandbox& sandbox, const std::uint8_t* data, std::size_t size, int listedSize);

struct DictionaryOutcome {
  bool loaded = false;            // loadDictionaries succeeded
  int words = 0;                  // words loaded
  bool roundTrip = false;         // the sample text went through WRT and came back
  long streamLength = 0;          // length of the sample's WRT stream (0: not encoded)
  bool streamWithinBound = true;  // at most maxStreamLength of the sample's size
  std::string output;             // standard output
};

// Loads a dictionary file made of data[1..] in a fresh work directory. The
// first byte chooses how: bit 0 the encode side (charset chosen from the
// sample's letters) or the decode side (bits 1..3 give selectedCharset, 6 and
// 7 being invalid); bit 4 loads it as a short dictionary beside the embedded
// main dictionary. Then scans the directory, runs the text test and a WRT
// encode and verifying decode of a sample text (the fixed sample and the
// file's own first bytes) with the dictionary as the test chose it, and
// measures that stream against the longest that extraction accepts.
DictionaryOutcome loadDictionaryFile(Sandbox& sandbox, const std::uint8_t* data, std::size_t size);

// An archive of the stream bytes `stream` (kind bytes and file data, as at
// level 0) with the given header line and list lines, coded at `level`.
std::vector<std::uint8_t> buildArchive(const std::string& headerAndList, const std::vector<std::uint8_t>& stream,
                                       int level);

// The same archive at another level: the text part of a level-0 archive
// with its level digit replaced, and its stream coded at `level`.
std::vector<std::uint8_t> recodeLevelZeroArchive(const std::vector<std::uint8_t>& levelZero, int level);

// An archive whose header names level 1..kMaxLevel with its stream coded
// at that level: the bytes after the first byte 26 (that follows the header
// line) are taken as stream bytes and coded, the text part is kept. Other
// inputs come back unchanged. Lets a fuzzer shape the stream at every level.
std::vector<std::uint8_t> codeStreamAtHeaderLevel(const std::uint8_t* data, std::size_t size);

// The fuzz targets: each runs one input and returns what went wrong beyond
// a crash or a sanitizer report (empty when nothing did). The fuzzers trap
// on a non-empty result; the replay test expects it empty.
struct FuzzTarget {
  const char* name;  // also the directory of its saved findings
  std::string (*run)(Sandbox& sandbox, const std::uint8_t* data, std::size_t size);
};
// Extraction of the input as an archive file.
std::string runExtractTarget(Sandbox& sandbox, const std::uint8_t* data, std::size_t size);
// Extraction of codeStreamAtHeaderLevel(input); archives above
// kMaxCodedTargetLevel are skipped.
std::string runExtractCodedTarget(Sandbox& sandbox, const std::uint8_t* data, std::size_t size);
// The WRT decoder on the input as one file's WRT data.
std::string runWrtDecodeTarget(Sandbox& sandbox, const std::uint8_t* data, std::size_t size);
// loadDictionaryFile on the input.
std::string runDictionaryTarget(Sandbox& sandbox, const std::uint8_t* data, std::size_t size);

inline constexpr FuzzTarget kFuzzTargets[] = {
    {"extract", runExtractTarget},
    {"extract_coded", runExtractCodedTarget},
    {"wrt_decode", runWrtDecodeTarget},
    {"dictionary", runDictionaryTarget},
};

}  // namespace lomix::robustness
