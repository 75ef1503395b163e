/*
 * Makes inputs for the robustness tests and takes finished archives apart again. The functions
 * that encode something write their files into a fresh sandbox work directory and remove it once
 * the result is in memory. The readers need only the archive's bytes and throw when the layout
 * they rely on is absent. levelZeroEntries joins them: it walks the list lines and the stream in
 * step, since both hold the files in the same order.
 */
#include "robustness/archive_fixtures.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "archive/archive_container.h"
#include "archive/line_reader.h"
#include "cli/archive_run.h"
#include "support/test_support.h"
#include "wrt/coder/wrt_transform.h"
#include "wrt/dictionary/dictionary_loader.h"
#include "wrt/dictionary/dictionary_scan.h"
#include "wrt/dictionary/wrt_state.h"

namespace lomix::robustness {

std::vector<ExistingFile> corpusFiles(const std::vector<std::string>& relativePaths, std::size_t bytes) {
  std::vector<ExistingFile> files;
  for (const std::string& path : relativePaths) {
    ExistingFile file;
    // Only the last path component is kept, so "classic/calgary/paper1" is stored as "paper1".
    // Paths that share a last component would overwrite each other in createArchive.
    file.name = std::filesystem::path(path).filename().string();
    file.bytes = test::corpusSlice(path, bytes);
    files.push_back(file);
  }
  return files;
}

std::vector<std::uint8_t> createArchive(Sandbox& sandbox, const std::vector<ExistingFile>& files, char levelChar) {
  const std::string work = sandbox.newWorkDirectory();
  cli::RunOptions options;
  options.writeChecksums = false;  // the fixtures are archives without a trailer
  options.archive = work + "/made.lmx";
  options.levelChar = levelChar;
  options.dictionaryDirectory = sandbox.dictionaryDirectory();
  options.writeEmbeddedDictionary = false;
  for (const ExistingFile& file : files) {
    test::writeFile(work + "/" + file.name, file.bytes);
    options.names.push_back(file.name);
  }
  int code;
  {
    // The names were added without a directory, so the run has to happen inside `work` to find the
    // files.
    StdoutCapture quiet;
    test::ScopedWorkingDirectory inside(work);
    code = cli::runArchive(options);
  }
  if (code != 0) throw std::runtime_error("creating the archive failed");
  std::vector<std::uint8_t> archive = test::readFile(options.archive);
  sandbox.removeWorkDirectory(work);
  return archive;
}

long wrtStreamLength(Sandbox& sandbox, const std::string& text, const std::string& dictionary, std::uint32_t options) {
  const std::string work = sandbox.newWorkDirectory();
  test::writeFile(work + "/temp_VELD_dictz.dic", dictionary);
  test::writeFile(work + "/text", text);
  auto state = std::make_unique<WrtState>();
  state->dictionaryDirectory = work + "/";
  scanDictionaries(*state, dictionaryBase(*state));
  // The choice is filled in by hand because no text test runs here: a one-character main suffix,
  // and no short dictionary.
  state->choice.mainChoice = 0;
  state->choice.mainSuffixLength = 1;
  state->choice.shortChoice = -1;
  state->choice.shortSuffixLength = 0;
  state->choice.wrtOptions = options;
  // Going through unsigned char keeps bytes from 0x80 up from becoming negative indexes.
  for (unsigned char c : text) ++state->choice.byteCounts[c];
  std::FILE* input = std::fopen((work + "/text").c_str(), "rb");
  std::FILE* output = std::tmpfile();
  long length = -1;
  if (input && output) {
    StdoutCapture quiet;
    WrtTransform transform(nullptr, *state);
    transform.temporaryFile = output;
    transform.encode(input, static_cast<int>(text.size()));
    // The temporary file starts empty, so the position after encoding serves as the length. If
    // either file fails to open, -1 is returned.
    length = std::ftell(output);
  }
  if (input) std::fclose(input);
  if (output) std::fclose(output);
  sandbox.removeWorkDirectory(work);
  return length;
}

// The first end byte decides, so equal bytes later in the stream do no harm. The result equals the
// archive's size when nothing follows the list.
std::size_t streamStart(const std::vector<std::uint8_t>& archive) {
  for (std::size_t i = 0; i < archive.size(); ++i)
    if (archive[i] == kEndOfList) return i + 1;
  throw std::invalid_argument("archive without its list end");
}

std::vector<std::size_t> listLineStarts(const std::vector<std::uint8_t>& archive) {
  std::vector<std::size_t> starts;
  std::size_t i = 0;
  while (i < archive.size() && archive[i] != '\n') ++i;  // the header line
  // Each ++i steps over an LF. With "lomix -0\r\n3\tt\r\n" and the end byte, the header's LF is at
  // 9, the one line starts at 10, and the end byte at 15 stops the loop.
  for (++i; i < archive.size() && archive[i] != kEndOfList; ++i) {
    starts.push_back(i);
    while (i < archive.size() && archive[i] != '\n') ++i;
  }
  return starts;
}

// Bytes 00 00 01 02 give 258; at() throws if fewer than four bytes remain.
std::uint32_t bigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | bytes.at(offset + i);
  return value;
}

void setBigEndianAt(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::vector<StreamEntry> levelZeroEntries(const std::vector<std::uint8_t>& archive) {
  std::vector<StreamEntry> entries;
  std::size_t at = streamStart(archive);
  for (const std::size_t start : listLineStarts(archive)) {
    std::size_t end = start;
    while (archive.at(end) != '\r') ++end;
    const ListEntry line = parseListLine(std::string(archive.begin() + static_cast<std::ptrdiff_t>(start),
                                                     archive.begin() + static_cast<std::ptrdiff_t>(end)));
    StreamEntry entry;
    entry.name = line.name;
    entry.listedSize = line.size;
    entry.kindOffset = at;
    entry.kind = archive.at(at);
    // A WRT stream's length field counts its own four bytes, so a kind byte at 50 and a length of
    // 30 put the next kind byte at 81.
    entry.length =
        entry.kind == 3 || entry.kind == 4 ? bigEndianAt(archive, at + 1) : static_cast<std::size_t>(line.size);
    at += 1 + entry.length;
    entries.push_back(entry);
  }
  // A wrong size or length anywhere shifts all later offsets, so the walk must end exactly at the
  // archive's end.
  if (at != archive.size()) throw std::invalid_argument("level-0 stream does not end with its last file");
  return entries;
}

}  // namespace lomix::robustness
