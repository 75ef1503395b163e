// An open FILE that closes itself: the one RAII file type of lomix.
#pragma once

#include <cstdio>
#include <memory>

namespace lomix::platform {

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file) std::fclose(file);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace lomix::platform
