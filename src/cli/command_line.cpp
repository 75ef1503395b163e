/*
 * Turns the arguments into one run of the program and its exit code. The parser only records what
 * was asked for in a plain struct; the checks on which options go together come afterwards, so the
 * order of the options does not matter to them. The run then goes one of three ways: listing,
 * which is done here, or the stream runner or the archive runner, each given a filled-in options
 * struct. Whichever way it went, standard output is flushed and checked last, and a failure there
 * can still change the exit code.
 */
#include "cli/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cli/archive_run.h"
#include "cli/messages.h"
#include "cli/stream_mode.h"
#include "lomix/lomix.h"

namespace lomix::cli {

namespace {

// What the options asked for.
struct Parsed {
  // Holds the digit as a character, not its value: -0 is kept as '0', which is not zero, so it
  // still counts as a given level wherever this is tested as a condition.
  char level = 0;  // the level digit, 0 when none was given
  bool list = false, test = false, extract = false, compressStream = false, decompressStream = false;
  bool replace = false, quiet = false, verbose = false, help = false, version = false;
  bool noChecksums = false, writeDictionary = false;
  std::string directory;
  bool directoryGiven = false;
  std::vector<std::string> operands;
};

// Options come first; the first argument that is not one (or "--") ends them.
// Short options may be grouped (-xv, -c9); -C takes the rest of its argument
// or the next argument. Returns false after printing the error.
bool parse(int argc, char** argv, Parsed& p) {
  // The index is shared by both loops. Where the option loop stops is the first operand, so "--"
  // has to be stepped over before the break, while a plain name must not be.
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg.size() < 2 || arg[0] != '-') {
      if (arg == "-") {
        std::fputs(badOptionText(' ').c_str(), stderr);
        return false;
      }
      break;
    }
    if (arg[1] == '-') {
      if (arg == "--help") {
        p.help = true;
      } else if (arg == "--version") {
        p.version = true;
      } else if (arg == "--no-checksums") {
        p.noChecksums = true;  // create the archive without the trailer, as older versions wrote it
      } else if (arg == "--write-dictionary") {
        p.writeDictionary = true;  // also write the built-in dictionary, for other programs of the format
      } else {
        std::fputs(badOptionText(arg, "use -0 to -9, or --help").c_str(), stderr);
        return false;
      }
      continue;
    }
    for (std::size_t k = 1; k < arg.size(); ++k) {
      char c = arg[k];
      if (c >= '0' && c <= '9') {
        // Two digits side by side are refused as a whole, so -12 is an error and not level 1
        // followed by level 2. Digits that are apart, as in -1q2 or -1 -2, reach the next check
        // instead.
        if (k + 1 < arg.size() && arg[k + 1] >= '0' && arg[k + 1] <= '9') {
          std::fputs(badOptionText(arg, "use -0 to -9").c_str(), stderr);
          return false;
        }
        if (p.level != 0) {
          std::fputs(badOptionText(std::string("-") + c, "one level option at most").c_str(), stderr);
          return false;
        }
        p.level = c;
        continue;
      }
      switch (c) {
        case 'l':
          p.list = true;
          continue;
        case 't':
          p.test = true;
          continue;
        case 'x':
          p.extract = true;
          continue;
        case 'c':
          p.compressStream = true;
          continue;
        case 'd':
          p.decompressStream = true;
          continue;
        case 'f':
          p.replace = true;
          continue;
        case 'q':
          p.quiet = true;
          continue;
        case 'v':
          p.verbose = true;
          continue;
        case 'h':
          p.help = true;
          continue;
        case 'C':
          // The rest of the group is the directory, so -xCout means -x with directory "out", and
          // -Cx does not set -x. When nothing follows, the next argument is taken whatever it
          // looks like, even if it starts with '-', and the index moves past it.
          if (k + 1 < arg.size()) {
            p.directory = arg.substr(k + 1);
          } else if (i + 1 < argc) {
            p.directory = argv[++i];
          } else {
            std::fputs(badOptionText("-C", "needs a directory").c_str(), stderr);
            return false;
          }
          if (p.directory.empty()) {
            std::fputs(badOptionText("-C", "needs a directory").c_str(), stderr);
            return false;
          }
          p.directoryGiven = true;
          // Ends the loop over this group, whose remaining letters were the directory's name.
          k = arg.size();
          continue;
        default:
          // Controls and every byte of 128 or more show as a blank.
          if (static_cast<signed char>(c) < 32) c = ' ';
          std::fputs(badOptionText(c).c_str(), stderr);
          return false;
      }
    }
  }
  for (; i < argc; ++i) p.operands.emplace_back(argv[i]);
  return true;
}

