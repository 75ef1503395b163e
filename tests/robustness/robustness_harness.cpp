/*
 * Runs lomix extraction, its WRT decoder and its dictionary loader inside the calling process on
 * arbitrary bytes, and reduces what happened to outcome structs. A Sandbox owns the directories on
 * disk: each extraction or dictionary load takes a new work directory from it, runs with standard
 * output captured, measures the result and only then removes the directory. The target functions
 * at the end turn an outcome into an error text, empty when the checks hold. Current directory,
 * standard output and table sizes belong to the whole process, so runs must follow one another on
 * one thread.
 */
#include "robustness/robustness_harness.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "archive/archive_container.h"
#include "archive/dictionary_file.h"
#include "archive/line_reader.h"
#include "archive/transform_selection.h"
#include "cli/archive_run.h"
#include "coding/arithmetic_coder.h"
#include "coding/engine.h"
#include "platform/file_handle.h"
#include "platform/reduced_tables.h"
#include "transform/transform.h"
#include "wrt/coder/wrt_transform.h"
#include "wrt/dictionary/dictionary_loader.h"
#include "wrt/dictionary/dictionary_scan.h"
#include "wrt/dictionary/embedded_dictionary.h"
#include "wrt/dictionary/text_analysis.h"
#include "wrt/dictionary/word_tables.h"
#include "wrt/dictionary/wrt_state.h"

namespace lomix::robustness {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDictionaries = "dictionaries";
// Lies in the sandbox root beside the work directory, so it adds nothing to the bytes counted
// there; onlyExpected has to be told this name.
constexpr const char* kArchiveName = "archive.lmx";

using platform::FilePtr;

// The file comes back rewound, ready to be read from its first byte. An empty input skips the
// write, so `data` may then be null.
FilePtr temporaryFileWith(const std::uint8_t* data, std::size_t size) {
  FilePtr file(std::tmpfile());
  if (!file) throw std::runtime_error("cannot create a temporary file");
  if (size > 0 && std::fwrite(data, 1, size, file.get()) != size)
    throw std::runtime_error("cannot write a temporary file");
  std::rewind(file.get());
  return file;
}

// Rewinds first, so the caller may pass a file whose position is at its end after writing. A read
// error ends the loop just as the end of the file does.
std::vector<std::uint8_t> readAll(std::FILE* file) {
  std::vector<std::uint8_t> bytes;
  std::rewind(file);
  std::uint8_t buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + n);
  return bytes;
}

// A file that cannot be opened gives the same empty result as an empty file; a caller that must
// tell them apart asks stampOf as well.
std::vector<std::uint8_t> readPath(const std::string& path) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) return {};
  return readAll(file.get());
}

// Opening with "wb" truncates an existing file and keeps its inode, so writing to a name that is a
// hard link changes the content under its other names too.
void writePath(const std::string& path, const std::uint8_t* data, std::size_t size) {
  FilePtr file(std::fopen(path.c_str(), "wb"));
  if (!file || (size > 0 && std::fwrite(data, 1, size, file.get()) != size))
    throw std::runtime_error("cannot write " + path);
}

// Enters `path` for its lifetime and goes back on destruction, also when the run inside throws.
// The way back uses the error_code overload because a destructor must not throw.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& path) : previous_(fs::current_path()) { fs::current_path(path); }
  ~WorkingDirectory() {
    std::error_code ec;
    fs::current_path(previous_, ec);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  fs::path previous_;
};

// Uses lstat, so a symbolic link is reported as not existing, even when it points to a regular
// file. Directories and missing paths give the same default stamp.
FileStamp stampOf(const std::string& path) {
  FileStamp stamp;
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return stamp;
  stamp.exists = true;
  stamp.inode = static_cast<unsigned long long>(info.st_ino);
  stamp.size = info.st_size;
  // Seconds and nanoseconds in one number: 2 s and 5 ns become 2000000005.
  stamp.modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
  return stamp;
}

// Sum of the sizes of the regular files below `directory` (links not followed).
long long bytesBelow(const std::string& directory) {
  long long total = 0;
  std::error_code ec;
  // increment(ec) replaces ++, which would throw on an unreadable directory; an error ends the
  // walk with the sum so far. A hard link counts with its full size, which is why extractArchive
  // subtracts the links it made.
  for (fs::recursive_directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_symlink(ec)) continue;
    if (it->is_regular_file(ec)) total += static_cast<long long>(it->file_size(ec));
  }
  return total;
}

