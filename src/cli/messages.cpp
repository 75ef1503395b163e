#include "cli/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace lomix::cli {

namespace {

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, pattern, copy);
  va_end(copy);
  std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, pattern, args);
  va_end(args);
  return text;
}

std::string nameProblem(const std::string& name, const char* problem) { return name + ": " + problem + "\n"; }

}  // namespace

bool noticeGoesToStandardError(NoticeCode code) {
  switch (code) {
    case NoticeCode::SystemError:
    case NoticeCode::NameHasLineBreak:
    case NoticeCode::NotRegularFileLeftOut:
    case NoticeCode::NameTooLongForList:
    case NoticeCode::NotRegularFile:
    case NoticeCode::NameOutside:
    case NoticeCode::SymbolicLinkInPath:
    case NoticeCode::NotRegularFileExisting:
    case NoticeCode::NotLomixArchive:
    case NoticeCode::ArchiveIncomplete:
    case NoticeCode::SizeLimit:
    case NoticeCode::TemporaryFileFailed:
    case NoticeCode::FileChanged:
    case NoticeCode::TrailerDamaged:
    case NoticeCode::TrailerForeign:
    case NoticeCode::ArchiveExists:
      return true;
    default:
      return false;
  }
}

std::string noticeText(const Notice& n) {
  const char* name = n.name.c_str();
  switch (n.code) {
    case NoticeCode::SystemError:
    case NoticeCode::TemporaryFileFailed:
      return n.name + ": " + std::strerror(n.error) + "\n";
    case NoticeCode::NameHasLineBreak:
      return nameProblem(n.name, "name holds a line break or the byte 26, left out");
    case NoticeCode::NotRegularFileLeftOut:
      return nameProblem(n.name, "not a regular file, left out");
    case NoticeCode::NameTooLongForList:
      return nameProblem(n.name, "name too long for the archive list, left out");
    case NoticeCode::NotRegularFile:
      return nameProblem(n.name, "not a regular file");
    case NoticeCode::NameOutside:
      return nameProblem(n.name, "name leads outside the current directory, not extracted");
    case NoticeCode::SymbolicLinkInPath:
      return nameProblem(n.name, "symbolic link in the path, not followed");
    case NoticeCode::NotRegularFileExisting:
      return nameProblem(n.name, "not a regular file, not extracted");
    case NoticeCode::NotLomixArchive:
      return format("%s: not a lomix file\n", name);
    case NoticeCode::ArchiveIncomplete:
      return format("Archive %s is incomplete\n", name);
    case NoticeCode::SizeLimit:
      return "File sizes must total less than 2 gigabytes\n";
    case NoticeCode::TooManyDictionaries:
      return format("Too many dictionaries, %s ignored\n", name);
    case NoticeCode::DictionaryPathTooLong:
      return format("Dictionary path too long, %s ignored\n", name);
    case NoticeCode::DictionaryCharsetTooLong:
      return format("Bad charset in %s (a line has more than 255 letters), ignored\n", name);
    case NoticeCode::FirstCharsetMismatch:
      return format("Bad the first charset in %s (the 2nd and the 3rd line length are different)\n", name);
    case NoticeCode::SecondCharsetMismatch:
      return format("Bad the second charset in %s (the %dth and the %dth line length are different)\n", name,
                    static_cast<int>(n.a), static_cast<int>(n.b));
    case NoticeCode::CharsetTooLong:
      return format("Bad charset in %s (a line has more than %d letters)\n", name, static_cast<int>(n.a));
    case NoticeCode::WordTooLong:
      return format("Bad word in %s (longer than 255 bytes)\n", name);
    case NoticeCode::DictionaryNotOpened:
      return format("Can't open dictionary %s\n", name);
    case NoticeCode::BadHeaderCharset:
      return format("Bad charset %d in the WRT header\n", static_cast<int>(n.a));
    case NoticeCode::WrtCorrupted:
      return "File is corrupted!\n";
    case NoticeCode::VerifyMismatch:
      return format("filter %d failed at %d: %d -> %d, skipping\n", static_cast<int>(n.a), static_cast<int>(n.b),
                    static_cast<int>(n.c), static_cast<int>(n.d));
    case NoticeCode::VerifyLength:
      return format("filter %d reads %d/%d bytes, skipping\n", static_cast<int>(n.a), static_cast<int>(n.b),
                    static_cast<int>(n.c));
    case NoticeCode::TextCoded:
      return format("-> %d (text) ", static_cast<int>(n.a));
    case NoticeCode::FileChanged:
      return format("%s: changed while it was read (%lld bytes listed, %lld now); stored as read\n", name,
                    static_cast<long long>(n.a), static_cast<long long>(n.b));
    case NoticeCode::TrailerDamaged:
      return format("%s: the checksums after the coded stream are damaged, files are not checked\n", name);
    case NoticeCode::TrailerForeign:
      return format("%s: the checksums after the coded stream belong to another archive, files are not checked\n",
                    name);
    case NoticeCode::OtherDictionaryUsed:
      return format("(uses dictionary %s, needed to extract) ", name);
    case NoticeCode::ArchiveExists:
      return format("%s: exists, not replaced\n", name);
  }
  return "unknown notice\n";
}

