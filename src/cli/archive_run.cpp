#include "cli/archive_run.h"

#include <optional>

#include "cli/console_observer.h"
#include "cli/messages.h"
#include "lomix/lomix.h"
#include "platform/interrupt.h"

namespace lomix::cli {

namespace {

std::vector<std::string> collectNames(const RunOptions& options) {
  if (!options.names.empty()) return options.names;
  std::vector<std::string> names;
  std::printf("Enter names of files to compress, followed by blank line\n");
  std::fflush(stdout);
  std::FILE* source = options.nameSource ? options.nameSource : stdin;
  while (std::optional<std::string> line = readNameLine(source)) {
    if (line->empty()) break;
    names.push_back(*line);
  }
  return names;
}

}  // namespace

int runArchive(const RunOptions& options) {
  // SIGINT, SIGTERM and SIGHUP remove the unfinished archive or file.
  platform::installInterruptCleanup();
  ConsoleObserver console;
  Options libraryOptions;
  libraryOptions.level = options.levelChar - '0';
  libraryOptions.dictionaryDirectory = options.dictionaryDirectory;
  libraryOptions.writeEmbeddedDictionary = options.writeEmbeddedDictionary;
  libraryOptions.observer = &console;
  libraryOptions.writeChecksums = options.writeChecksums;
  libraryOptions.replaceExisting = options.replaceExisting;

  if (options.test) {
    Summary summary;
    const Status status = testArchive(options.archive, libraryOptions, &summary);
    if (summary.finished) std::fputs(testSummaryText(summary).c_str(), stdout);
    console.error(statusLine(status));
    std::fflush(stdout);
    return status == Status::Ok ? 0 : 1;
  }

  bool extracting = false;
  if (std::FILE* probe = std::fopen(options.archive.c_str(), "rb")) {
    std::fclose(probe);
    extracting = true;
  }
  Summary summary;
  Status status;
  if (extracting) {
    status = extractArchive(options.archive, libraryOptions, &summary);
  } else {
    status = createArchive(options.archive, collectNames(options), libraryOptions, &summary);
  }
  if (summary.finished) {
    if (extracting && !options.names.empty()) std::fputs(kNoMoreFiles, stdout);
    std::printf("%s\n", summaryText(summary, extracting).c_str());
  }
  console.error(statusLine(status));
  std::fflush(stdout);
  return status == Status::Ok ? 0 : 1;
}

}  // namespace lomix::cli
