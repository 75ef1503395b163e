/*
 * Carries out one run: runArchive copies the options into a Prepared, picks testing, extracting or
 * creating, and returns the exit code. Each branch hangs a ConsoleObserver on the library options,
 * makes one library call and turns its status into messages and a code. Paths that belong to the
 * starting directory are made absolute before DirectoryChange moves the process, because
 * everything after that resolves relative names in the new directory.
 */
#include "cli/archive_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <set>

#include "cli/console_observer.h"
#include "cli/input_names.h"
#include "cli/messages.h"
#include "lomix/lomix.h"
#include "platform/interrupt.h"

namespace lomix::cli {

namespace {

// Names from the options win; otherwise lines are read until an empty one or until readNameLine
// returns nothing. The prompt is flushed because the read that follows may wait for input.
std::vector<std::string> collectNames(const RunOptions& options) {
  if (!options.names.empty()) return options.names;
  std::vector<std::string> names;
  std::FILE* source = options.nameSource ? options.nameSource : stdin;
  if (!options.promptOnTerminalOnly || ::isatty(::fileno(source))) {
    std::printf("Enter names of files to compress, followed by blank line\n");
    std::fflush(stdout);
  }
  while (std::optional<std::string> line = readNameLine(source)) {
    if (line->empty()) break;
    names.push_back(*line);
  }
  return names;
}

// Doubles the buffer while getcwd reports ERANGE (4096, 8192, ...), then cuts the string at the
// NUL. Any other error gives an empty string.
std::string currentDirectory() {
  std::string path(4096, '\0');
  while (!::getcwd(path.data(), path.size())) {
    if (errno != ERANGE) return std::string();
    path.resize(path.size() * 2);
  }
  path.resize(std::char_traits<char>::length(path.c_str()));
  return path;
}

// Joins without doubling the slash: "/home" and "a" give "/home/a", "/" and "a" give "/a". Empty
// and absolute paths come back unchanged.
std::string absolute(const std::string& start, const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  return (start == "/" ? start : start + "/") + path;
}

// Works in another directory for the lifetime of the object, and returns.
class DirectoryChange {
 public:
  bool enter(const std::string& directory) {
    // A descriptor, not a path, remembers the old directory, so the way back does not depend on
    // its name. On failure errno is left for the caller's message.
    previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (previous_ < 0) return false;
    return ::chdir(directory.c_str()) == 0;
  }
  ~DirectoryChange() {
    if (previous_ >= 0) {
      if (::fchdir(previous_) != 0) {
        // Nothing to do: the run is over either way.
      }
      ::close(previous_);
    }
  }

