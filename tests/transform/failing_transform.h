// A test transform that passes bytes through but reports, after its decodes,
// that it could not restore the file (as a damaged WRT file does).
#pragma once

#include <cstdio>

#include "transform/transform.h"

namespace lomix::test {

class FailingTransform final : public Transform {
 public:
  using Transform::Transform;
  void encode(std::FILE*, int) override {}
  int decode() override { return readNext(); }
  bool failed() const override { return true; }
};

}  // namespace lomix::test
