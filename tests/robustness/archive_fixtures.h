// Archives for the robustness tests: real archives of small corpus slices,
// made in-process in a sandbox, and the layout of a level-0 archive's stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "robustness/robustness_harness.h"

namespace lomix::robustness {

// Slices of corpus files (text and binary, kept in tests/data/corpus/), `bytes` long each.
std::vector<ExistingFile> corpusFiles(const std::vector<std::string>& relativePaths, std::size_t bytes);

// Creates an archive of `files` (written into a fresh work directory first)
// at `levelChar`, with the sandbox's dictionaries, and returns its bytes.
std::vector<std::uint8_t> createArchive(Sandbox& sandbox, const std::vector<ExistingFile>& files, char levelChar);

// One file's share of a level-0 archive's stream.
struct StreamEntry {
  std::string name;
  int listedSize = 0;
  std::size_t kindOffset = 0;  // offset of the kind byte in the archive
  int kind = 0;
  std::size_t length = 0;  // bytes after the kind byte (the WRT data for kinds 3 and 4)
};

// Offset of the first stream byte (just after the byte 26).
std::size_t streamStart(const std::vector<std::uint8_t>& archive);

// Offsets of the list lines' first bytes, in list order.
std::vector<std::size_t> listLineStarts(const std::vector<std::uint8_t>& archive);

// The entries of an intact level-0 archive, walking the stream with the list
// sizes and the WRT stream lengths.
std::vector<StreamEntry> levelZeroEntries(const std::vector<std::uint8_t>& archive);

// Length of the WRT stream of `text` encoded with `options` and the
// dictionary file `dictionary` (as the main dictionary, suffix "z"), the text
// test bypassed.
long wrtStreamLength(Sandbox& sandbox, const std::string& text, const std::string& dictionary, std::uint32_t options);

// Reads / writes the 4-byte big-endian value at `offset`.
std::uint32_t bigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t offset);
void setBigEndianAt(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value);

}  // namespace lomix::robustness