// A sample for the WRT round trip of the dictionary target: English with
// capitals, punctuation and reserved bytes, Latin-1 and UTF-8 letters.
const char kSampleText[] =
    "The quick brown Fox jumps over the lazy dog. THE END; (word) and WORDS, "
    "\"Quoted\" text: a-b, A.B.C. 12 @ 3 \x07\x06\x0c\x0e\x08 tab\there\r\n"
    "caf\xc3\xa9 na\xc3\xafve \xc3\x89t\xc3\xa9 M\xc3\xbcller \xe9\xe8\xfc \xff\xfe\x80\n"
    "Understand understanding misunderstood height heights anderson.\n";
// The sample goes on with the dictionary's first bytes, so that its words
// are coded; a kilobyte keeps the encode and its verification short.
constexpr std::size_t kSampleContentBytes = 1024;

}  // namespace

// --- Standard output ----------------------------------------------------------

StdoutCapture::StdoutCapture() {
  // Text still buffered belongs to the earlier output and must leave before descriptor 1 is
  // redirected, or it would show up in the captured text.
  std::fflush(stdout);
  saved_ = ::dup(1);
  if (saved_ < 0) return;
  file_ = std::tmpfile();
  // Redirects the descriptor, not the FILE object, so everything that writes to descriptor 1 is
  // caught.
  if (file_) ::dup2(::fileno(file_), 1);
}

StdoutCapture::~StdoutCapture() { finish(); }

// May be called more than once: the first call resets both members, so a later one, such as the
// destructor's, only flushes and returns an empty text.
std::string StdoutCapture::finish() {
  std::string text;
  // Must come while descriptor 1 still leads to the temporary file, otherwise the last buffered
  // text would go to the real output.
  std::fflush(stdout);
  if (saved_ >= 0) {
    ::dup2(saved_, 1);
    ::close(saved_);
    saved_ = -1;
  }
  if (file_) {
    // The redirected descriptor shares its file position with file_, so the position is at the end
    // of the output here; readAll's rewind brings it back to the start.
    const std::vector<std::uint8_t> bytes = readAll(file_);
    text.assign(bytes.begin(), bytes.end());
    std::fclose(file_);
    file_ = nullptr;
  }
  return text;
}

// --- Sandbox ------------------------------------------------------------------

namespace {
bool g_fuzzSizes = false;
}  // namespace

// Both settings are process-wide and stay until the next call, so a caller that turns them on has
// to turn them off again before full-size runs.
void useFuzzTableSizes(bool on) {
  g_fuzzSizes = on;
  internal::setReducedTableShift(on ? kFuzzTableShift : 0);
}

// The order of steps matters: the dictionary is cut before the planted ones are made from it, and
// stamped last, since cutting changes its size and time and would make onlyExpected fail.
Sandbox::Sandbox(int dictionaryLines, bool plantEntries) : plant_(plantEntries) {
  std::string pattern = (fs::temp_directory_path() / "lomix-robust-XXXXXX").string();
  // mkdtemp replaces the six X in the string's own buffer, so `pattern` holds the real name
  // afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  dictionaries_ = root_ + "/" + kDictionaries + "/";
  fs::create_directory(dictionaries_);
  if (!writeEmbeddedDictionary(dictionaries_)) throw std::runtime_error("cannot write the embedded dictionary");
  if (dictionaryLines > 0) {
    const std::string path = dictionaries_ + kEmbeddedDictionaryFileName;
    const std::vector<std::uint8_t> whole = readPath(path);
    // `end` stops just behind the last newline kept: with 2 lines wanted, "a\nb\nc\n" gives end =
    // 4 and leaves "a\nb\n". A dictionary with fewer lines is kept whole.
    std::size_t end = 0;
    for (int lines = 0; end < whole.size() && lines < dictionaryLines; ++end)
      if (whole[end] == '\n') ++lines;
    writePath(path, whole.data(), end);
  }
  if (plant_) plantLookupEntries(dictionaries_);
  embedded_ = stampOf(dictionaries_ + kEmbeddedDictionaryFileName);
}

