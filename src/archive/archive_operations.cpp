// The archive operations of the public interface: create (header, list in
// key order, byte 26, then the coded stream of every file) and extract or
// compare (the list walked in step with the stream).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "archive/archive_container.h"
#include "archive/archive_selection.h"
#include "archive/dictionary_file.h"
#include "archive/extract_entry.h"
#include "archive/line_reader.h"
#include "archive/trailer.h"
#include "archive/transform_selection.h"
#include "coding/arithmetic_coder.h"
#include "coding/run_context.h"
#include "lomix/lomix.h"
#include "platform/atomic_file.h"
#include "platform/checksum.h"
#include "platform/file_handle.h"
#include "platform/platform.h"
#include "platform/regular_file.h"
#include "report/report.h"
#include "transform/run_stop.h"
#include "transform/transform.h"
#include "wrt/dictionary/dictionary_loader.h"
#include "wrt/dictionary/dictionary_scan.h"
#include "wrt/dictionary/embedded_dictionary.h"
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

enum class Walk { Create, Extract, Test };

// The checksum of a dictionary's bytes as the loader finds the file, or
// nothing when it cannot be read. Computed once per name and run.
class Fingerprints {
 public:
  explicit Fingerprints(const WrtState& wrt) : wrt_(wrt) {}
  std::optional<std::uint64_t> of(const std::string& name) {
    auto known = cache_.find(name);
    if (known != cache_.end()) return known->second;
    std::optional<std::uint64_t> value;
    if (std::FILE* file = openDictionaryFile(dictionaryBase(wrt_) + name)) {
      platform::Checksum checksum;
      unsigned char buffer[65536];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) checksum.add(buffer, n);
      if (!std::ferror(file)) value = checksum.value();
      std::fclose(file);
    }
    cache_.emplace(name, value);
    return value;
  }

 private:
  const WrtState& wrt_;
  std::map<std::string, std::optional<std::uint64_t>> cache_;
};

// Create mode: the index in the trailer's list of the dictionary a WRT file
// was coded with, adding it on first use.
std::uint8_t dictionaryIndex(Trailer& trailer, Fingerprints& fingerprints, const std::string& name,
                             Observer* observer) {
  for (std::size_t i = 0; i < trailer.dictionaries.size(); ++i) {
    if (trailer.dictionaries[i].name == name) return static_cast<std::uint8_t>(i);
  }
  const std::optional<std::uint64_t> fingerprint = fingerprints.of(name);
  if (!fingerprint || trailer.dictionaries.size() >= kNoDictionary) return kNoDictionary;
  if (!namesEmbeddedDictionary(name)) {
    reportNotice(observer, NoticeCode::OtherDictionaryUsed, name);
  }
  trailer.dictionaries.push_back({name, *fingerprint});
  return static_cast<std::uint8_t>(trailer.dictionaries.size() - 1);
}

// The dictionary a WRT file was just coded with (main or short), or "".
std::string usedDictionary(const WrtState& wrt, int choice, int suffixLength) {
  if (!(wrt.choice.wrtOptions & kUseDictionary) || suffixLength <= 0 || choice < 0 ||
      static_cast<std::size_t>(choice) >= wrt.catalogue.dictionaryNames.size())
    return std::string();
  return wrt.catalogue.dictionaryNames[static_cast<std::size_t>(choice)];
}

int systemErrorOf(std::FILE* file) {
  errno = 0;
  std::fflush(file);
  return errno ? errno : EIO;
}

// Reads the text part again (header, list, byte 26) for its checksum.
std::uint64_t textChecksum(std::FILE* archive, long textEnd) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(textEnd));
  std::fseek(archive, 0, SEEK_SET);
  const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), archive);
  return platform::checksumOf(bytes.data(), n);
}

enum class TrailerCheck { Absent, Valid, Damaged, Foreign };

struct CheckedTrailer {
  TrailerCheck check = TrailerCheck::Absent;
  Trailer trailer;      // when Valid
  long streamEnd = -1;  // where the coded stream ends, when a trailer is located (even an unusable one)
};

