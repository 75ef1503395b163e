// The trailer after the coded stream: checksums of the files and of the
// dictionaries their WRT data need, and the files' attributes. Decoders of
// archives without it read past the coded stream only guard bytes of 255,
// exactly what they read past the end of a file, so they restore the same
// files. docs/FORMAT.md gives the layout byte by byte.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace lomix {

inline constexpr int kTrailerVersion = 1;
inline constexpr std::uint8_t kNoDictionary = 0xFF;
inline constexpr std::uint8_t kTrailerHasAttributes = 1;

// The bytes of 255 written between the coded stream and the trailer: as
// many as a decoder reads past the flushed end of a complete stream.
int guardBytes(int level);

struct TrailerFile {
  std::uint64_t checksum = 0;  // XXH3-64 of the file's bytes as extraction restores them
  std::uint32_t mode = 0;      // permission bits, 0777 at most
  std::int64_t seconds = 0;    // modification time
  std::uint32_t nanoseconds = 0;
  std::uint8_t mainDictionary = kNoDictionary;  // index into Trailer::dictionaries
  std::uint8_t shortDictionary = kNoDictionary;
  std::uint8_t kind = 0;  // the kind byte the file was coded with (for listing without decoding)
};

struct TrailerDictionary {
  std::string name;  // as the WRT data name it
  std::uint64_t fingerprint = 0;
};

struct Trailer {
  std::uint8_t flags = kTrailerHasAttributes;
  std::uint64_t textChecksum = 0;  // XXH3-64 of the header line, the list and the byte 26
  std::uint64_t streamLength = 0;  // coded stream bytes after the byte 26, before the guard
  std::vector<TrailerFile> files;
  std::vector<TrailerDictionary> dictionaries;
};

// The guard bytes and the trailer, ready to append after the stream.
std::vector<std::uint8_t> encodeTrailer(const Trailer& trailer, int level);

enum class TrailerFind {
  Absent,  // no closing magic at the end of the file
  Valid,
  Damaged,  // a closing magic, but the trailer is cut, changed or implausible
};

struct FoundTrailer {
  TrailerFind state = TrailerFind::Absent;
  Trailer trailer;
  // Offset of the trailer's opening magic when it was located (also for a
  // Damaged one whose opening magic is in place), else -1.
  long start = -1;
};

// Looks for a trailer at the end of `archive` (of `fileSize` bytes, whose
// text part ends at `textEnd`).
FoundTrailer findTrailer(std::FILE* archive, long fileSize, long textEnd);

}  // namespace lomix
