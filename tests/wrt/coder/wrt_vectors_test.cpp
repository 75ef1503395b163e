// The reference archives of the WRT transform: level-0 archives whose stream
// bytes show every WRT stream as written. Each is rebuilt from the same files
// and dictionaries, compared byte for byte, then extracted elsewhere.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "wrt/coder/wrt_archive_runs.h"

namespace lomix::test {
namespace {

// Names are split at white space, so a name can't contain a blank. The order matters as well as
// the set, because the archives are compared byte for byte.
std::vector<std::string> vectorOrder() {
  const std::vector<std::uint8_t> bytes = readFile(vectorPath("wrt/ORDER"));
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::vector<std::string> names;
  for (std::string name; in >> name;) names.push_back(name);
  return names;
}

struct VectorCase {
  std::string archive;     // under vectors/wrt/out/
  std::string dictionary;  // dict-en or dict-multi
  bool allFiles;           // all of ORDER, or the one file named by the archive
};

// Test names may hold only letters, digits and underscores, so "en-single/a.txt.lmx" becomes
// "en_single_a_txt_lmx". Two archives that differ only in punctuation would collide.
std::string caseName(const testing::TestParamInfo<VectorCase>& info) {
  std::string name = info.param.archive;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// Runs while the tests are being registered, so ORDER must be readable before any test body
// starts.
std::vector<VectorCase> vectorCases() {
  std::vector<VectorCase> cases = {{"en.lmx", "dict-en", true}, {"multi.lmx", "dict-multi", true}};
  for (const std::string& name : vectorOrder()) cases.push_back({"en-single/" + name + ".lmx", "dict-en", false});
  return cases;
}

class WrtVectorTest : public testing::TestWithParam<VectorCase> {};

TEST_P(WrtVectorTest, CreatesTheReferenceArchiveAndRestoresItsFiles) {
  const VectorCase& c = GetParam();
  std::vector<std::string> names = vectorOrder();
  if (!c.allFiles) {
    const std::string file = c.archive.substr(c.archive.find('/') + 1);
    // Drops the four characters of ".lmx": "en-single/a.txt.lmx" leaves "a.txt", the input's own
    // name.
    names = {file.substr(0, file.size() - 4)};
  }
  TempDir source;
  const std::string dictionaries = source.file("dict");
  copyDirectoryFiles(vectorPath("wrt/" + c.dictionary), dictionaries);
  for (const std::string& name : names) writeFile(source.file(name), readFile(vectorPath("wrt/in/" + name)));

  const ArchiveRun create = runArchiveIn(source.path(), "a.lmx", names, '0', dictionaries);
  ASSERT_EQ(create.exitCode, 0) << create.out;
  const std::vector<std::uint8_t> expected = readFile(vectorPath("wrt/out/" + c.archive));
  const std::vector<std::uint8_t> actual = readFile(source.file("a.lmx"));
  // Finds the first differing offset for the message only. If one archive is a prefix of the
  // other, this is the shorter one's size.
  std::size_t first = 0;
  while (first < expected.size() && first < actual.size() && expected[first] == actual[first]) ++first;
  ASSERT_TRUE(actual == expected) << "sizes " << actual.size() << " vs " << expected.size() << ", first difference at "
                                  << first << "\n"
                                  << create.out;

  // A fresh directory holds nothing but the archive, so a file found there afterwards must come
  // from the extraction. The dictionaries are still read from the source directory.
  TempDir target;
  writeFile(target.file("a.lmx"), actual);
  const ArchiveRun extract = runArchiveIn(target.path(), "a.lmx", {}, '0', dictionaries);
  ASSERT_EQ(extract.exitCode, 0) << extract.out;
  for (const std::string& name : names) EXPECT_TRUE(readFile(target.file(name)) == readFile(source.file(name))) << name;
}

INSTANTIATE_TEST_SUITE_P(Vectors, WrtVectorTest, testing::ValuesIn(vectorCases()), caseName);

}  // namespace
}  // namespace lomix::test
