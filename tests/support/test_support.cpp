/*
 * Supplies the tests with fixture paths, whole-file reads and writes, corpus ranges, scratch
 * directories and shell runs. Paths are built from compile-time macros, and corpusSlice goes
 * through testDataPath and readFile, so an absent piece ends in readFile's exception. runCommand
 * keeps the child's three standard streams as files in a TempDir and reads them back before that
 * directory goes. Both destructors use the error_code overloads, so a failing cleanup is ignored
 * and does not throw.
 */
#include "support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lomix::test {

namespace fs = std::filesystem;

std::string sharedPath(const std::string& relative) { return std::string(LOMIX_SHARED_DIR) + "/" + relative; }

bool sharedAvailable(const std::string& relative) {
  std::error_code ec;
  return fs::exists(sharedPath(relative), ec);
}

std::string testDataPath(const std::string& relative) { return std::string(LOMIX_TEST_DATA_DIR) + "/" + relative; }

std::string vectorPath(const std::string& relative) { return testDataPath("vectors/" + relative); }

std::string lomixBinary() { return LOMIX_BINARY; }

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeFile(const std::string& path, const std::string& text) {
  writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::vector<std::uint8_t> corpusSlice(const std::string& relative, std::size_t n) {
  return corpusSlice(relative, 0, n);
}

std::vector<std::uint8_t> corpusSlice(const std::string& relative, std::size_t offset, std::size_t n) {
  // A piece that starts at `offset` is kept as PATH@OFFSET, one from byte 0 as PATH.
  std::string piece = testDataPath("corpus/" + relative);
  // File position at which the chosen piece begins. For offset 5000 and n 100, an existing
  // PATH@5000 gives first = 5000 and its bytes 0 to 99 are returned; otherwise PATH is read and
  // its bytes 5000 to 5099 are taken.
  std::size_t first = 0;
  std::error_code ec;
  if (offset > 0 && fs::exists(piece + "@" + std::to_string(offset), ec)) {
    piece += "@" + std::to_string(offset);
    first = offset;
  }
  std::vector<std::uint8_t> bytes = readFile(piece);
  // Without this check a piece that is too short would send the iterators below past the end of
  // the vector.
  if (offset < first || offset - first + n > bytes.size()) {
    throw std::runtime_error(piece + " does not hold bytes " + std::to_string(offset) + " to " +
                             std::to_string(offset + n) + " of " + relative + " (see tests/data/corpus/SLICES)");
  }
  return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(offset - first),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(offset - first + n));
}

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so it needs a mutable buffer, and the same string then
  // names the new directory.
  std::string pattern = (fs::temp_directory_path() / "lomix-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

// previous_ is captured before the change. Declare this object after the TempDir it enters, so
// that the process leaves the directory before it is removed.
ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& path) : previous_(fs::current_path().string()) {
  fs::current_path(path);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}

namespace {

// Unlike readFile, gives an empty string when the file cannot be opened. runCommand relies on this
// when `cd` fails and the output files are never created.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

CommandResult runCommand(const std::string& command, const std::string& directory, const std::string& input) {
  TempDir io;
  writeFile(io.file("in"), input);
  // The parentheses make the redirections cover a whole command list, not just its last command.
  const std::string full = "cd '" + directory + "' && ( " + command + " ) <'" + io.file("in") + "' >'" +
                           io.file("out") + "' 2>'" + io.file("err") + "'";
  const int status = std::system(full.c_str());
  CommandResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = slurp(io.file("out"));
  result.err = slurp(io.file("err"));
  return result;
}

}  // namespace lomix::test
