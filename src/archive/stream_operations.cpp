// Stream coding of the public interface, over the coding engine.
#include <new>
#include <stdexcept>

#include "coding/engine.h"
#include "lomix/lomix.h"

namespace lomix {

namespace {

// Runs one engine call with its failures turned into a status.
template <typename Call>
Status guardedStream(Call call) {
  try {
    call();
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  } catch (const std::runtime_error&) {
    return Status::TemporaryFileFailed;
  }
  return Status::Ok;
}

}  // namespace

Status encodeStream(const std::uint8_t* data, std::size_t n, int level, std::vector<std::uint8_t>* coded) {
  if (!coded || (!data && n > 0) || level < 0 || level > kMaxLevel) return Status::BadArgument;
  return guardedStream([&] { *coded = encodeStream(data, n, level); });
}

Status decodeStream(const std::uint8_t* coded, std::size_t codedSize, std::size_t n, int level,
                    std::vector<std::uint8_t>* data) {
  if (!data || (!coded && codedSize > 0) || level < 0 || level > kMaxLevel) return Status::BadArgument;
  return guardedStream([&] { *data = decodeStream(coded, codedSize, n, level); });
}

}  // namespace lomix
