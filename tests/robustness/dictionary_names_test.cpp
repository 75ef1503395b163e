// Dictionary names taken from damaged or hand-made input: only regular files
// of the dictionary directory are opened as dictionaries.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "robustness/robustness_harness.h"
#include "support/test_support.h"
#include "wrt/dictionary/dictionary_loader.h"
#include "wrt/dictionary/embedded_dictionary.h"

namespace lomix::robustness {
namespace {

namespace fs = std::filesystem;

// A WRT stream with the dictionary fields of charset 0, no short dictionary
// and the main suffix `suffix`, around `body`.
std::vector<std::uint8_t> wrtStream(const std::string& suffix, const std::string& body) {
  const std::string bytes =
      std::string("\0\0\0\0\x5B\x20\0\0", 8) + static_cast<char>(suffix.size()) + suffix + body + std::string(4, '\0');
  std::vector<std::uint8_t> stream(bytes.begin(), bytes.end());
  const std::size_t n = stream.size();
  for (int i = 0; i < 4; ++i) stream[i] = static_cast<std::uint8_t>(n >> (24 - 8 * i));
  return stream;
}

// A level-0 archive that first makes `directory`/a (one byte), then holds a
// three-byte WRT file "t" whose stream names the main suffix `suffix`.
std::vector<std::uint8_t> archiveNaming(const std::string& directory, const std::string& suffix) {
  const std::string text = "lomix -0\r\n1\t" + directory + "/a\r\n3\tt\r\n";
  std::vector<std::uint8_t> stream = {0, 'a', 4};
  const std::vector<std::uint8_t> wrt = wrtStream(suffix, "abc");
  stream.insert(stream.end(), wrt.begin(), wrt.end());
  return buildArchive(text, stream, 0);
}

TEST(DictionaryNames, StreamsNameOnlyRegularFilesOfTheDictionaryDirectory) {
  Sandbox sandbox;
  struct Case {
    const char* name;
    std::string directory;  // made by the archive's first file
    std::string suffix;
    std::string expected;  // in the output
    int exitCode;
  } const cases[] = {
      {"the embedded dictionary", "d", "1", "3\tt: extracted  \n", 0},
      // Opening a directory used to report a size of 2^63 - 1 and end the run
      // on the word store's length.
      {"a directory", "temp_VELD_dictq.dic", "q", "3\tt: Can't open dictionary ./temp_VELD_dictq.dic\nfailed     \n",
       1},
      {"a path through a directory", "temp_VELD_dictd", "d/../../dictionaries/temp_VELD_dict1",
       "3\tt: Can't open dictionary ./temp_VELD_dictd/../../dictionaries/temp_VELD_dict1.dic\nfailed     \n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> archive = archiveNaming(c.directory, c.suffix);
    const ExtractOutcome outcome = extractArchive(sandbox, archive.data(), archive.size());
    ASSERT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    EXPECT_NE(outcome.output.find(c.expected), std::string::npos) << outcome.output;
    EXPECT_TRUE(outcome.onlyInside);
  }
}

// A planted entry under a dictionary's name (or under that name in other
// case) is never taken for the dictionary: the extraction fails the file and
// nothing of what the entry points to is read, though the target is a
// dictionary that would restore it. A planted regular file larger than a
// dictionary may be is refused before anything is read or allocated for it.
TEST(DictionaryNames, PlantedEntriesAreNotDictionaries) {
  Sandbox sandbox;
  test::TempDir outside;
  const std::string secret = outside.file("secret.dic");
  fs::copy_file(sandbox.dictionaryDirectory() + kEmbeddedDictionaryFileName, secret);
  ::chmod(secret.c_str(), 0600);
  const fs::file_time_type secretTime = fs::last_write_time(secret);
  const std::string notOpened = "3\tt: Can't open dictionary ./temp_VELD_dictk.dic\nfailed     \n";
  const std::string tooLarge =
      "3\tt: Dictionary ./temp_VELD_dictk.dic is too large (over 67108864 bytes or "
      "4194304 lines)\nfailed     \n";
  struct Case {
    const char* name;
    const char* planted;  // in the work directory
    std::function<void(const std::string& path)> plant;
    const std::string& expected;
  } const cases[] = {
      {"symbolic link to a file", "temp_VELD_dictk.dic",
       [&](const std::string& path) { fs::create_symlink(secret, path); }, notOpened},
      {"symbolic link to a file, other case", "TEMP_VELD_DICTK.DIC",
       [&](const std::string& path) { fs::create_symlink(secret, path); }, notOpened},
      {"symbolic link to a directory", "temp_VELD_dictk.dic",
       [&](const std::string& path) { fs::create_symlink(outside.path(), path); }, notOpened},
      {"FIFO", "temp_VELD_dictk.dic", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); },
       notOpened},
      {"FIFO, other case", "Temp_VELD_dictK.dic",
       [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); }, notOpened},
      {"directory", "temp_VELD_dictk.dic", [](const std::string& path) { fs::create_directory(path); }, notOpened},
      {"sparse file of 1 GiB", "temp_VELD_dictk.dic",
       [](const std::string& path) {
         test::writeFile(path, std::string("1\n"));
         ASSERT_EQ(::truncate(path.c_str(), 1LL << 30), 0);
       },
       tooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> archive = archiveNaming("d", "k");
    const ExtractOutcome outcome = extractArchive(sandbox, archive.data(), archive.size(), {},
                                                  [&](const std::string& work) { c.plant(work + "/" + c.planted); });
    ASSERT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.output.find(c.expected), std::string::npos) << outcome.output;
    EXPECT_TRUE(outcome.onlyInside);
  }
  EXPECT_EQ(fs::last_write_time(secret), secretTime);
  EXPECT_EQ(fs::file_size(secret), fs::file_size(sandbox.dictionaryDirectory() + kEmbeddedDictionaryFileName));
}

