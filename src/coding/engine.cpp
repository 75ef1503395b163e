/*
 * Codes and decodes whole buffers in memory, passing them through a temporary file because
 * ArithmeticCoder works on a FILE. decodeStream needs the level and listedBytes used for encoding,
 * since both set up the model, and the byte count n, since no end mark is written here.
 */
#include "coding/engine.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "coding/arithmetic_coder.h"
#include "coding/run_context.h"
#include "platform/file_handle.h"

namespace lomix {

namespace {

using File = platform::FilePtr;

File temporary() {
  File f(std::tmpfile());
  if (!f) throw std::runtime_error("cannot create a temporary file");
  return f;
}

}  // namespace

std::vector<std::uint8_t> encodeStream(const std::uint8_t* data, std::size_t n, int level, std::int64_t listedBytes) {
  File file = temporary();
  {
    RunContext run(level, listedBytes);
    ArithmeticCoder coder(ArchiveMode::Compress, file.get(), level, &run);
    for (std::size_t i = 0; i < n; ++i) coder.putByte(data[i]);
    coder.flush();
  }
  // The file began empty, so the position after flush() is the coded size.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(std::ftell(file.get())));
  std::rewind(file.get());
  if (!out.empty() && std::fread(out.data(), 1, out.size(), file.get()) != out.size()) {
    throw std::runtime_error("cannot read back the coded stream");
  }
  return out;
}

std::vector<std::uint8_t> decodeStream(const std::uint8_t* coded, std::size_t codedSize, std::size_t n, int level,
                                       std::int64_t listedBytes) {
  File file = temporary();
  if (codedSize > 0 && std::fwrite(coded, 1, codedSize, file.get()) != codedSize) {
    throw std::runtime_error("cannot write the coded stream");
  }
  // Needed between writing and reading, and the coder takes the current position as the first
  // stream byte.
  std::rewind(file.get());
  std::vector<std::uint8_t> out(n);
  RunContext run(level, listedBytes);
  ArithmeticCoder coder(ArchiveMode::Decompress, file.get(), level, &run);
  for (std::size_t i = 0; i < n; ++i) {
    const int c = coder.decodeByte();
    // Only level 0 returns -1 past the end, stored as 0.
    out[i] = static_cast<std::uint8_t>(c < 0 ? 0 : c);
  }
  return out;
}

}  // namespace lomix