// The trailer at the end of an archive whose text part ends at `textEnd`
// and lists `listed` files: Valid only when it is intact and belongs to this
// text part and this coded stream, Foreign when it is intact but does not.
CheckedTrailer checkTrailer(std::FILE* archive, long textEnd, std::int64_t listed, int level) {
  CheckedTrailer result;
  std::fseek(archive, 0, SEEK_END);
  FoundTrailer found = findTrailer(archive, std::ftell(archive), textEnd);
  if (found.state == TrailerFind::Absent) return result;
  // Where a trailer begins the coded stream has ended, even when the trailer
  // cannot be used.
  const long streamEnd = found.start - guardBytes(level);
  if (found.start >= 0 && streamEnd >= textEnd) result.streamEnd = streamEnd;
  const long expectedStart = textEnd + static_cast<long>(found.trailer.streamLength) + guardBytes(level);
  if (found.state == TrailerFind::Damaged) {
    result.check = TrailerCheck::Damaged;
  } else if (found.trailer.textChecksum != textChecksum(archive, textEnd) || expectedStart != found.start ||
             static_cast<std::int64_t>(found.trailer.files.size()) != listed) {
    result.check = TrailerCheck::Foreign;
  } else {
    result.check = TrailerCheck::Valid;
    result.trailer = std::move(found.trailer);
  }
  return result;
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
// Create mode writes to `created` (the text part already in it) and appends
// the trailer unless the options leave it out; `sources` holds the file to
// read for each list line, in list order.
Status walkArchive(const std::string& archiveName, std::FILE* created, Walk walk, const Options& options, WrtState& wrt,
                   Summary& summary, const std::vector<std::string>& sources = {}) {
  Observer* const observer = options.observer;
  const ArchiveMode mode = walk == Walk::Create ? ArchiveMode::Compress : ArchiveMode::Decompress;
  FilePtr opened;
  if (!created) {
    opened.reset(std::fopen(archiveName.c_str(), "rb"));
    if (!opened) {
      reportSystemError(observer, NoticeCode::SystemError, archiveName, errno);
      return Status::ArchiveNotOpened;
    }
  }
  std::FILE* const a = created ? created : opened.get();
  std::rewind(a);
  const std::optional<std::string> header = readLine(a);
  if (!header || !isLomixHeader(*header)) {
    reportNotice(observer, NoticeCode::NotLomixArchive, archiveName);
    return Status::NotLomixArchive;
  }
  const int level = levelFromHeader(*header);
  auto model = std::make_unique<RunContext>(level, listedTotal(a));

  long listPosition = std::ftell(a);
  Fingerprints fingerprints(wrt);
  Trailer trailer;                  // create: filled as files are stored
  const Trailer* checks = nullptr;  // extract, test: the trailer found
  long streamEnd = -1;
  std::int64_t listed = 0;
  if (mode == ArchiveMode::Decompress) {
    int c;
    while ((c = std::getc(a)) != kEndOfList) {
      if (c == EOF) {
        reportNotice(observer, NoticeCode::ArchiveIncomplete, archiveName);
        return Status::ArchiveIncomplete;
      }
    }
    const long textEnd = std::ftell(a);
    if (options.verifyChecksums) {
      std::fseek(a, listPosition, SEEK_SET);
      while (const std::optional<std::string> line = readLine(a)) {
        if (parseListLine(*line).size < 0) break;
        ++listed;
      }
      CheckedTrailer found = checkTrailer(a, textEnd, listed, level);
      streamEnd = found.streamEnd;
      if (found.check == TrailerCheck::Damaged || found.check == TrailerCheck::Foreign) {
        const bool damaged = found.check == TrailerCheck::Damaged;
        reportNotice(observer, damaged ? NoticeCode::TrailerDamaged : NoticeCode::TrailerForeign, archiveName);
        summary.trailer = TrailerState::Damaged;
      } else if (found.check == TrailerCheck::Valid) {
        trailer = std::move(found.trailer);
        checks = &trailer;
        summary.trailer = TrailerState::Present;
      }
    }
    std::fseek(a, textEnd, SEEK_SET);
  } else {
    std::fseek(a, 0, SEEK_END);
  }
  const long streamStart = std::ftell(a);
  ArithmeticCoder coder(mode, a, level, model.get(), streamEnd);
  long streamPosition = std::ftell(a);
  std::int32_t total = 0;        // the list's 32-bit running total, which ends the walk when negative
  std::int64_t walkedBytes = 0;  // the sizes of the files walked (never negative)
  bool allRestored = true;
  bool allUnchanged = true;
  std::int64_t index = 0;
  const NameSelection selection(options.selectedNames);

  for (;; ++index) {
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
    ++summary.files;

    FileReport report;
    report.name = entry.name;
    report.size = entry.size;
    if (mode == ArchiveMode::Compress) {
      const std::string& path =
          static_cast<std::size_t>(index) < sources.size() ? sources[static_cast<std::size_t>(index)] : entry.name;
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
      struct stat before {};
      ::fstat(::fileno(file.get()), &before);
      std::rewind(file.get());
      int kind = 0;
      std::unique_ptr<Transform> transform = selectTransform(path.c_str(), &coder, wrt, kind);
      if (!options.wrtOnlyWhereSmaller) transform->keepOutput = nullptr;
      transform->compressFile(file.get(), entry.size, kind);
      report.outcome = FileOutcome::Stored;
      report.kind = kind;
      report.codedBytes = std::ftell(a) - streamPosition;

      TrailerFile stored;
      stored.checksum = transform->checksum.value();
      stored.mode = static_cast<std::uint32_t>(before.st_mode & 0777);
      stored.seconds = before.st_mtim.tv_sec;
      stored.nanoseconds = static_cast<std::uint32_t>(before.st_mtim.tv_nsec);
      stored.kind = static_cast<std::uint8_t>(kind);
      if (kind == kKindWrtPlain || kind == kKindWrtText) {
        const std::string main = usedDictionary(wrt, wrt.choice.mainChoice, wrt.choice.mainSuffixLength);
        const std::string shortOne = usedDictionary(wrt, wrt.choice.shortChoice, wrt.choice.shortSuffixLength);
        if (!main.empty()) stored.mainDictionary = dictionaryIndex(trailer, fingerprints, main, observer);
        if (!shortOne.empty()) stored.shortDictionary = dictionaryIndex(trailer, fingerprints, shortOne, observer);
      }
      trailer.files.push_back(stored);

      // A file that changed while it was read is stored as read (padded
      // with 255 where it ended early), and the run says so.
      struct stat after {};
      ::fstat(::fileno(file.get()), &after);
      if (transform->inputEndedEarly || before.st_size != entry.size || after.st_size != before.st_size ||
          after.st_mtim.tv_sec != before.st_mtim.tv_sec || after.st_mtim.tv_nsec != before.st_mtim.tv_nsec) {
        reportNotice(observer, NoticeCode::FileChanged, path, entry.size, after.st_size);
        allUnchanged = false;
      }
      if (std::ferror(a)) {
        reportSystemError(observer, NoticeCode::SystemError, archiveName, systemErrorOf(a));
        return Status::WriteFailed;
      }
    } else {
      int kind = coder.decodeByte();
      report.kind = kind;
      std::unique_ptr<Transform> transform = selectTransform(nullptr, &coder, wrt, kind);
      const TrailerFile* expected =
          checks && index < static_cast<std::int64_t>(checks->files.size()) ? &checks->files[index] : nullptr;
      if (expected) transform->expectedChecksum = expected->checksum;
      // A WRT file made with a dictionary other than the one found now is not
      // decoded into garbage: its data are consumed and the file fails.
      std::string otherDictionary;
      if (expected && (kind == kKindWrtPlain || kind == kKindWrtText)) {
        for (std::uint8_t d : {expected->mainDictionary, expected->shortDictionary}) {
          if (d >= checks->dictionaries.size()) continue;
          const TrailerDictionary& dictionary = checks->dictionaries[d];
          const std::optional<std::uint64_t> found = fingerprints.of(dictionary.name);
          if (found && *found != dictionary.fingerprint) otherDictionary = dictionary.name;
        }
      }
      bool good;
      if (!selected) {
        skipUnselected(*transform, wrt, report);
        good = true;  // not asked for: neither restored nor failed
      } else if (!otherDictionary.empty()) {
        transform->skipFile(static_cast<int>(entry.size), report);
        report.outcome = FileOutcome::Failed;
        report.failure = FailReason::Dictionary;
        report.dictionary = otherDictionary;
        good = false;
      } else if (walk == Walk::Test) {
        transform->testFile(static_cast<int>(entry.size), report);
        good = report.outcome != FileOutcome::Failed;
      } else {
        RestoredAttributes attributes;
        if (expected && (checks->flags & kTrailerHasAttributes)) {
          attributes.mode = expected->mode;
          attributes.seconds = expected->seconds;
          attributes.nanoseconds = expected->nanoseconds;
        }
        good = extractEntry(*transform, report,
                            expected && (checks->flags & kTrailerHasAttributes) ? &attributes : nullptr);
      }
      if (!good) {
        allRestored = false;
        ++summary.filesFailed;
      }
    }
    if (observer && selected) observer->fileEnd(report);
    streamPosition = std::ftell(a);
  }

  std::fseek(a, streamPosition, SEEK_SET);
  coder.flush();
  if (mode == ArchiveMode::Compress && options.writeChecksums) {
    std::fflush(a);
    const long streamEndOffset = std::ftell(a);
    // The trailer's checksum of the text part (which ends where the stream
    // starts) binds it to this archive.
    trailer.textChecksum = textChecksum(a, streamStart);
    trailer.streamLength = static_cast<std::uint64_t>(streamEndOffset - streamStart);
    std::fseek(a, 0, SEEK_END);
    const std::vector<std::uint8_t> bytes = encodeTrailer(trailer, level);
    std::fwrite(bytes.data(), 1, bytes.size(), a);
  }
  if (mode == ArchiveMode::Compress && (std::fflush(a) != 0 || std::ferror(a))) {
    reportSystemError(observer, NoticeCode::SystemError, archiveName, systemErrorOf(a));
    return Status::WriteFailed;
  }
  std::fseek(a, 0, SEEK_END);
  summary.finished = true;
  summary.archiveBytes = std::ftell(a);
  summary.inputBytes = walkedBytes;
  summary.memoryPeak = model->memoryPeak() + wrt.dictionaryBytesPeak;  // dictionaries count too
  if (!allRestored) return Status::FilesFailed;
  if (!allUnchanged) return Status::FilesChanged;
  if (walk == Walk::Test && summary.trailer != TrailerState::Present && summary.files > 0) {
    return summary.trailer == TrailerState::Damaged ? Status::FilesFailed : Status::ChecksumsMissing;
  }
  return Status::Ok;
}

std::unique_ptr<WrtState> makeWrtState(const Options& options) {
  auto wrt = std::make_unique<WrtState>();
  wrt->observer = options.observer;
  wrt->builtInWithoutFile = true;
  wrt->dictionaryDirectory = options.dictionaryDirectory;
  if (!wrt->dictionaryDirectory.empty() && wrt->dictionaryDirectory.back() != '/') {
    wrt->dictionaryDirectory += '/';
  }
  if (options.writeEmbeddedDictionary) writeEmbeddedDictionary(wrt->dictionaryDirectory, options.observer);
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
    case Status::Ok:
      return "ok";
    case Status::ArchiveNotCreated:
      return "archive cannot be created";
    case Status::ArchiveNotOpened:
      return "archive cannot be opened";
    case Status::NotLomixArchive:
      return "not a lomix file";
    case Status::ArchiveIncomplete:
      return "archive is incomplete";
    case Status::InputUnreadable:
      return "a listed file cannot be read";
    case Status::SizeLimit:
      return "file sizes must total less than 2 gigabytes";
    case Status::TemporaryFileFailed:
      return "temporary file cannot be made";
    case Status::OutOfMemory:
      return "out of memory";
    case Status::FilesFailed:
      return "some files could not be restored";
    case Status::BadArgument:
      return "bad argument";
    case Status::WriteFailed:
      return "the archive could not be written";
    case Status::ArchiveExists:
      return "the archive exists";
    case Status::FilesChanged:
      return "some files changed while they were read";
    case Status::ChecksumsMissing:
      return "the archive has no checksums";
  }
  return "unknown status";
}