int listArchiveContents(const std::string& archive, const std::vector<std::string>& names) {
  ArchiveListing listing;
  const Status status = listArchive(archive, &listing);
  if (status != Status::Ok) {
    if (status == Status::NotLomixArchive) {
      Notice notice;
      notice.code = NoticeCode::NotLomixArchive;
      notice.name = archive;
      std::fputs(noticeText(notice).c_str(), stderr);
    } else {
      // The reason is read from errno, so no other library call may come between listArchive and
      // this line.
      std::fputs(systemErrorText(archive, errno).c_str(), stderr);
    }
    return 1;
  }
  int code = 0;
  // Without names every file starts as shown; with names none does, and each match switches one
  // on. Being flags, they count a file once even when two names select it.
  std::vector<bool> shown(listing.files.size(), names.empty());
  for (const std::string& given : names) {
    bool found = false;
    for (std::size_t i = 0; i < listing.files.size(); ++i) {
      if (nameSelects(given, listing.files[i].name)) {
        shown[i] = true;
        found = true;
      }
    }
    if (!found) {
      std::fputs(notInArchiveText(given).c_str(), stderr);
      // A name that selects nothing makes the exit code 1, but the files found for the other names
      // are still listed.
      code = 1;
    }
  }
  std::int64_t total = 0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < listing.files.size(); ++i) {
    if (shown[i]) total += listing.files[i].size, ++count;
  }
  std::fputs(listingHeader(archive, listing.level, count, total, listing.checksums).c_str(), stdout);
  for (std::size_t i = 0; i < listing.files.size(); ++i) {
    if (shown[i]) {
      const ListedFile& f = listing.files[i];
      std::fputs(listingLine(f.name, f.size, f.kind).c_str(), stdout);
    }
  }
  std::fflush(stdout);
  return code;
}

int run(int argc, char** argv) {
  if (argc <= 1) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  Parsed p;
  if (!parse(argc, argv, p)) return 1;
  if (p.help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  if (p.version) {
    std::fputs(versionLine(versionText(), builtInDictionaryFingerprint()).c_str(), stdout);
    return 0;
  }
  // -c and -d count as one mode, which is what lets them be given together.
  const bool stream = p.compressStream || p.decompressStream;
  // Adds the flags as 0 or 1. With -x and -d the sum is 2 and the message names -x: when neither
  // -l nor -t is set, a sum above 1 can only come from -x and a stream option.
  if (p.list + p.test + p.extract + stream > 1) {
    std::fputs(badOptionText(p.list ? "-l" : p.test ? "-t" : "-x", "use one of -l, -t, -x, -c and -d").c_str(), stderr);
    return 1;
  }
  if (stream) {
    if (p.directoryGiven) {
      std::fputs(badOptionText("-C", "does not go with -c or -d").c_str(), stderr);
      return 1;
    }
    if (p.operands.size() > 1) {
      std::fputs(badOptionText(p.decompressStream ? "-d" : "-c", "takes one file at most").c_str(), stderr);
      return 1;
    }
    StreamOptions s;
    s.decompress = p.decompressStream;  // -c -d decompresses, as tar -I 'lomix -c' asks
    // Without a level option the field keeps the default of its struct; the same holds for the
    // archive run below.
    if (p.level) s.levelChar = p.level;
    if (!p.operands.empty()) s.file = p.operands.front();
    s.verbose = p.verbose;
    return runStream(s);
  }
  if (p.operands.empty()) {
    // Options and nothing else: there is no archive to work on.
    std::fputs(usageText().c_str(), stdout);
    return 1;
  }
  const std::string archive = p.operands.front();
  const std::vector<std::string> names(p.operands.begin() + 1, p.operands.end());
  if (p.list) return listArchiveContents(archive, names);

  RunOptions options;
  options.archive = archive;
  options.test = p.test;
  options.writeChecksums = !p.noChecksums;
  options.writeEmbeddedDictionary = p.writeDictionary;
  options.names = names;
  if (p.level) options.levelChar = p.level;
  // -x wins over a level. "lomix -5 a b" gives Create, "lomix -x -5 a" gives Extract, and "lomix a
  // b" gives Auto, which leaves the choice to the archive run.
  options.mode = p.extract ? RunOptions::Mode::Extract : p.level ? RunOptions::Mode::Create : RunOptions::Mode::Auto;
  options.replace = p.replace;
  options.namesSelect = true;
  options.userNames = true;
  options.directory = p.directory;
  options.quiet = p.quiet;
  options.verbose = p.verbose && !p.quiet;
  options.progress = !p.quiet && ::isatty(STDERR_FILENO);
  options.promptOnTerminalOnly = true;
  options.strictExitCode = true;
  options.tally = true;
  return runArchive(options);
}

}  // namespace

namespace {

// What went to standard output (a listing, a test's lines, the usage text,
// the statistics) is done only once it is out: a run whose output could not
// be written ends with exit code 1, as any tool's whose output is lost.
int finishStandardOutput(int code) {
  // Cleared so that an error number left by earlier work is not reported as the reason for this
  // one.
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  // The stream's error flag stays set after a failed write, so this also catches output lost
  // earlier in the run, when the last flush has nothing left to do. errno may then be zero, and
  // the fixed text is printed.
  if (flushed && !std::ferror(stdout)) return code;
  // A run that has already failed keeps its own code and gets no second message.
  if (code == 0) {
    std::fputs(errno != 0 ? systemErrorText("stdout", errno).c_str() : "stdout: write error\n", stderr);
    code = 1;
  }
  return code;
}

}  // namespace

int runCommandLine(int argc, char** argv) {
  int code;
  try {
    code = run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Flushed first so that the lines already printed come before the error where both streams go
    // to the same place.
    std::fflush(stdout);
    std::fputs(statusLine(Status::OutOfMemory).c_str(), stderr);
    code = 1;
  }
  return finishStandardOutput(code);
}

}  // namespace lomix::cli