std::string fileBeginText(const std::string& name, std::int64_t size) {
  return format("%ld\t%s: ", static_cast<long>(size), name.c_str());
}

std::string fileEndText(const FileReport& r) {
  switch (r.outcome) {
    case FileOutcome::Stored:
      return format(" -> %4ld   \n", static_cast<long>(r.codedBytes));
    case FileOutcome::Extracted:
      return "extracted  \n";
    case FileOutcome::Identical:
      return "identical  \n";
    case FileOutcome::Differs:
      return format("differ at %d: file=%d archive=%d\n", static_cast<int>(r.differAt), r.fileByte, r.archiveByte);
    case FileOutcome::Longer:
      return "file is longer\n";
    case FileOutcome::Skipped:
      return "skipped    \n";
    case FileOutcome::Failed:
      switch (r.failure) {
        case FailReason::Checksum: return "failed: checksum\n";
        case FailReason::Incomplete: return "failed: archive is incomplete\n";
        case FailReason::Dictionary: return "failed: made with a different " + r.dictionary + "\n";
        default: return "failed     \n";
      }
    case FileOutcome::Tested:
      return r.checksumChecked ? "ok         \n" : "decoded    \n";
  }
  return "\n";
}

std::string summaryText(const Summary& s, bool extracting) {
  const long archiveSize = static_cast<long>(s.archiveBytes);
  const long inputSize = static_cast<long>(s.inputBytes);
  std::string text = extracting ? format("%ld -> %ld", archiveSize, inputSize)
                                : format("%ld -> %ld", inputSize, archiveSize);
  if (archiveSize > 0 && inputSize > 0 && s.milliseconds > 0) {
    text += format(" (%1.4f bpc) in %1.2f sec (%1.3f KB/sec), %d Kb", archiveSize * 8.0 / inputSize,
                   static_cast<double>(s.milliseconds) * 0.001,
                   static_cast<double>(inputSize) / static_cast<double>(s.milliseconds),
                   static_cast<int>(s.memoryPeak / 1024));
  }
  return text;
}

std::string testSummaryText(const Summary& s) {
  const long long files = s.files;
  if (s.filesFailed > 0) return format("%lld of %lld files failed\n", static_cast<long long>(s.filesFailed), files);
  switch (s.trailer) {
    case TrailerState::Present:
      return format("%lld files tested, all match their checksums\n", files);
    case TrailerState::Damaged:
      return format("%lld files decoded, but the checksums are damaged: nothing was checked\n", files);
    case TrailerState::Absent:
      break;
  }
  return format("%lld files decoded; the archive has no checksums to check\n", files);
}

std::string statusLine(Status status) {
  if (status == Status::OutOfMemory) return "Out of memory\n";
  return std::string();
}

std::string progressText(std::int64_t done) {
  return format("%10d \b\b\b\b\b\b\b\b\b\b\b", static_cast<int>(done));
}

std::string badOptionText(char option) { return format("Bad option -%c (use -0 to -9)\n", option); }

std::string usageText() {
  return "lomix archiver\n"
         "\n"
         "To compress:\n"
         "  lomix -level archive files... (archive will be created)\n"
         "or (Windows):\n"
         "  dir/b | lomix archive  (file names read from input)\n"
         "\n"
         "level: -0 = store, -1 -2 -3 = faster (uses 21, 28, 42 MB)\n"
         "-4 -5 -6 -7 -8 = smaller (uses 120, 225, 450, 900, 1800 MB)\n"
         "level -" + std::to_string(kDefaultLevel) + " is default\n"
         "\n"
         "To extract or compare:\n"
         "  lomix archive  (extracts to stored names)\n"
         "\n"
         "To view contents: more < archive\n"
         "\n";
}

}  // namespace lomix::cli
