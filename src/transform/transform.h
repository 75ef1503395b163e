// A Transform sits between one disk file and the coded stream: it may rewrite
// the file before coding (encode) and restores its bytes one at a time when
// reading back (decode). One Transform is made per file and destroyed after
// it. The per-file operations move one file's bytes between a disk file and
// the stream and say what became of the file; progress and notices go to the
// run's Observer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "lomix/lomix.h"
#include "platform/checksum.h"

namespace lomix {

class ArithmeticCoder;

class Transform {
 public:
  Transform(ArithmeticCoder* coder, Observer* observer) : coder(coder), observer(observer) {}
  virtual ~Transform() = default;
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  // Reads n bytes of `input` and writes the transformed data to
  // temporaryFile, leaving it positioned at the end of what was written.
  virtual void encode(std::FILE* input, int n) = 0;

  // The next byte (0..255) of the restored file, or -1 when the transformed
  // data are exhausted.
  virtual int decode() = 0;

  // True once decoding has found that it cannot restore the file exactly
  // (damaged data, a dictionary that cannot be loaded). Checked after the
  // file's last decode.
  virtual bool failed() const { return false; }

  // Counts the call; the next byte of temporaryFile if one is open (-1 at its
  // end), otherwise the next stream byte from the coder.
  int readNext();

  // Create mode: codes the kind byte and the file's data. `kind` is the
  // detected kind; a transformed file whose data do not restore the input
  // exactly, or that keepOutput declines, is stored unchanged and `kind`
  // becomes 0. Throws RunStop when no temporary file can be made.
  void compressFile(std::FILE* input, int n, int& kind);

  // Extract mode: restore into `output`, compare with `existing`, or consume
  // the data. The report's outcome (and for a difference its place) is set.
  void extractFile(std::FILE* output, int n, FileReport& report);
  void compareFile(std::FILE* existing, int n, FileReport& report);
  void skipFile(int n, FileReport& report);
  // Test mode: decodes the file and checks it, writing nothing.
  void testFile(int n, FileReport& report);

  // After a per-file operation of extract mode: true when the restored bytes
  // are not the stored file (the coded stream ended early, the transform
  // failed, or the bytes do not match expectedChecksum). Sets the report's
  // outcome to Failed with the reason, or checksumChecked when they matched.
  bool settle(FileReport& report);

  ArithmeticCoder* coder;
  Observer* observer;
  std::FILE* temporaryFile = nullptr;
  int readCount = 0;
  // The size on the file's list line (-1 until a per-file operation sets it
  // before its first decode). A transform that reads its data ahead takes no
  // more than a file of this size can need.
  int listedSize = -1;
  // When set, verified transformed data are coded only where this tells that
  // they are expected to code smaller than the file (input and output
  // rewound, their sizes, the level); otherwise the file is coded as it is
  // with kind 0. The selection sets it for WRT.
  bool (*keepOutput)(std::FILE* input, int n, std::FILE* output, long size, int level) = nullptr;
  // Called by extraction with the name of each output file it has created
  // (may be empty): what keeps a listing of the directory for the whole run
  // learns of the file without listing again.
  std::function<void(const std::string&)> outputCreated;

  // Create mode: the checksum of exactly the bytes that extraction will
  // restore (the input as read, 255 for each byte past its end), and whether
  // the input ended before its listed size. Extract mode: the checksum of
  // the bytes restored so far.
  platform::Checksum checksum;
  bool inputEndedEarly = false;
  // Extract mode: the checksum the restored file must have, when known.
  std::optional<std::uint64_t> expectedChecksum;
};

// Leaves every byte unchanged.
class PassThroughTransform final : public Transform {
 public:
  using Transform::Transform;
  void encode(std::FILE* input, int n) override;
  int decode() override;
};

}  // namespace lomix