// A dictionary that the archive itself extracts is found by a later file that
// names it in other case, although an earlier lookup listed the directory
// before the dictionary was there.
TEST(DictionaryNames, ADictionaryExtractedByTheRunIsFound) {
  Sandbox sandbox;
  const std::string dictionary = "1\n\n\n\n\n\n\n\n\n\n\n\n\nabc\nxyz\n";
  const std::vector<std::uint8_t> missing = wrtStream("zz", "abc");
  const std::vector<std::uint8_t> found = wrtStream("q", "\x80");  // the dictionary's first word
  const std::string text =
      "lomix -0\r\n3\tm\n" + std::to_string(dictionary.size()) + "\tTEMP_VELD_DICTQ.DIC\r\n3\tt\r\n";
  // Kind bytes and data: m (WRT), the dictionary (kind 0), t (WRT).
  const std::string stream = "\x04" + std::string(missing.begin(), missing.end()) + std::string(1, '\0') + dictionary +
                             "\x04" + std::string(found.begin(), found.end());
  const std::vector<std::uint8_t> archive =
      buildArchive(text, std::vector<std::uint8_t>(stream.begin(), stream.end()), 0);
  const ExtractOutcome outcome = extractArchive(sandbox, archive.data(), archive.size());
  ASSERT_TRUE(outcome.ran);
  EXPECT_NE(outcome.output.find("3\tm: Can't open dictionary ./temp_VELD_dictzz.dic\n"), std::string::npos)
      << outcome.output;
  EXPECT_NE(outcome.output.find("3\tt: extracted"), std::string::npos) << outcome.output;
}

TEST(DictionaryNames, OnlyRegularFilesOpen) {
  test::TempDir dir;
  test::writeFile(dir.file("temp_VELD_dict1.dic"), std::string("1\n"));
  ASSERT_EQ(mkdir(dir.file("temp_VELD_dictd.dic").c_str(), 0777), 0);
  ASSERT_EQ(mkfifo(dir.file("temp_VELD_dictf.dic").c_str(), 0666), 0);
  struct Case {
    const char* name;
    std::string path;
    bool opens;
  } const cases[] = {
      {"regular file", dir.file("temp_VELD_dict1.dic"), true},
      {"other case", dir.file("TEMP_veld_DICT1.dic"), true},
      {"directory", dir.file("temp_VELD_dictd.dic"), false},
      {"directory, other case", dir.file("TEMP_VELD_DICTD.DIC"), false},
      {"FIFO without a writer", dir.file("temp_VELD_dictf.dic"), false},
      {"name with a NUL", dir.file("temp_VELD_dict1.dic") + std::string(1, '\0') + "x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE* file = openDictionaryFile(c.path);
    EXPECT_EQ(file != nullptr, c.opens);
    if (file) std::fclose(file);
  }
}

}  // namespace
}  // namespace lomix::robustness