Status createArchive(const std::string& archive, const std::vector<std::string>& names, const Options& options,
                     Summary* summary) {
  if (options.level < 0 || options.level > kMaxLevel) return Status::BadArgument;
  if (!options.sourcePaths.empty() && options.sourcePaths.size() != names.size()) return Status::BadArgument;
  return guarded(summary, [&](Summary& result) {
    // The name must not exist at all, not even as a dangling symbolic link,
    // unless the caller asks to replace it.
    struct stat existing;
    if (!options.replaceExisting && ::lstat(archive.c_str(), &existing) == 0) {
      reportNotice(options.observer, NoticeCode::ArchiveExists, archive);
      return Status::ArchiveExists;
    }
    std::unique_ptr<WrtState> wrt = makeWrtState(options);
    // The archive is written under a temporary name beside it and appears
    // under its own name only when complete.
    platform::NewFile file;
    if (!file.open(archive)) {
      reportSystemError(options.observer, NoticeCode::SystemError, archive, errno);
      return Status::ArchiveNotCreated;
    }
    std::vector<std::string> sources;
    const Status listed = writeArchiveList(names, options, file.stream(), *wrt, sources);
    if (listed != Status::Ok) return listed;
    const Status walked = walkArchive(archive, file.stream(), Walk::Create, options, *wrt, result, sources);
    if (walked != Status::Ok && walked != Status::FilesChanged) return walked;
    if (!file.commit(options.replaceExisting)) {
      const int error = errno;
      result.finished = false;
      if (error == EEXIST) {
        reportNotice(options.observer, NoticeCode::ArchiveExists, archive);
        return Status::ArchiveExists;
      }
      reportSystemError(options.observer, NoticeCode::SystemError, archive, error);
      return Status::WriteFailed;
    }
    return walked;
  });
}

