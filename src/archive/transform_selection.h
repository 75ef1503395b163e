// Chooses each file's transform kind and makes its Transform.
//
// Kinds (the kind byte of each file in the stream): 0 none, 2 a file that
// begins with "MZ", 3 and 4 WRT text (4 is written; 3, which no archive of
// this system holds, is read like 4). Any other kind byte read from an
// archive is decoded as plain bytes.
#pragma once

#include <memory>

#include "transform/transform.h"

namespace lomix {

class ArithmeticCoder;
struct WrtState;

enum TransformKind : int {
  kKindNone = 0,
  kKindExecutable = 2,  // begins with "MZ"
  kKindWrtPlain = 3,    // read only
  kKindWrtText = 4,
};

// With a name: detects the file's kind into `currentKind` (0 when the file
// cannot be opened or is not a regular file). Without a name (extracting):
// keeps `currentKind` as decoded from the kind byte. Without a coder (the
// ordering pass of a new archive): returns null after the detection.
// Otherwise returns the file's transform, bound to `coder` and to the
// observer of `wrt`. The text test
// that detects kinds 3 and 4 leaves its dictionary choices and options in
// `wrt`. A WRT transform's stream is kept only where it is expected to code
// smaller than the file (wrtCodesSmaller); otherwise the file gets kind 0.
std::unique_ptr<Transform> selectTransform(const char* name, ArithmeticCoder* coder, WrtState& wrt, int& currentKind);

}  // namespace lomix