Sandbox::~Sandbox() {
  std::error_code ec;
  fs::remove_all(root_, ec);
}

// Has two modes. In the sandbox's own dictionary directory it writes the small dictionaries;
// elsewhere it links to those, so the constructor's call must have come first.
long long Sandbox::plantLookupEntries(const std::string& directory) const {
  const std::string embedded = dictionaries_ + kEmbeddedDictionaryFileName;
  long long bytes = 0;
  for (const PlantedEntry& entry : kPlantedEntries) {
    const std::string path = directory + entry.name;
    switch (entry.kind) {
      case PlantedKind::Dictionary: {
        const std::string original = dictionaries_ + entry.name;
        if (directory == dictionaries_) {
          const std::vector<std::uint8_t> whole = readPath(embedded);
          std::size_t end = 0;
          for (int lines = 0; end < whole.size() && lines < kPlantedDictionaryLines; ++end)
            if (whole[end] == '\n') ++lines;
          writePath(path, whole.data(), end);
        } else if (::link(original.c_str(), path.c_str()) != 0) {
          fs::copy_file(original, path);
        }
        // Only regular files add to the sum. The directory and the symbolic link add nothing, in
        // step with bytesBelow, which skips them as well.
        bytes += stampOf(path).size;
        break;
      }
      case PlantedKind::Directory:
        fs::create_directory(path);
        break;
      case PlantedKind::Link:
        // The link leads to the sandbox's own copy, so a write through it would change the stamp
        // that onlyExpected compares.
        fs::create_symlink(embedded, path);
        break;
    }
  }
  return bytes;
}

// The counter is raised before use and never goes back, so names are not reused within a sandbox;
// the first is work-1.
std::string Sandbox::newWorkDirectory() {
  const std::string path = root_ + "/work-" + std::to_string(++runs_);
  fs::create_directory(path);
  return path;
}

void Sandbox::removeWorkDirectory(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  // symlink_status does not follow links, so a dangling link left at this path still counts as
  // present.
  if (!ec && !fs::exists(fs::symlink_status(path, ec))) return;
  // Extraction may have made directories without write permission.
  ec.clear();
  // The iterator hands out a directory before it descends into it, so the permissions added in the
  // body are in place when the next increment opens that directory.
  for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    // Links are left out because changing permissions through one would reach its target, which
    // may lie outside the work directory.
    if (!it->is_symlink(ec) && it->is_directory(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path, ec);
}

bool Sandbox::onlyExpected(const std::string& work, const std::string& extra) const {
  const std::string workName = fs::path(work).filename().string();
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(root_, ec)) {
    const std::string name = entry.path().filename().string();
    // Refuses unknown names only; an expected name that is missing from the root passes.
    if (name != kDictionaries && name != workName && (extra.empty() || name != extra)) return false;
  }
  int count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dictionaries_, ec)) {
    const std::string name = entry.path().filename().string();
    bool planted = false;
    for (const PlantedEntry& p : kPlantedEntries) planted = planted || (plant_ && name == p.name);
    if (name != kEmbeddedDictionaryFileName && !planted) return false;
    ++count;
  }
  // Each name seen was an allowed one and names in a directory are unique, so the right count
  // proves that none is missing: 1 without planting, 1 + 4 = 5 with it. An unreadable directory
  // counts 0 and fails.
  if (count != 1 + (plant_ ? static_cast<int>(std::size(kPlantedEntries)) : 0)) return false;
  // Writing changes the time of the last change; replacing, the inode.
  return stampOf(dictionaries_ + kEmbeddedDictionaryFileName) == embedded_;
}

// --- Archives -----------------------------------------------------------------

