// Dictionary names taken from damaged or hand-made input: only regular files
// of the dictionary directory are opened as dictionaries.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "robustness/robustness_harness.h"
#include "support/test_support.h"
#include "wrt/dictionary/dictionary_loader.h"

namespace lomix::robustness {
namespace {

// A WRT stream with the dictionary fields of charset 0, no short dictionary
// and the main suffix `suffix`, around `body`.
std::vector<std::uint8_t> wrtStream(const std::string& suffix, const std::string& body) {
  std::vector<std::uint8_t> stream = {0, 0, 0, 0, 0x5B, 0x20, 0, 0, static_cast<std::uint8_t>(suffix.size())};
  stream.insert(stream.end(), suffix.begin(), suffix.end());
  stream.insert(stream.end(), body.begin(), body.end());
  stream.insert(stream.end(), 4, 0);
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
    std::string expected;   // in the output
    int exitCode;
  } const cases[] = {
      {"the embedded dictionary", "d", "1", "3\tt: extracted  \n", 0},
      // Opening a directory used to report a size of 2^63 - 1 and end the run
      // on the word store's length.
      {"a directory", "temp_VELD_dictq.dic", "q",
       "3\tt: Can't open dictionary ./temp_VELD_dictq.dic\nfailed     \n", 1},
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
