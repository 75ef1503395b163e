// Shows a run on the console: file lines and the notices that belong to them
// on standard output, errors on standard error (standard output flushed
// first, so that an error follows the console line it belongs to), and, when
// asked for, a progress line on standard error.
#pragma once

#include <cstdint>
#include <string>

#include "cli/messages.h"
#include "lomix/lomix.h"

namespace lomix::cli {

struct ConsoleSettings {
  // Errors only: no file lines; a file that was not stored, extracted or
  // found identical is shown with its line on standard error.
  bool quiet = false;
  // A progress line on standard error (the caller checks that it is a
  // terminal); each file's line is then printed whole when the file ends,
  // after the progress line is cleared.
  bool progress = false;
  // The total input of the run, for the percentage.
  std::int64_t total = 0;
};

class ConsoleObserver : public Observer {
 public:
  ConsoleObserver() = default;
  explicit ConsoleObserver(const ConsoleSettings& settings);

  void fileBegin(const std::string& name, std::int64_t size) override;
  void progress(std::int64_t done) override;
  void notice(const Notice& notice) override;
  void fileEnd(const FileReport& report) override;

  // Prints `text` on standard error (nothing when empty).
  void error(const std::string& text);

  // Errors reported and files not stored, extracted or found identical.
  int problems() const { return problems_; }
  int stored() const { return stored_; }
  const Tally& tally() const { return tally_; }

 private:
  void clearProgress();

  ConsoleSettings settings_;
  std::string line_;               // the current file's line while it is held back
  std::int64_t currentSize_ = -1;  // -1 outside a file
  std::int64_t doneBefore_ = 0;
  std::int64_t start_ = 0;
  std::int64_t lastShown_ = 0;
  bool progressShown_ = false;
  int problems_ = 0;
  int stored_ = 0;
  Tally tally_;
};

}  // namespace lomix::cli