ListSummary summarizeList(const std::uint8_t* data, std::size_t size) {
  ListSummary summary;
  // fmemopen may refuse a size of zero, so empty input leaves here with the defaults, as something
  // that is not a lomix archive.
  if (size == 0) return summary;
  // Read in place: a temporary file for every input costs the fuzzers more
  // than the list itself.
  FilePtr file(::fmemopen(const_cast<std::uint8_t*>(data), size, "rb"));
  if (!file) throw std::runtime_error("cannot read the input in memory");
  const std::optional<std::string> header = readLine(file.get());
  if (!header || !isLomixHeader(*header)) return summary;
  summary.lomixHeader = true;
  summary.level = levelFromHeader(*header);
  std::int32_t total = 0;  // the walk's 32-bit running total
  while (const std::optional<std::string> line = readLine(file.get())) {
    const ListEntry entry = parseListLine(*line);
    total = addWrapping(total, entry.size);
    // The entry that stops the walk is not counted. Two entries of 1500000000 bytes wrap `total`
    // to -1294967296 at the second, so listedTotal stays at 1500000000 with one entry.
    if (entry.size < 0 || total < 0) break;
    summary.listedTotal += entry.size;
    ++summary.entries;
  }
  return summary;
}

bool withinRunBounds(const ListSummary& summary) {
  if (!summary.lomixHeader) return true;
  // With the fuzz sizes on, a listed total of 200 is refused at level 3, where the bound is 128,
  // but accepted at level 0, which keeps the larger bound.
  const long long bound = g_fuzzSizes && summary.level > 0 ? kFuzzMaxCodedListedTotal : kMaxListedTotal;
  return summary.level >= 0 && summary.level <= kMaxLevel && summary.listedTotal <= bound;
}

ExtractOutcome extractArchive(Sandbox& sandbox, const std::uint8_t* data, std::size_t size,
                              const std::vector<ExistingFile>& existing,
                              const std::function<void(const std::string&)>& prepare) {
  ExtractOutcome outcome;
  const ListSummary summary = summarizeList(data, size);
  if (!withinRunBounds(summary)) return outcome;
  outcome.ran = true;
  outcome.listedTotal = summary.listedTotal;

  const std::string work = sandbox.newWorkDirectory();
  const std::string archive = sandbox.root() + "/" + kArchiveName;
  writePath(archive, data, size);
  for (const ExistingFile& file : existing) writePath(work + "/" + file.name, file.bytes.data(), file.bytes.size());
  // The dictionaries are where extraction writes, as in a real run: the
  // embedded one is a link to the sandbox's copy (which onlyExpected checks).
  const std::string embedded = sandbox.dictionaryDirectory() + kEmbeddedDictionaryFileName;
  const std::string linked = work + "/" + kEmbeddedDictionaryFileName;
  // A hard link costs no copying and shares the inode, so a change made in place through the work
  // directory shows in the sandbox's stamp. Where linking fails, a copy takes its place.
  if (::link(embedded.c_str(), linked.c_str()) != 0) fs::copy_file(embedded, linked);
  const long long planted = sandbox.plantsLookupEntries() ? sandbox.plantLookupEntries(work + "/") : 0;
  if (prepare) prepare(work);

  cli::RunOptions options;
  options.archive = archive;
  options.dictionaryDirectory = "";
  options.writeEmbeddedDictionary = false;
  {
    StdoutCapture capture;
    {
      // The inner block ends first: the old directory is back before the output is collected.
      // Should the run throw, the destructors undo both.
      WorkingDirectory inside(work);
      outcome.exitCode = cli::runArchive(options);
    }
    outcome.output = capture.finish();
  }

  // These checks need the files as the run left them, so they come before the work directory and
  // the archive are removed. The archive is compared by its length.
  outcome.onlyInside = sandbox.onlyExpected(work, kArchiveName) && readPath(archive).size() == size;
  for (const ExistingFile& file : existing) {
    const std::string path = work + "/" + file.name;
    // The stamp is needed beside the content: readPath gives empty bytes for a missing file, which
    // would match an existing file that was empty. A symbolic link put in its place fails too.
    if (!stampOf(path).exists || readPath(path) != file.bytes) outcome.existingKept = false;
  }
  // What was there before the run: with a dictionary of 1000 bytes, nothing planted and an
  // existing file of 10, a final sum of 1060 means 50 bytes were written.
  long long before = stampOf(linked).size + planted;
  for (const ExistingFile& file : existing) before += static_cast<long long>(file.bytes.size());
  outcome.bytesWritten = bytesBelow(work) - before;
  sandbox.removeWorkDirectory(work);
  std::remove(archive.c_str());
  return outcome;
}

