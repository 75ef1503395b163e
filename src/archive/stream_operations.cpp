// Stream coding of the public interface, over the coding engine.
#include <new>
#include <stdexcept>

#include "coding/engine.h"
#include "lomix/lomix.h"

namespace lomix {

Status encodeStream(const std::uint8_t* data, std::size_t n, int level, std::vector<std::uint8_t>* coded) {
  if (!coded || (!data && n > 0) || level < 0 || level > kMaxLevel) return Status::BadArgument;
  try {
    *coded = encodeStream(data, n, level);
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  } catch (const std::runtime_error&) {
    return Status::TemporaryFileFailed;
  }
  return Status::Ok;
}

Status decodeStream(const std::uint8_t* coded, std::size_t codedSize, std::size_t n, int level,
                    std::vector<std::uint8_t>* data) {
  if (!data || (!coded && codedSize > 0) || level < 0 || level > kMaxLevel) return Status::BadArgument;
  try {
    *data = decodeStream(coded, codedSize, n, level);
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  } catch (const std::runtime_error&) {
    return Status::TemporaryFileFailed;
  }
  return Status::Ok;
}

}  // namespace lomix
