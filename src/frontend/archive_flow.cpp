/*
 * Creates or extracts one archive. A name that can be opened for reading is extracted; otherwise
 * the archive is created, its text list of sizes and names is written and closed, and the file is
 * reopened so that the list is read back as from an old one. One loop then serves both modes, with
 * list and coded stream sharing a single FILE: two saved positions let it alternate between them.
 * The coder, model and WrtState carry over from file to file, so files must be decoded in list
 * order.
 */
#include "frontend/archive_flow.h"

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <new>

#include "coding/arithmetic_coder.h"
#include "coding/run_context.h"
#include "frontend/archive_container.h"
#include "frontend/dictionary_file.h"
#include "frontend/extract_entry.h"
#include "frontend/line_reader.h"
#include "frontend/messages.h"
#include "frontend/run_abort.h"
#include "frontend/transform.h"
#include "platform/platform.h"
#include "platform/regular_file.h"
#include "transform/transform_selection.h"
#include "wrt/dictionary/text_test.h"
#include "wrt/dictionary/wrt_state.h"

namespace lomix {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

constexpr const char* kNotRegular = "not a regular file";

// Names on the command line win; only without them is the list read from nameSource, or standard
// input, up to a blank line or the end of input.
std::vector<std::string> collectNames(const RunOptions& options) {
  if (!options.names.empty()) return options.names;
  std::vector<std::string> names;
  std::printf("Enter names of files to compress, followed by blank line\n");
  std::fflush(stdout);
  std::FILE* source = options.nameSource ? options.nameSource : stdin;
  while (std::optional<std::string> line = readLine(source)) {
    if (line->empty()) break;
    names.push_back(*line);
  }
  return names;
}

// The list holds one entry per line and ends at byte 26, so such a name would split its entry or
// end the list early.
bool nameHasLineBreak(const std::string& name) {
  for (char c : name) {
    if (c == '\n' || c == '\r' || c == kEndOfList) return true;
  }
  return false;
}

// The text part of a new archive: header, list in key order, byte 26.
// Returns 0, or the exit code of an error that ends the run.
int writeArchiveList(const RunOptions& options, std::FILE* archive, WrtState& wrt) {
  const std::string header = headerLine(options.levelChar);
  std::fputs(header.c_str(), archive);

  const std::vector<std::string> names = collectNames(options);
  std::multimap<std::int32_t, std::string> ordered;  // equal keys keep insertion order
  for (const std::string& name : names) {
    int kind = 0;
    // Only `kind` is wanted here: the returned transform is dropped at once, so no coder is
    // passed.
    selectTransform(name.c_str(), nullptr, wrt, kind);
    ordered.emplace(orderKey(kind, wrt), name);
  }

  long long total = 0;  // 64 bits: the limit is checked before anything wraps
  for (const auto& entry : ordered) {
    const std::string& name = entry.second;
    if (nameHasLineBreak(name)) {
      printNameProblem(name, "name holds a line break or the byte 26, left out");
      continue;
    }
    platform::RegularFile input = platform::openRegularFile(name);
    if (input.status == platform::RegularFileStatus::Failed) {
      printSystemError(name, errno);
      continue;
    }
    if (input.status == platform::RegularFileStatus::NotRegular) {
      printNameProblem(name, "not a regular file, left out");
      continue;
    }
    FilePtr file(input.file);
    const long long size = platform::fileSize(file.get());
    if (size < 0) {
      printSystemError(name, errno);
      continue;
    }
    if (size >= kSizeLimit || total + size >= kSizeLimit) {
      printError("File sizes must total less than 2 gigabytes\n");
      std::fputs(kOverLimitLine, archive);
      return 1;
    }
    const std::string line = listLine(size, name);
    // Checked without the line's last two characters, and before total and the archive change, so
    // a name left out affects neither.
    if (!listLineReadsBack(line.substr(0, line.size() - 2))) {
      printNameProblem(name, "name too long for the archive list, left out");
      continue;
    }
    total += size;
    std::fputs(line.c_str(), archive);
  }
  std::fputc(kEndOfList, archive);
  return 0;
}

// The sum of the list's sizes from the current position up to the list's end
// or its first negative size, leaving the position where it was. A hint for
// the model's memory backing only.
std::int64_t listedTotal(std::FILE* archive) {
  const long start = std::ftell(archive);
  std::int64_t total = 0;
  while (const std::optional<std::string> line = readLine(archive)) {
    const ListEntry entry = parseListLine(*line);
    if (entry.size < 0) break;
    total += entry.size;
  }
  std::fseek(archive, start, SEEK_SET);
  return total;
}

int run(const RunOptions& options, std::int64_t startTime) {
  auto wrt = std::make_unique<WrtState>();
  wrt->dictionaryDirectory = options.dictionaryDirectory;
  // An empty directory stays empty; adding a slash would turn it into the root directory.
  if (!wrt->dictionaryDirectory.empty() && wrt->dictionaryDirectory.back() != '/') {
    wrt->dictionaryDirectory += '/';
  }
  if (options.writeEmbeddedDictionary) writeEmbeddedDictionary(wrt->dictionaryDirectory);

  const std::string& archiveName = options.archive;
  ArchiveMode mode = ArchiveMode::Compress;
  if (std::FILE* probe = std::fopen(archiveName.c_str(), "rb")) {
    std::fclose(probe);
    mode = ArchiveMode::Decompress;
  } else {
    FilePtr archive(std::fopen(archiveName.c_str(), "wb"));
    if (!archive) {
      printSystemError(archiveName, errno);
      return 1;
    }
    if (const int code = writeArchiveList(options, archive.get(), *wrt)) return code;
  }

  // "r+b" keeps the list just written, which "wb" would erase, and allows both reading it and
  // appending the stream. Such a FILE needs a seek between reading and writing, which the seeks
  // below provide.
  FilePtr archive(std::fopen(archiveName.c_str(), mode == ArchiveMode::Decompress ? "rb" : "r+b"));
  if (!archive) {
    printSystemError(archiveName, errno);
    return 1;
  }
  std::FILE* const a = archive.get();
  const std::optional<std::string> header = readLine(a);
  if (!header || !isLomixHeader(*header)) {
    printError("%s: not a lomix file\n", archiveName);
    return 1;
  }
  // The level comes from the header in both modes, so extraction uses the one the archive was made
  // with, whatever the options say.
  const int level = levelFromHeader(*header);
  auto model = std::make_unique<RunContext>(level, listedTotal(a));

  long listPosition = std::ftell(a);
  if (mode == ArchiveMode::Decompress) {
    int c;
    while ((c = std::getc(a)) != kEndOfList) {
      if (c == EOF) {
        printError("Archive %s is incomplete\n", archiveName);
        return 1;
      }
    }
  } else {
    std::fseek(a, 0, SEEK_END);
  }
  ArithmeticCoder coder(mode, a, level, model.get());
  // Taken after the coder is built, so that whatever its constructor reads or writes counts as
  // passed.
  long streamPosition = std::ftell(a);
  std::int32_t total = 0;
  bool allRestored = true;

  for (;;) {
    std::fseek(a, listPosition, SEEK_SET);
    const std::optional<std::string> line = readLine(a);
    if (!line) break;
    const ListEntry entry = parseListLine(*line);
    // The sum is kept in 32 bits: 2000000000 + 200000000 wraps to -2094967296, and the negative
    // total ends the walk below.
    total = addWrapping(total, entry.size);
    std::printf("%ld\t%s: ", static_cast<long>(entry.size), entry.name.c_str());
    if (entry.size < 0 || total < 0) break;
    listPosition = std::ftell(a);
    std::fseek(a, streamPosition, SEEK_SET);

    if (mode == ArchiveMode::Compress) {
      platform::RegularFile input = platform::openRegularFile(entry.name);
      // The file's size is already in the list, so it can no longer be left out as in
      // writeArchiveList; failing to open it ends the run.
      if (input.status != platform::RegularFileStatus::Opened) {
        if (input.status == platform::RegularFileStatus::NotRegular) {
          printNameProblem(entry.name, kNotRegular);
        } else {
          printSystemError(entry.name, errno);
        }
        return 1;
      }
      FilePtr file(input.file);
      int kind = 0;
      std::unique_ptr<Transform> transform = selectTransform(entry.name.c_str(), &coder, *wrt, kind);
      transform->compressFile(file.get(), entry.size, kind);
      std::printf(" -> %4ld   \n", std::ftell(a) - streamPosition);
    } else {
      int kind = 0;
      // compressFile puts this byte ahead of the file's data; it must be read first because it
      // selects the transform that decodes the rest.
      kind = coder.decodeByte();
      std::unique_ptr<Transform> transform = selectTransform(nullptr, &coder, *wrt, kind);
      if (!extractEntry(*transform, entry.name, entry.size)) allRestored = false;
    }
    streamPosition = std::ftell(a);
  }

  // The last pass left the position in the list; without this seek the flushed bytes would land
  // there when compressing.
  std::fseek(a, streamPosition, SEEK_SET);
  coder.flush();
  if (mode == ArchiveMode::Decompress && !options.names.empty()) std::printf("No more files to extract\n");
  std::fseek(a, 0, SEEK_END);
  const long archiveSize = std::ftell(a);
  const long inputSize = total;
  if (mode == ArchiveMode::Compress) {
    std::printf("%ld -> %ld", inputSize, archiveSize);
  } else {
    std::printf("%ld -> %ld", archiveSize, inputSize);
  }
  const std::int64_t elapsed = platform::clockMilliseconds() - startTime;
  // Guards the divisions. 1000 bytes coded to 250 give 250 * 8 / 1000 = 2.0000 bpc, and bytes per
  // millisecond equal thousands of bytes per second.
  if (archiveSize > 0 && inputSize > 0 && elapsed > 0) {
    std::printf(" (%1.4f bpc) in %1.2f sec (%1.3f KB/sec), %d Kb", archiveSize * 8.0 / inputSize,
                static_cast<double>(elapsed) * 0.001, static_cast<double>(inputSize) / static_cast<double>(elapsed),
                static_cast<int>(model->memoryPeak() / 1024));
  }
  std::printf("\n");
  std::fflush(stdout);
  return allRestored ? 0 : 1;
}

}  // namespace

int runArchive(const RunOptions& options) {
  const std::int64_t startTime = platform::clockMilliseconds();
  int code;
  // The handlers sit outside run, so its files are closed and its model freed before the code is
  // returned.
  try {
    code = run(options, startTime);
  } catch (const RunAbort& abort) {
    code = abort.exitCode;
  } catch (const std::bad_alloc&) {
    printError("Out of memory\n");
    code = 1;
  }
  std::fflush(stdout);
  return code;
}

}  // namespace lomix