std::vector<std::uint8_t> buildArchive(const std::string& headerAndList, const std::vector<std::uint8_t>& stream,
                                       int level) {
  // The text is taken as it is, so the level named in its header has to agree with `level`;
  // nothing here compares them.
  std::vector<std::uint8_t> archive(headerAndList.begin(), headerAndList.end());
  archive.push_back(static_cast<std::uint8_t>(kEndOfList));
  const std::vector<std::uint8_t> coded = level == 0 ? stream : encodeStream(stream.data(), stream.size(), level);
  archive.insert(archive.end(), coded.begin(), coded.end());
  return archive;
}

std::vector<std::uint8_t> recodeLevelZeroArchive(const std::vector<std::uint8_t>& levelZero, int level) {
  const std::string header = headerLine('0');
  if (levelZero.size() < header.size() || !std::equal(header.begin(), header.end(), levelZero.begin()))
    throw std::invalid_argument("not a level-0 archive");
  std::size_t end = header.size();
  while (end < levelZero.size() && levelZero[end] != kEndOfList) ++end;
  if (end == levelZero.size()) throw std::invalid_argument("level-0 archive without its list end");
  std::string text(levelZero.begin(), levelZero.begin() + static_cast<std::ptrdiff_t>(end));
  // The level digit is the third byte from the end of the header line. Only a level of one digit
  // fits, since a single character is replaced.
  text[header.size() - 3] = static_cast<char>('0' + level);
  // The + 1 leaves out the end-of-list byte, because buildArchive puts one in again.
  const std::vector<std::uint8_t> stream(levelZero.begin() + static_cast<std::ptrdiff_t>(end) + 1, levelZero.end());
  return buildArchive(text, stream, level);
}

// --- WRT streams --------------------------------------------------------------

WrtOutcome decodeWrtStream(Sandbox& sandbox, const std::uint8_t* data, std::size_t size, int listedSize) {
  WrtOutcome outcome;
  auto state = std::make_unique<WrtState>();
  state->dictionaryDirectory = sandbox.dictionaryDirectory();
  FilePtr archive = temporaryFileWith(data, size);
  FilePtr restored(std::tmpfile());
  if (!restored) throw std::runtime_error("cannot create a temporary file");
  StdoutCapture capture;
  {
    // The block destroys the transform and the coder before the capture ends, so anything they
    // still print is caught. The failure flag and the read count must therefore be copied out
    // inside it.
    ArithmeticCoder coder(ArchiveMode::Decompress, archive.get(), 0, nullptr);
    WrtTransform transform(&coder, *state);
    FileReport report;
    transform.extractFile(restored.get(), listedSize, report);
    outcome.failed = transform.failed();
    outcome.readCount = transform.readCount;
  }
  outcome.output = capture.finish();
  outcome.restored = readAll(restored.get());
  return outcome;
}

// --- Dictionary files ---------------------------------------------------------

