/*
 * Turns a trailer into bytes and finds it again from the end of an archive. encodeTrailer writes
 * the fields through put and closes with a fixed-size tail of length, checksum and magic.
 * findTrailer works backwards: the tail gives the length, the length gives the start, and parse
 * reads the fields through Reader only after the checksum matched. encodeTrailer and parse must
 * agree on the order and width of the fields, and the size constants must follow them.
 */
#include "archive/trailer.h"

#include <cstring>

#include "platform/checksum.h"

namespace lomix {

namespace {

constexpr char kOpenMagic[4] = {'L', 'X', 'T', 'R'};
constexpr char kCloseMagic[4] = {'L', 'X', 'N', 'D'};
// Opening magic, version, flags, text checksum, stream length, file count,
// dictionary count; then the length, the checksum and the closing magic.
constexpr std::size_t kFixedHead = 4 + 1 + 1 + 8 + 8 + 4;
constexpr std::size_t kFixedTail = 4 + 8 + 4;
// 25 bytes per file, the sum of the widths encodeTrailer writes for one.
constexpr std::size_t kFileRecord = 8 + 2 + 8 + 4 + 1 + 1 + 1;

// Appends the low `bytes` bytes of the value, highest first: 0x0102 in 2 bytes becomes 01 02.
void put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // A failed take moves nothing and leaves `value` as it was. at_ never passes size_, so the
  // subtraction cannot wrap.
  bool take(int bytes, std::uint64_t& value) {
    if (size_ - at_ < static_cast<std::size_t>(bytes)) return false;
    value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | data_[at_++];
    return true;
  }
  bool takeText(std::size_t n, std::string& text) {
    if (size_ - at_ < n) return false;
    text.assign(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return true;
  }
  std::size_t position() const { return at_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

bool parse(const std::vector<std::uint8_t>& bytes, Trailer& trailer) {
  // The reader ends where the tail begins; findTrailer has already rejected lengths too short for
  // this subtraction.
  Reader r(bytes.data(), bytes.size() - kFixedTail);
  std::uint64_t v = 0;
  // The first take only steps over the opening magic, which findTrailer has compared.
  if (!r.take(4, v) || !r.take(1, v) || v != kTrailerVersion) return false;
  if (!r.take(1, v)) return false;
  trailer.flags = static_cast<std::uint8_t>(v);
  if (!r.take(8, trailer.textChecksum) || !r.take(8, trailer.streamLength)) return false;
  std::uint64_t count = 0;
  // Limits the count before resize allocates for it: a trailer of 100 bytes has room for (100 -
  // 26) / 25 = 2 files at most.
  if (!r.take(4, count) || count > (bytes.size() - kFixedHead) / kFileRecord) return false;
  trailer.files.resize(count);
  for (TrailerFile& f : trailer.files) {
    std::uint64_t mode = 0, seconds = 0, nanoseconds = 0, main = 0, shortOne = 0, kind = 0;
    if (!r.take(8, f.checksum) || !r.take(2, mode) || !r.take(8, seconds) || !r.take(4, nanoseconds) ||
        !r.take(1, main) || !r.take(1, shortOne) || !r.take(1, kind))
      return false;
    f.kind = static_cast<std::uint8_t>(kind);
    f.mode = static_cast<std::uint32_t>(mode & 0777);
    f.seconds = static_cast<std::int64_t>(seconds);
    f.nanoseconds = static_cast<std::uint32_t>(nanoseconds);
    f.mainDictionary = static_cast<std::uint8_t>(main);
    f.shortDictionary = static_cast<std::uint8_t>(shortOne);
  }
  std::uint64_t dictionaries = 0;
  if (!r.take(1, dictionaries)) return false;
  trailer.dictionaries.resize(dictionaries);
  for (TrailerDictionary& d : trailer.dictionaries) {
    std::uint64_t length = 0;
    if (!r.take(1, length) || !r.takeText(length, d.name) || !r.take(8, d.fingerprint)) return false;
  }
  // Bytes left over before the tail make the trailer invalid too.
  return r.position() == bytes.size() - kFixedTail;
}

}  // namespace

int guardBytes(int level) { return level > 0 ? 3 : 0; }

std::vector<std::uint8_t> encodeTrailer(const Trailer& trailer, int level) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(guardBytes(level)), 0xFF);
  const std::size_t start = out.size();
  for (char c : kOpenMagic) out.push_back(static_cast<std::uint8_t>(c));
  put(out, kTrailerVersion, 1);
  put(out, trailer.flags, 1);
  put(out, trailer.textChecksum, 8);
  put(out, trailer.streamLength, 8);
  put(out, trailer.files.size(), 4);
  for (const TrailerFile& f : trailer.files) {
    put(out, f.checksum, 8);
    put(out, f.mode & 0777, 2);
    // Times before 1970 survive the round trip: -1 is written as eight bytes of 255 and cast back
    // to -1 by parse.
    put(out, static_cast<std::uint64_t>(f.seconds), 8);
    put(out, f.nanoseconds, 4);
    put(out, f.mainDictionary, 1);
    put(out, f.shortDictionary, 1);
    put(out, f.kind, 1);
  }
  // The count has one byte. With 255 entries the highest index is 254, so 0xFF stays free for
  // kNoDictionary.
  const std::size_t dictionaries = trailer.dictionaries.size() < 255 ? trailer.dictionaries.size() : 255;
  put(out, dictionaries, 1);
  for (std::size_t i = 0; i < dictionaries; ++i) {
    const TrailerDictionary& d = trailer.dictionaries[i];
    const std::size_t length = d.name.size() < 255 ? d.name.size() : 255;
    put(out, length, 1);
    for (std::size_t k = 0; k < length; ++k) out.push_back(static_cast<std::uint8_t>(d.name[k]));
    put(out, d.fingerprint, 8);
  }
  // Counts from the opening to the closing magic, without the guard bytes: 26 + 1 + 16 = 43 when
  // there are no files and no dictionaries.
  put(out, out.size() - start + kFixedTail, 4);
  // The length field just written is covered as well, hence the range of length - 12 bytes in
  // findTrailer.
  put(out, platform::checksumOf(out.data() + start, out.size() - start), 8);
  for (char c : kCloseMagic) out.push_back(static_cast<std::uint8_t>(c));
  return out;
}

FoundTrailer findTrailer(std::FILE* archive, long fileSize, long textEnd) {
  FoundTrailer found;
  if (fileSize - textEnd < static_cast<long>(kFixedTail)) return found;
  std::uint8_t tail[kFixedTail];
  if (std::fseek(archive, fileSize - static_cast<long>(kFixedTail), SEEK_SET) != 0 ||
      std::fread(tail, 1, kFixedTail, archive) != kFixedTail)
    return found;
  if (std::memcmp(tail + 12, kCloseMagic, 4) != 0) return found;
  // A closing magic was found, so each early return from here on reports Damaged instead of
  // Absent.
  found.state = TrailerFind::Damaged;
  std::uint64_t length = 0;
  for (int i = 0; i < 4; ++i) length = (length << 8) | tail[i];
  // Checked before the allocation: at least the 43 bytes of an empty trailer, and not so many that
  // it would begin inside the text part.
  if (length < kFixedHead + 1 + kFixedTail || length > static_cast<std::uint64_t>(fileSize - textEnd)) return found;
  std::vector<std::uint8_t> bytes(length);
  const long start = fileSize - static_cast<long>(length);
  if (std::fseek(archive, start, SEEK_SET) != 0 || std::fread(bytes.data(), 1, length, archive) != length) {
    return found;
  }
  if (std::memcmp(bytes.data(), kOpenMagic, 4) != 0) return found;
  // Set before the checksum test, so that a damaged trailer still tells where it begins.
  found.start = start;
  std::uint64_t stored = 0;
  for (int i = 0; i < 8; ++i) stored = (stored << 8) | bytes[length - 12 + i];
  if (platform::checksumOf(bytes.data(), length - 12) != stored) return found;
  if (!parse(bytes, found.trailer)) return found;
  found.state = TrailerFind::Valid;
  return found;
}

}  // namespace lomix
