// Null-safe reporting to a run's Observer, for every layer of the library:
// the layers give codes and arguments, never text.
#pragma once

#include <cstdint>
#include <string>

#include "lomix/lomix.h"

namespace lomix {

// Every 16384 bytes of a file: how many went through so far.
inline constexpr int kProgressStep = 16384;

inline void reportProgress(Observer* observer, std::int64_t i) {
  if (observer && i > 0 && i % kProgressStep == 0) observer->progress(i);
}

inline void reportNotice(Observer* observer, NoticeCode code, const std::string& name = std::string(),
                         std::int64_t a = 0, std::int64_t b = 0, std::int64_t c = 0, std::int64_t d = 0) {
  if (!observer) return;
  Notice notice;
  notice.code = code;
  notice.name = name;
  notice.a = a;
  notice.b = b;
  notice.c = c;
  notice.d = d;
  observer->notice(notice);
}

inline void reportSystemError(Observer* observer, NoticeCode code, const std::string& name, int error) {
  if (!observer) return;
  Notice notice;
  notice.code = code;
  notice.name = name;
  notice.error = error;
  observer->notice(notice);
}

}  // namespace lomix