 private:
  int previous_ = -1;
};

// lstat does not follow links, so a dangling symbolic link counts as existing.
bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Follows links, and gives 0 for a file that cannot be examined; it feeds only the progress total.
std::int64_t sizeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

struct Prepared {
  Options library;
  std::string archive;  // the archive's path as the library opens it
  ConsoleSettings console;
};

// A failed status always gives 1. Problems count only under strictExitCode: Ok with 2 problems
// gives 1 with it and 0 without.
int finish(const RunOptions& options, Status status, int problems, ConsoleObserver& console) {
  console.error(statusLine(status));
  std::fflush(stdout);
  if (status != Status::Ok) return 1;
  return options.strictExitCode && problems > 0 ? 1 : 0;
}

int runCreate(const RunOptions& options, Prepared& run, DirectoryChange& change) {
  // Tested before anything is read or changed. In Auto mode runArchive has already found that the
  // archive cannot be opened.
  if (options.mode == RunOptions::Mode::Create && exists(run.archive) && !options.replace) {
    std::fputs(archiveExistsText(options.archive).c_str(), stderr);
    return 1;
  }
  if (!options.directory.empty() && !change.enter(options.directory)) {
    std::fputs(systemErrorText(options.directory, errno).c_str(), stderr);
    return 1;
  }
  const std::vector<std::string> names = collectNames(options);
  std::vector<std::string> stored = names;
  int problems = 0;
  if (options.userNames) {
    InputRules rules;
    rules.verbose = options.verbose;
    rules.quiet = options.quiet;
    rules.archive = run.archive;
    InputSelection inputs = selectInputs(names, rules);
    problems += inputs.problems;
    if (inputs.files.empty()) {
      // Standard output is flushed first so that its lines appear before the error.
      std::fflush(stdout);
      std::fputs(noFilesText().c_str(), stderr);
      return 1;
    }
    stored.clear();
    bool renamed = false;
    for (const InputFile& f : inputs.files) {
      stored.push_back(f.stored);
      run.library.sourcePaths.push_back(f.path);
      renamed = renamed || f.stored != f.path;
    }
    // An empty sourcePaths means that the stored names are also the paths to read, as the size
    // loop below assumes; otherwise both lists run in parallel, index by index.
    if (!renamed) run.library.sourcePaths.clear();
  }
  if (options.progress) {
    for (std::size_t i = 0; i < stored.size(); ++i) {
      run.console.total += sizeOf(run.library.sourcePaths.empty() ? stored[i] : run.library.sourcePaths[i]);
    }
  }
  if (options.verbose) std::fputs(creatingText(options.archive, options.levelChar).c_str(), stdout);
  ConsoleObserver console(run.console);
  // The library gets a pointer to this local object, which therefore has to outlive the
  // createArchive call.
  run.library.observer = &console;
  Summary summary;
  const Status status = createArchive(run.archive, stored, run.library, &summary);
  // Files can pass the selection and still not be stored. An archive that ended up with none is
  // removed and reported like an empty selection.
  if (options.userNames && status == Status::Ok && console.stored() == 0) {
    ::unlink(run.archive.c_str());
    std::fflush(stdout);
    std::fputs(noFilesText().c_str(), stderr);
    return 1;
  }
  if (summary.finished && !options.quiet) std::printf("%s\n", summaryText(summary, false).c_str());
  return finish(options, status, problems + console.problems(), console);
}

int runExtract(const RunOptions& options, Prepared& run, DirectoryChange& change) {
  // The list and the stream are read in step by seeking: a pipe cannot be
  // walked (lomix -d takes a stream).
  struct stat st;
  // Only a path that exists and is neither a regular file nor a directory stops here; a missing
  // archive goes on to extractArchive, whose status is reported.
  if (::stat(run.archive.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    std::fputs(notSeekableArchiveText(options.archive).c_str(), stderr);
    return 1;
  }
  int problems = 0;
  int missing = 0;
  const bool selecting = options.namesSelect && !options.names.empty();
  // The archive is listed beforehand only when names must be matched or a progress total is
  // needed.
  if (selecting || options.progress) {
    ArchiveListing listing;
    if (listArchive(run.archive, &listing) == Status::Ok) {
      // A set, so a file matched by both "d" and "d/a" is selected once.
      std::set<std::string> chosen;
      for (const std::string& given : options.names) {
        if (!selecting) break;
        bool found = false;
        for (const ListedFile& f : listing.files) {
          if (nameSelects(given, f.name)) chosen.insert(f.name), found = true;
        }
        if (!found) {
          std::fputs(notInArchiveText(given).c_str(), stderr);
          ++missing;
        }
      }
      for (const ListedFile& f : listing.files) {
        // Goes over the listing, not the set, so two entries stored under one name both add their
        // size.
        if (!selecting || chosen.count(f.name)) run.console.total += f.size;
      }
      // Nothing matched, and every given name has been reported above.
      if (selecting && chosen.empty()) return 1;
      run.library.selectedNames.assign(chosen.begin(), chosen.end());
    }
  }
  problems += missing;
  if (!options.directory.empty() && !change.enter(options.directory)) {
    std::fputs(systemErrorText(options.directory, errno).c_str(), stderr);
    return 1;
  }
  if (options.verbose) std::fputs(extractingText(options.archive).c_str(), stdout);
  ConsoleObserver console(run.console);
  run.library.observer = &console;
  Summary summary;
  const Status status = extractArchive(run.archive, run.library, &summary);
  if (summary.finished) {
    if (!options.namesSelect && !options.names.empty()) std::fputs(kNoMoreFiles, stdout);
    if (!options.quiet) {
      if (options.tally) {
        Tally tally = console.tally();
        // The observer sees only files that are in the archive, so the names not found are added
        // here.
        tally.missing = missing;
        std::fputs(tallyText(options.archive, tally).c_str(), stdout);
      }
      std::printf("%s\n", summaryText(summary, true).c_str());
    }
  }
  return finish(options, status, problems + console.problems(), console);
}

}  // namespace

// Trailing slashes go first, but a lone "/" is kept. Leading ones go only when the stored name has
// none: "/etc/" selects "etc/hosts".
bool nameSelects(const std::string& given, const std::string& stored) {
  std::string g = given;
  while (g.size() > 1 && g.back() == '/') g.pop_back();
  if (!stored.empty() && stored.front() != '/') {
    const std::size_t first = g.find_first_not_of('/');
    if (first != std::string::npos) g.erase(0, first);
  }
  if (stored == g) return true;
  // The slash after the prefix is required: "d" selects "d/a" but not "dir/a".
  return stored.size() > g.size() && stored.compare(0, g.size(), g) == 0 && stored[g.size()] == '/';
}

// The exit code follows the status alone; strictExitCode is not consulted, and the working
// directory is not changed.
int runTest(const RunOptions& options, Prepared& run) {
  ConsoleObserver console(run.console);
  run.library.observer = &console;
  Summary summary;
  const Status status = testArchive(run.archive, run.library, &summary);
  if (summary.finished && !options.quiet) std::fputs(testSummaryText(summary).c_str(), stdout);
  console.error(statusLine(status));
  std::fflush(stdout);
  return status == Status::Ok ? 0 : 1;
}

int runArchive(const RunOptions& options) {
  // SIGINT, SIGTERM and SIGHUP remove the unfinished archive or file.
  platform::installInterruptCleanup();
  Prepared run;
  run.library.level = options.levelChar - '0';
  run.library.dictionaryDirectory = options.dictionaryDirectory;
  run.library.writeEmbeddedDictionary = options.writeEmbeddedDictionary;
  run.library.wrtOnlyWhereSmaller = options.wrtOnlyWhereSmaller;
  run.library.writeChecksums = options.writeChecksums;
  run.library.replaceExisting = options.replace;
  run.archive = options.archive;
  run.console.quiet = options.quiet;
  run.console.progress = options.progress;
  if (!options.directory.empty()) {
    // The archive and the dictionaries stay where the run started.
    const std::string start = currentDirectory();
    run.archive = absolute(start, options.archive);
    // An empty dictionary directory means the current one, so it has to be spelled out as the
    // start before the change.
    run.library.dictionaryDirectory =
        run.library.dictionaryDirectory.empty() ? start : absolute(start, run.library.dictionaryDirectory);
  }

  if (options.test) return runTest(options, run);
  bool extracting = options.mode == RunOptions::Mode::Extract;
  if (options.mode == RunOptions::Mode::Auto) {
    // In Auto mode, being able to open the archive for reading is what decides for extraction.
    if (std::FILE* probe = std::fopen(run.archive.c_str(), "rb")) {
      std::fclose(probe);
      extracting = true;
    }
  }
  // Declared here so that the old directory is restored only after the chosen run has returned.
  DirectoryChange change;
  return extracting ? runExtract(options, run, change) : runCreate(options, run, change);
}

}  // namespace lomix::cli
