// The archive operations of the public interface: create (header, list in
// key order, byte 26, then the coded stream of every file) and extract or
// compare (the list walked in step with the stream).
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <new>

#include "archive/archive_container.h"
#include "archive/archive_selection.h"
#include "archive/dictionary_file.h"
#include "archive/extract_entry.h"
#include "archive/line_reader.h"
#include "archive/transform_selection.h"
#include "coding/arithmetic_coder.h"
#include "coding/run_context.h"
#include "lomix/lomix.h"
#include "platform/file_handle.h"
#include "platform/platform.h"
#include "platform/regular_file.h"
#include "report/report.h"
#include "transform/run_stop.h"
#include "transform/transform.h"
#include "wrt/dictionary/text_analysis.h"
#include "wrt/dictionary/wrt_state.h"

namespace lomix {

namespace {

using platform::FilePtr;

bool nameHasLineBreak(const std::string& name) {
  for (char c : name) {
    if (c == '\n' || c == '\r' || c == kEndOfList) return true;
  }
  return false;
}

// The text part of a new archive: header, list in key order, byte 26.
// `sources` receives the file read for each list line, in list order.
Status writeArchiveList(const std::vector<std::string>& names, const Options& options, std::FILE* archive,
                        WrtState& wrt, std::vector<std::string>& sources) {
  Observer* const observer = options.observer;
  const std::string header = headerLine(static_cast<char>('0' + options.level));
  std::fputs(header.c_str(), archive);

  std::multimap<std::int32_t, std::size_t> ordered;  // equal keys keep insertion order
  for (std::size_t i = 0; i < names.size(); ++i) {
    int kind = 0;
    selectTransform(sourcePath(options, names, i).c_str(), nullptr, wrt, kind);
    ordered.emplace(orderKey(kind, wrt), i);
  }

  long long total = 0;  // 64 bits: the limit is checked before anything wraps
  for (const auto& entry : ordered) {
    const std::string& name = sourcePath(options, names, entry.second);
    const std::string& storedName = names[entry.second];
    if (nameHasLineBreak(storedName)) {
      reportNotice(observer, NoticeCode::NameHasLineBreak, name);
      continue;
    }
    platform::RegularFile input = platform::openRegularFile(name);
    if (input.status == platform::RegularFileStatus::Failed) {
      reportSystemError(observer, NoticeCode::SystemError, name, errno);
      continue;
    }
    if (input.status == platform::RegularFileStatus::NotRegular) {
      reportNotice(observer, NoticeCode::NotRegularFileLeftOut, name);
      continue;
    }
    FilePtr file(input.file);
    const long long size = platform::fileSize(file.get());
    if (size < 0) {
      reportSystemError(observer, NoticeCode::SystemError, name, errno);
      continue;
    }
    if (size >= kSizeLimit || total + size >= kSizeLimit) {
      reportNotice(observer, NoticeCode::SizeLimit);
      std::fputs(kOverLimitLine, archive);
      return Status::SizeLimit;
    }
    const std::string line = listLine(size, storedName);
    if (!listLineReadsBack(line.substr(0, line.size() - 2))) {
      reportNotice(observer, NoticeCode::NameTooLongForList, name);
      continue;
    }
    total += size;
    std::fputs(line.c_str(), archive);
    sources.push_back(name);
  }
  std::fputc(kEndOfList, archive);
  return Status::Ok;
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

// Both modes after the text part: the list walked in step with the stream.
// `sources` (create): the file to read for each list line, in list order.
Status walkArchive(const std::string& archiveName, ArchiveMode mode, const Options& options, WrtState& wrt,
                   Summary& summary, const std::vector<std::string>& sources = {}) {
  Observer* const observer = options.observer;
  FilePtr archive(std::fopen(archiveName.c_str(), mode == ArchiveMode::Decompress ? "rb" : "r+b"));
  if (!archive) {
    reportSystemError(observer, NoticeCode::SystemError, archiveName, errno);
    return Status::ArchiveNotOpened;
  }
  std::FILE* const a = archive.get();
  const std::optional<std::string> header = readLine(a);
  if (!header || !isLomixHeader(*header)) {
    reportNotice(observer, NoticeCode::NotLomixArchive, archiveName);
    return Status::NotLomixArchive;
  }
  const int level = levelFromHeader(*header);
  auto model = std::make_unique<RunContext>(level, listedTotal(a));

  long listPosition = std::ftell(a);
  if (mode == ArchiveMode::Decompress) {
    int c;
    while ((c = std::getc(a)) != kEndOfList) {
      if (c == EOF) {
        reportNotice(observer, NoticeCode::ArchiveIncomplete, archiveName);
        return Status::ArchiveIncomplete;
      }
    }
  } else {
    std::fseek(a, 0, SEEK_END);
  }
  ArithmeticCoder coder(mode, a, level, model.get());
  long streamPosition = std::ftell(a);
  std::int32_t total = 0;       // the list's 32-bit running total, which ends the walk when negative
  std::int64_t walkedBytes = 0;  // the sizes of the files walked (never negative)
  bool allRestored = true;
  const NameSelection selection(options.selectedNames);
  std::size_t fileIndex = 0;

  for (;;) {
    std::fseek(a, listPosition, SEEK_SET);
    const std::optional<std::string> line = readLine(a);
    if (!line) break;
    const ListEntry entry = parseListLine(*line);
    total = addWrapping(total, entry.size);
    const bool selected = mode == ArchiveMode::Compress || selection.selects(entry.name);
    if (observer && selected) observer->fileBegin(entry.name, entry.size);
    if (entry.size < 0 || total < 0) break;
    walkedBytes += entry.size;
    listPosition = std::ftell(a);
    std::fseek(a, streamPosition, SEEK_SET);

    FileReport report;
    report.name = entry.name;
    report.size = entry.size;
    if (mode == ArchiveMode::Compress) {
      const std::string& path = fileIndex < sources.size() ? sources[fileIndex] : entry.name;
      ++fileIndex;
      platform::RegularFile input = platform::openRegularFile(path);
      if (input.status != platform::RegularFileStatus::Opened) {
        if (input.status == platform::RegularFileStatus::NotRegular) {
          reportNotice(observer, NoticeCode::NotRegularFile, path);
        } else {
          reportSystemError(observer, NoticeCode::SystemError, path, errno);
        }
        return Status::InputUnreadable;
      }
      FilePtr file(input.file);
      int kind = 0;
      std::unique_ptr<Transform> transform = selectTransform(path.c_str(), &coder, wrt, kind);
      if (!options.wrtOnlyWhereSmaller) transform->keepOutput = nullptr;
      transform->compressFile(file.get(), entry.size, kind);
      report.outcome = FileOutcome::Stored;
      report.kind = kind;
      report.codedBytes = std::ftell(a) - streamPosition;
    } else {
      int kind = coder.decodeByte();
      report.kind = kind;
      std::unique_ptr<Transform> transform = selectTransform(nullptr, &coder, wrt, kind);
      if (!selected) {
        skipUnselected(*transform, wrt, report);
      } else if (!extractEntry(*transform, report)) {
        allRestored = false;
      }
    }
    if (observer && selected) observer->fileEnd(report);
    streamPosition = std::ftell(a);
  }

  std::fseek(a, streamPosition, SEEK_SET);
  coder.flush();
  std::fseek(a, 0, SEEK_END);
  summary.finished = true;
  summary.archiveBytes = std::ftell(a);
  summary.inputBytes = walkedBytes;
  summary.memoryPeak = model->memoryPeak() + wrt.dictionaryBytesPeak;  // dictionaries count too
  return allRestored ? Status::Ok : Status::FilesFailed;
}

std::unique_ptr<WrtState> makeWrtState(const Options& options) {
  auto wrt = std::make_unique<WrtState>();
  wrt->observer = options.observer;
  wrt->dictionaryDirectory = options.dictionaryDirectory;
  if (!wrt->dictionaryDirectory.empty() && wrt->dictionaryDirectory.back() != '/') {
    wrt->dictionaryDirectory += '/';
  }
  if (options.writeEmbeddedDictionary) writeEmbeddedDictionary(wrt->dictionaryDirectory);
  return wrt;
}

// Runs one operation with the failures that end a run turned into a status.
template <typename Operation>
Status guarded(Summary* summary, Operation operation) {
  const std::int64_t startTime = platform::clockMilliseconds();
  Summary local;
  Status status;
  try {
    status = operation(local);
  } catch (const RunStop& stop) {
    status = stop.status;
  } catch (const std::bad_alloc&) {
    status = Status::OutOfMemory;
  }
  local.milliseconds = platform::clockMilliseconds() - startTime;
  if (summary) *summary = local;
  return status;
}

}  // namespace

void Observer::fileBegin(const std::string&, std::int64_t) {}
void Observer::progress(std::int64_t) {}
void Observer::notice(const Notice&) {}
void Observer::fileEnd(const FileReport&) {}

const char* statusText(Status status) {
  switch (status) {
    case Status::Ok: return "ok";
    case Status::ArchiveNotCreated: return "archive cannot be created";
    case Status::ArchiveNotOpened: return "archive cannot be opened";
    case Status::NotLomixArchive: return "not a lomix file";
    case Status::ArchiveIncomplete: return "archive is incomplete";
    case Status::InputUnreadable: return "a listed file cannot be read";
    case Status::SizeLimit: return "file sizes must total less than 2 gigabytes";
    case Status::TemporaryFileFailed: return "temporary file cannot be made";
    case Status::OutOfMemory: return "out of memory";
    case Status::FilesFailed: return "some files could not be restored";
    case Status::BadArgument: return "bad argument";
  }
  return "unknown status";
}

Status createArchive(const std::string& archive, const std::vector<std::string>& names, const Options& options,
                     Summary* summary) {
  if (options.level < 0 || options.level > kMaxLevel) return Status::BadArgument;
  if (!options.sourcePaths.empty() && options.sourcePaths.size() != names.size()) return Status::BadArgument;
  return guarded(summary, [&](Summary& result) {
    std::unique_ptr<WrtState> wrt = makeWrtState(options);
    std::vector<std::string> sources;
    {
      FilePtr file(std::fopen(archive.c_str(), "wb"));
      if (!file) {
        reportSystemError(options.observer, NoticeCode::SystemError, archive, errno);
        return Status::ArchiveNotCreated;
      }
      const Status listed = writeArchiveList(names, options, file.get(), *wrt, sources);
      if (listed != Status::Ok) return listed;
    }
    return walkArchive(archive, ArchiveMode::Compress, options, *wrt, result, sources);
  });
}

Status extractArchive(const std::string& archive, const Options& options, Summary* summary) {
  return guarded(summary, [&](Summary& result) {
    std::unique_ptr<WrtState> wrt = makeWrtState(options);
    return walkArchive(archive, ArchiveMode::Decompress, options, *wrt, result);
  });
}

Status listArchive(const std::string& archive, ArchiveListing* listing) {
  if (!listing) return Status::BadArgument;
  FilePtr file(std::fopen(archive.c_str(), "rb"));
  if (!file) return Status::ArchiveNotOpened;
  const std::optional<std::string> header = readLine(file.get());
  if (!header || !isLomixHeader(*header)) return Status::NotLomixArchive;
  listing->level = levelFromHeader(*header);
  listing->files.clear();
  while (const std::optional<std::string> line = readLine(file.get())) {
    const ListEntry entry = parseListLine(*line);
    if (entry.size < 0) break;
    listing->files.push_back({entry.name, entry.size});
  }
  return Status::Ok;
}

}  // namespace lomix