DictionaryOutcome loadDictionaryFile(Sandbox& sandbox, const std::uint8_t* data, std::size_t size) {
  DictionaryOutcome outcome;
  // For example 0x14: bit 0 is clear, so the decode side; (0x14 >> 1) & 7 = 2 is the charset; bit
  // 4 is set, so a short dictionary. Empty input acts as flags 0 with an empty dictionary.
  const int flags = size > 0 ? data[0] : 0;
  const std::uint8_t* content = size > 0 ? data + 1 : data;
  const std::size_t contentSize = size > 0 ? size - 1 : 0;
  const bool encodeSide = (flags & 1) != 0;
  const int givenCharset = (flags >> 1) & 7;
  const bool asShort = (flags & 16) != 0;

  const std::string work = sandbox.newWorkDirectory();
  const std::string directory = work + "/";
  const std::string fileName = asShort ? "temp_VELD_dict_shz.dic" : "temp_VELD_dictz.dic";
  writePath(directory + fileName, content, contentSize);
  if (asShort) {
    const std::string embedded = sandbox.dictionaryDirectory() + kEmbeddedDictionaryFileName;
    const std::string copy = directory + kEmbeddedDictionaryFileName;
    if (::link(embedded.c_str(), copy.c_str()) != 0) fs::copy_file(embedded, copy);
  }
  std::string sample(kSampleText);
  // Appended with an explicit length, so zero bytes in the content stay in the sample.
  sample.append(reinterpret_cast<const char*>(content), std::min<std::size_t>(contentSize, kSampleContentBytes));
  const std::string samplePath = directory + "sample.txt";
  writePath(samplePath, reinterpret_cast<const std::uint8_t*>(sample.data()), sample.size());

  StdoutCapture capture;
  {
    // One state serves the loader, the scan and the encode in turn, so the later steps meet
    // whatever the earlier ones left in it.
    auto state = std::make_unique<WrtState>();
    state->dictionaryDirectory = directory;
    const std::string base = dictionaryBase(*state);

    // The loader alone, on either side.
    state->choice.wrtOptions = 0x4CD;
    // The unsigned type matters: letters from 0x80 up would give negative indexes as plain char on
    // many platforms.
    for (unsigned char c : sample) ++state->choice.byteCounts[c];
    state->dictionaries.selectedCharset = encodeSide ? 0 : givenCharset;
    const std::string path = base + fileName;
    const std::string mainPath = base + kEmbeddedDictionaryFileName;
    outcome.loaded = asShort ? loadDictionaries(*state, &mainPath, &path, encodeSide)
                             : loadDictionaries(*state, &path, nullptr, encodeSide);
    outcome.words = loadedWordCount(state->dictionaries);
    // Looks up the first 64 words by their own bytes. The results are dropped; the calls are there
    // to exercise the word tables.
    for (int n = 1; n <= outcome.words && n <= 64; ++n) {
      const std::uint8_t* word = wordBytes(state->dictionaries, n);
      if (word) findWord(state->dictionaries, word, wordLengthOf(state->dictionaries, n));
    }

    // The scan, the text test and a verified WRT encode of the sample, as
    // creating an archive would run them.
    FilePtr input(std::fopen(samplePath.c_str(), "rb"));
    FilePtr stream(std::tmpfile());
    if (input && stream) {
      int kind = 0;
      // This first call, without a coder, only settles `kind`, and its transform is dropped. The
      // second call gets that kind and the coder and returns the transform that is used.
      selectTransform(samplePath.c_str(), nullptr, *state, kind);
      if (kind == kKindWrtText || kind == kKindWrtPlain) {
        ArithmeticCoder coder(ArchiveMode::Compress, stream.get(), 0, nullptr);
        std::unique_ptr<Transform> transform = selectTransform(nullptr, &coder, *state, kind);
        transform->keepOutput = nullptr;  // the verification alone decides
        transform->compressFile(input.get(), static_cast<int>(sample.size()), kind);
        // `kind` is read again after compressFile: kKindNone at this point means that the WRT
        // stream was not kept.
        outcome.roundTrip = kind != kKindNone;
        // The stream itself, measured against what extraction accepts: at
        // level 0 the kind byte, then the verified WRT data as they are.
        if (outcome.roundTrip) {
          // The 1 taken off is the kind byte: a file position of 501 means a WRT stream of 500
          // bytes.
          outcome.streamLength = std::ftell(stream.get()) - 1;
          outcome.streamWithinBound = outcome.streamLength <= maxStreamLength(static_cast<int>(sample.size()));
        }
      }
      // A stream that did not decode again is measured from its own encode.
      if (!outcome.roundTrip) selectTransform(samplePath.c_str(), nullptr, *state, kind);
      if (!outcome.roundTrip && (kind == kKindWrtText || kind == kKindWrtPlain)) {
        FilePtr encoded(std::tmpfile());
        if (encoded) {
          // The attempt above may have read the input already, so the encode has to start again
          // from the first byte.
          std::rewind(input.get());
          WrtTransform transform(nullptr, *state);
          transform.temporaryFile = encoded.get();
          transform.encode(input.get(), static_cast<int>(sample.size()));
          // `encoded` owns the file and closes it; the transform must not hold on to the pointer
          // when it is destroyed.
          transform.temporaryFile = nullptr;
          // No coder took part, so there is no kind byte to take off here.
          outcome.streamLength = std::ftell(encoded.get());
          outcome.streamWithinBound = outcome.streamLength <= maxStreamLength(static_cast<int>(sample.size()));
        }
      }
    }
  }
  outcome.output = capture.finish();
  sandbox.removeWorkDirectory(work);
  return outcome;
}