Status extractArchive(const std::string& archive, const Options& options, Summary* summary) {
  return guarded(summary, [&](Summary& result) {
    std::unique_ptr<WrtState> wrt = makeWrtState(options);
    return walkArchive(archive, nullptr, Walk::Extract, options, *wrt, result);
  });
}

Status testArchive(const std::string& archive, const Options& options, Summary* summary) {
  return guarded(summary, [&](Summary& result) {
    std::unique_ptr<WrtState> wrt = makeWrtState(options);
    return walkArchive(archive, nullptr, Walk::Test, options, *wrt, result);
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
  listing->checksums = false;
  while (const std::optional<std::string> line = readLine(file.get())) {
    const ListEntry entry = parseListLine(*line);
    if (entry.size < 0) break;
    listing->files.push_back({entry.name, entry.size});
  }
  // The kinds come from the trailer, when there is one that belongs to this
  // archive: the list alone does not say them, and nothing is decoded here.
  int c;
  std::rewind(file.get());
  long textEnd = 0;
  while ((c = std::getc(file.get())) != EOF) {
    ++textEnd;
    if (c == kEndOfList) break;
  }
  if (c != kEndOfList) return Status::Ok;
  const CheckedTrailer found =
      checkTrailer(file.get(), textEnd, static_cast<std::int64_t>(listing->files.size()), listing->level);
  if (found.check == TrailerCheck::Valid) {
    listing->checksums = true;
    for (std::size_t i = 0; i < listing->files.size(); ++i) listing->files[i].kind = found.trailer.files[i].kind;
  }
  return Status::Ok;
}

}  // namespace lomix
