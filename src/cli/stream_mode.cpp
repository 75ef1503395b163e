/*
 * Carries one file through standard input and output by way of named files in a temporary
 * directory. runStream makes that directory and hands it to compress or decompress, which spool
 * piped input into it, run the archive library on paths and copy the result out as the last data
 * step. Standard output thus receives data only after the archive run has succeeded, and the
 * messages written here go to standard error. The copy helpers return false on failure and leave
 * the message to their callers.
 */
#include "cli/stream_mode.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "cli/archive_run.h"
#include "cli/console_observer.h"
#include "cli/messages.h"
#include "lomix/lomix.h"

namespace lomix::cli {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A private directory under $TMPDIR (or /tmp), removed with its contents.
class TemporaryDirectory {
 public:
  // mkdtemp replaces the six X in place, so pattern holds the real path afterwards. On failure
  // path_ stays empty, which made() reports and the destructor takes as nothing to remove.
  TemporaryDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/lomix-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TemporaryDirectory() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  bool made() const { return !path_.empty(); }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void systemError(const std::string& name, int error) {
  std::fflush(stdout);
  std::fputs(systemErrorText(name, error).c_str(), stderr);
}

// Copies everything from `in` to `out`; false (errno set) on a read or write error.
bool copy(std::FILE* in, std::FILE* out) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
    if (n > 0 && std::fwrite(buffer.data(), 1, n, out) != n) return false;
    // A short read means end of input or an error, and ferror below tells which. With 70000 bytes
    // the reads give 65536 and 4464; with exactly 65536 a second read of 0 ends the loop.
    if (n < buffer.size()) break;
  }
  if (std::ferror(in)) return false;
  // Flushing here brings out a write error that buffering would otherwise hide until after success
  // was returned.
  return std::fflush(out) == 0;
}

bool copyToFile(std::FILE* in, const std::string& path) {
  FilePtr out(std::fopen(path.c_str(), "wb"));
  if (!out) return false;
  if (!copy(in, out.get())) return false;
  // release() gives up ownership so that FilePtr does not close the file a second time; the result
  // counts because closing can still fail.
  return std::fclose(out.release()) == 0;
}

bool copyToStandardOutput(const std::string& path) {
  FilePtr in(std::fopen(path.c_str(), "rb"));
  if (!in) return false;
  return copy(in.get(), stdout);
}

bool fromStandardInput(const std::string& file) { return file.empty() || file == "-"; }

// "a/b.txt//" loses both trailing slashes and gives "b.txt"; a path without a slash is returned
// whole.
std::string lastComponent(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

int compress(const StreamOptions& options, const TemporaryDirectory& tmp) {
  if (::isatty(STDOUT_FILENO)) {
    std::fputs(terminalOutputText().c_str(), stderr);
    return 1;
  }
  std::string path = options.file;
  std::string stored = lastComponent(options.file);
  if (fromStandardInput(options.file)) {
    path = tmp.file("input");
    stored = "stdin";
    if (!copyToFile(stdin, path)) {
      systemError("stdin", errno);
      return 1;
    }
  }
  const std::string archive = tmp.file("stream.lmx");
  const std::string dictionaries = tmp.file("dictionaries");
  if (::mkdir(dictionaries.c_str(), 0700) != 0) {
    systemError(dictionaries, errno);
    return 1;
  }
  ConsoleSettings settings;
  settings.quiet = true;
  ConsoleObserver console(settings);
  Options library;
  library.level = options.levelChar - '0';
  library.dictionaryDirectory = dictionaries;
  library.observer = &console;
  // The bytes are read from path but listed under stored, so piped input appears as "stdin" and
  // not under its temporary path.
  library.sourcePaths = {path};
  Summary summary;
  const Status status = createArchive(archive, {stored}, library, &summary);
  console.error(statusLine(status));
  // Ok alone is not enough: a problem counted by the observer, or a stored count other than one,
  // also ends the run before anything reaches standard output.
  if (status != Status::Ok || console.problems() > 0 || console.stored() != 1) return 1;
  if (!copyToStandardOutput(archive)) {
    systemError("stdout", errno);
    return 1;
  }
  if (options.verbose) std::fprintf(stderr, "%s\n", summaryText(summary, false).c_str());
  return 0;
}

int decompress(const StreamOptions& options, const TemporaryDirectory& tmp) {
  std::string archive = options.file;
  if (fromStandardInput(options.file)) {
    archive = tmp.file("stream.lmx");
    if (!copyToFile(stdin, archive)) {
      systemError("stdin", errno);
      return 1;
    }
  }
  const std::string shown = fromStandardInput(options.file) ? "stdin" : options.file;
  ArchiveListing listing;
  const Status listed = listArchive(archive, &listing);
  if (listed == Status::NotLomixArchive) {
    Notice notice;
    notice.code = NoticeCode::NotLomixArchive;
    notice.name = shown;
    std::fputs(noticeText(notice).c_str(), stderr);
    return 1;
  }
  if (listed != Status::Ok) {
    systemError(shown, errno);
    return 1;
  }
  // Standard output has no marks between files, so an archive of none or several is refused before
  // extraction starts.
  if (listing.files.size() != 1) {
    std::fputs(streamFileCountText(shown, listing.files.size()).c_str(), stderr);
    return 1;
  }
  const std::string dictionaries = tmp.file("dictionaries");
  const std::string out = tmp.file("out");
  if (::mkdir(dictionaries.c_str(), 0700) != 0 || ::mkdir(out.c_str(), 0700) != 0) {
    systemError(out, errno);
    return 1;
  }
  RunOptions run;
  run.archive = archive;
  run.mode = RunOptions::Mode::Extract;
  run.namesSelect = true;
  run.directory = out;
  run.dictionaryDirectory = dictionaries;
  run.quiet = true;
  run.strictExitCode = true;
  const int code = runArchive(run);
  if (code != 0) return code;
  if (listing.files.size() != 1) return 1;
  const std::string restored = out + "/" + listing.files.front().name;
  if (!copyToStandardOutput(restored)) {
    systemError("stdout", errno);
    return 1;
  }
  return 0;
}

}  // namespace

int runStream(const StreamOptions& options) {
  if (options.decompress && fromStandardInput(options.file) && ::isatty(STDIN_FILENO)) {
    std::fputs(terminalInputText().c_str(), stderr);
    return 1;
  }
  // A reader that goes away makes the copy fail (EPIPE) instead of ending
  // the process, so that the temporary directory is still removed.
  std::signal(SIGPIPE, SIG_IGN);
  // Lives until the return value below has been computed, so the spooled files outlast the whole
  // run and are removed on either path.
  TemporaryDirectory tmp;
  if (!tmp.made()) {
    systemError("temporary directory", errno);
    return 1;
  }
  return options.decompress ? decompress(options, tmp) : compress(options, tmp);
}

}  // namespace lomix::cli
