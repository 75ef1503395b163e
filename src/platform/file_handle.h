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

// The next byte of a FILE only this thread uses, without the per-call lock of
// fgetc: EOF at the end or on an error, as fgetc.
inline int readByte(std::FILE* file) { return getc_unlocked(file); }
// Writes one byte the same way (EOF on an error, as fputc).
inline int writeByte(int c, std::FILE* file) { return putc_unlocked(c, file); }

}  // namespace lomix::platform
