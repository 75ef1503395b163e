// A Transform sits between one disk file and the coded stream: it may rewrite
// the file before coding (encode) and restores its bytes one at a time when
// reading back (decode). One Transform is made per file and destroyed after it.
#pragma once

#include <cstdio>

namespace lomix {

class ArithmeticCoder;

class Transform {
 public:
  explicit Transform(ArithmeticCoder* coder) : coder(coder) {}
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
  // (damaged data, a dictionary that cannot be loaded). Checked by the front
  // end after the file's last decode.
  virtual bool failed() const { return false; }

  // Counts the call; the next byte of temporaryFile if one is open (-1 at its
  // end), otherwise the next stream byte from the coder.
  int readNext();

  // The per-file operations of the list walk (defined by the front end).
  // `kind` is the file's transform kind; the transform path may reset it to 0
  // when the transformed data fail verification or keepOutput declines them.
  void compressFile(std::FILE* input, int n, int& kind);
  void extractFile(std::FILE* output, int n);
  void compareFile(std::FILE* existing, int n);
  void skipFile(int n);

  ArithmeticCoder* coder;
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
};

// Leaves every byte unchanged.
class PassThroughTransform final : public Transform {
 public:
  using Transform::Transform;
  void encode(std::FILE* input, int n) override;
  int decode() override;
};

// Prints the running byte count (every 16384 bytes) and moves the cursor back.
void showProgress(int i);

}  // namespace lomix