std::vector<std::uint8_t> codeStreamAtHeaderLevel(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  const ListSummary summary = summarizeList(data, size);
  if (!summary.lomixHeader || summary.level < 1 || summary.level > kMaxLevel) return bytes;
  // Two searches in a row: the first passes the header line, so an end-of-list byte inside that
  // line is not taken for the end of the list.
  std::size_t end = 0;
  while (end < size && data[end] != '\n') ++end;
  while (end < size && data[end] != kEndOfList) ++end;
  if (end == size) return bytes;
  const std::string text(data, data + end);
  const std::vector<std::uint8_t> stream(data + end + 1, data + size);
  // The level is the one the header already names, so the text needs no change, unlike in
  // recodeLevelZeroArchive.
  return buildArchive(text, stream, summary.level);
}

// --- Fuzz targets -------------------------------------------------------------

namespace {

// Reports the first check that fails. Exit codes 0 and 1 both pass, since a damaged archive may be
// refused. Restoring fewer bytes than listed is fine; only more is an error.
std::string checkExtraction(const ExtractOutcome& outcome) {
  if (!outcome.ran) return std::string();
  if (outcome.exitCode != 0 && outcome.exitCode != 1) return "exit code " + std::to_string(outcome.exitCode);
  if (!outcome.onlyInside) return "something was written outside the work directory";
  if (!outcome.existingKept) return "an existing file was changed";
  if (outcome.bytesWritten > outcome.listedTotal)
    return "restored " + std::to_string(outcome.bytesWritten) + " bytes of " + std::to_string(outcome.listedTotal) +
           " listed";
  return std::string();
}

}  // namespace

std::string runExtractTarget(Sandbox& sandbox, const std::uint8_t* data, std::size_t size) {
  return checkExtraction(extractArchive(sandbox, data, size));
}

std::string runExtractCodedTarget(Sandbox& sandbox, const std::uint8_t* data, std::size_t size) {
  // Decided before coding, so that no time goes into encoding an archive that would not be
  // extracted. Input without a lomix header goes on and is extracted unchanged.
  const ListSummary summary = summarizeList(data, size);
  if (!withinRunBounds(summary) || (summary.lomixHeader && summary.level > kMaxCodedTargetLevel)) return std::string();
  const std::vector<std::uint8_t> archive = codeStreamAtHeaderLevel(data, size);
  return checkExtraction(extractArchive(sandbox, archive.data(), archive.size()));
}

std::string runWrtDecodeTarget(Sandbox& sandbox, const std::uint8_t* data, std::size_t size) {
  // A listed size near twice the stream's: long enough for most streams to
  // restore, short enough that lengths past the bound occur.
  const int listedSize = static_cast<int>(std::min<std::size_t>(2 * size + 16, 1 << 20));
  const WrtOutcome outcome = decodeWrtStream(sandbox, data, size, listedSize);
  // The length has to match exactly for any input, so a damaged stream must still yield the full
  // listed size.
  if (outcome.restored.size() != static_cast<std::size_t>(listedSize))
    return "restored " + std::to_string(outcome.restored.size()) + " bytes for a listed size of " +
           std::to_string(listedSize);
  // Compared in 64 bits, so the sum on the right cannot overflow an int.
  if (static_cast<std::int64_t>(outcome.readCount) > static_cast<std::int64_t>(size) + 8 + maxStreamLength(listedSize))
    return "read " + std::to_string(outcome.readCount) + " stream bytes";
  return std::string();
}

std::string runDictionaryTarget(Sandbox& sandbox, const std::uint8_t* data, std::size_t size) {
  const DictionaryOutcome outcome = loadDictionaryFile(sandbox, data, size);
  // The flag starts as true, so a sample that was never encoded passes. A dictionary that fails to
  // load or a round trip that fails is no error in itself.
  if (!outcome.streamWithinBound)
    return "WRT stream of " + std::to_string(outcome.streamLength) + " bytes, longer than extraction accepts";
  if (outcome.words < 0 || outcome.words > kMaxWords) return "word count " + std::to_string(outcome.words);
  return std::string();
}

}  // namespace lomix::robustness
