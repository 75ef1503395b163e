// Codes one file as the coding engine stores it without WRT (kind byte 0 in
// front) at one level and writes the coded stream to standard output; with
// -d decodes such a stream back (the original length given) instead. Used by
// stream_hashes.sh to compare the coded bytes of two builds without the
// transform and the embedded dictionary in the way.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "coding/engine.h"

namespace {

bool readAll(const char* path, std::vector<std::uint8_t>& out) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  std::uint8_t buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.insert(out.end(), buffer, buffer + n);
  std::fclose(f);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool decode = argc == 5 && std::strcmp(argv[1], "-d") == 0;
  if (argc != 3 && !decode) {
    std::fprintf(stderr, "usage: stream_code LEVEL FILE > coded   |   stream_code -d LEVEL LENGTH CODED > file\n");
    return 2;
  }
  const int level = std::atoi(argv[decode ? 2 : 1]);
  std::vector<std::uint8_t> data;
  if (!readAll(argv[decode ? 4 : 2], data)) {
    std::fprintf(stderr, "cannot read %s\n", argv[decode ? 4 : 2]);
    return 1;
  }
  std::vector<std::uint8_t> out;
  if (decode) {
    out = lomix::decodeStream(data.data(), data.size(), std::strtoull(argv[3], nullptr, 10) + 1, level,
                              static_cast<std::int64_t>(std::strtoull(argv[3], nullptr, 10)));
    out.erase(out.begin());
  } else {
    data.insert(data.begin(), 0);
    out = lomix::encodeStream(data.data(), data.size(), level, static_cast<std::int64_t>(data.size()));
  }
  return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}
