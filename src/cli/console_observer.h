// Shows a run on the console: file lines, progress and notices on standard
// output, errors on standard error (standard output flushed first, so that
// an error follows the console line it belongs to).
#pragma once

#include <string>

#include "lomix/lomix.h"

namespace lomix::cli {

class ConsoleObserver : public Observer {
 public:
  void fileBegin(const std::string& name, std::int64_t size) override;
  void progress(std::int64_t done) override;
  void notice(const Notice& notice) override;
  void fileEnd(const FileReport& report) override;

  // Prints `text` on standard error (nothing when empty).
  void error(const std::string& text);
};

}  // namespace lomix::cli
