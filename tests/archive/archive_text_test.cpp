// The archive's text part: the line reader, header and list lines, sizes,
// the running total and the order key.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_container.h"
#include "archive/line_reader.h"

namespace lomix {
namespace {

// All lines readLine returns from `input`, and "<none>" for the final none.
std::vector<std::string> readAllLines(const std::string& input) {
  // tmpfile opens in binary mode, so carriage returns and byte 26 reach readLine unchanged. The
  // rewind is also what permits reading after writing on the same stream.
  std::FILE* f = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), f);
  std::rewind(f);
  std::vector<std::string> lines;
  while (std::optional<std::string> line = readLine(f)) lines.push_back(*line);
  // The loop ends only on none, so every expected list closes with this mark, and an empty line
  // stays distinct from no line.
  lines.push_back("<none>");
  std::fclose(f);
  return lines;
}

// Text counts as a line only once its LF arrives: in "one\ntw\x1ao" the pending "tw" is lost when
// 26 ends the input. The NUL case passes its length explicitly, since the string would otherwise
// be cut at the NUL before reaching the file.
TEST(ReadLine, LineEndsCarriageReturnsAndEndOfInput) {
  const struct {
    const char* label;
    std::string input;
    std::vector<std::string> lines;
  } cases[] = {
      {"LF ends lines", "a\nbc\n", {"a", "bc", "<none>"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b", "<none>"}},
      {"CR anywhere is dropped", "a\rb\r\r\n\r\n", {"ab", "", "<none>"}},
      {"lone CR never ends a line", "a\rb", {"<none>"}},
      {"last line without LF is lost", "one\ntwo", {"one", "<none>"}},
      {"26 ends the input", "one\ntw\x1ao\nthree\n", {"one", "<none>"}},
      {"26 right after LF", "x\n\x1ay\n", {"x", "<none>"}},
      {"empty input", "", {"<none>"}},
      {"empty lines", "\n\n", {"", "", "<none>"}},
      {"NUL ends the C string", std::string("ab\0cd\n", 6), {"ab", "<none>"}},
  };
  for (const auto& c : cases) EXPECT_EQ(readAllLines(c.input), c.lines) << c.label;
}

// The limit counts kept characters, so carriage returns are free, but the 512th character is
// consumed and lost. 1024 characters split as 511 + 1 dropped + 511 + 1 dropped, and the LF then
// stands alone as an empty line; with 1023 the LF ends the second line instead.
TEST(ReadLine, LongLinesSplitAfter511Characters) {
  const std::string a511(511, 'a');
  const struct {
    const char* label;
    std::string input;
    std::vector<std::string> lines;
  } cases[] = {
      {"511 fit", a511 + "\n", {a511, "<none>"}},
      {"the 512th is dropped and ends the line", a511 + "XY\n", {a511, "Y", "<none>"}},
      {"a CR after 511 does not count", a511 + "\r\n", {a511, "<none>"}},
      {"CRs inside do not count", std::string(100, '\r') + a511 + "\n", {a511, "<none>"}},
      {"LF after 511 ends normally", a511 + "\nb\n", {a511, "b", "<none>"}},
      {"26 after 511 gives none", a511 + "\x1a", {"<none>"}},
      {"end after 511 gives none", a511, {"<none>"}},
      {"1023 characters: 511, one dropped, 511",
       std::string(1023, 'b') + "\n",
       {std::string(511, 'b'), std::string(511, 'b'), "<none>"}},
      {"1024 characters leave an empty third line",
       std::string(1024, 'b') + "\n",
       {std::string(511, 'b'), std::string(511, 'b'), "", "<none>"}},
  };
  for (const auto& c : cases) EXPECT_EQ(readAllLines(c.input), c.lines) << c.label;
}

// The level comes from the last character of the line, not from the one after the dash: "lomix -3
// extra1" gives 1. A last character that is no digit gives 4, as in "lomix -".
TEST(HeaderLine, FormatPrefixAndLevel) {
  EXPECT_EQ(headerLine('0'), "lomix -0\r\n");
  EXPECT_EQ(headerLine('9'), "lomix -9\r\n");
  const struct {
    const char* line;
    bool lomix;
    int level;
  } cases[] = {
      {"lomix -0", true, 0}, {"lomix -9", true, 9},  {"lomix -", true, 4},
      {"lomix -x", true, 4}, {"lomix -55", true, 5}, {"lomix -3 extra1", true, 1},
      {"lomix-0", false, 0}, {"Lomix -0", false, 0}, {"lomi", false, 4},
      {"", false, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isLomixHeader(c.line), c.lomix) << c.line;
    // Rows whose header is rejected carry a level only to fill the field; it is not compared.
    if (c.lomix) {
      EXPECT_EQ(levelFromHeader(c.line), c.level) << c.line;
    }
  }
}

// A TAB inside a name is written as it is. That is unambiguous because reading splits at the first
// TAB, the one after the size.
TEST(ListLine, WrittenAsSizeTabNameCrLf) {
  EXPECT_EQ(listLine(0, "a"), "0\ta\r\n");
  EXPECT_EQ(listLine(2147483647, "dir/b c"), "2147483647\tdir/b c\r\n");
  EXPECT_EQ(listLine(12, "with\ttab"), "12\twith\ttab\r\n");
}

// Size and name are found independently: the number may stop early, as in "12abc", while the name
// still starts after the first TAB. Sizes beyond 32 bits must clamp even where long has 64 bits,
// and the twenty-digit row overflows 64 bits as well.
TEST(ListLine, ReadBackLikeA32BitStrtol) {
  const struct {
    const char* line;
    std::int32_t size;
    const char* name;
  } cases[] = {
      {"123\tname", 123, "name"},
      {"0\tx", 0, "x"},
      {"  42\tx", 42, "x"},
      {"+7\tx", 7, "x"},
      {"-1\tError: over 2 GB", -1, "Error: over 2 GB"},
      {"-0\tx", 0, "x"},
      {"12abc\tx", 12, "x"},
      {"abc\tx", 0, "x"},
      {"\tname", 0, "name"},  // the TAB is skipped as white space: no digits
      {"5", 5, ""},           // no TAB: empty name
      {"", 0, ""},
      {"5\ta\tb", 5, "a\tb"},  // the name runs from the first TAB
      {"2147483647\tx", 2147483647, "x"},
      {"2147483648\tx", 2147483647, "x"},  // saturates
      {"99999999999999999999\tx", 2147483647, "x"},
      {"-2147483648\tx", INT32_MIN, "x"},
      {"-2147483649\tx", INT32_MIN, "x"},
      {"- 5\tx", 0, "x"},
  };
  for (const auto& c : cases) {
    const ListEntry e = parseListLine(c.line);
    EXPECT_EQ(e.size, c.size) << c.line;
    EXPECT_EQ(e.name, c.name) << c.line;
  }
}

// The bound matches readLine, which keeps 511 characters and would drop the 512th. The four bytes
// are those it does not return: LF ends the line, CR is dropped, 26 ends the input and NUL cuts
// the string.
TEST(ListLine, OnlyLinesThatReadBackWholeAreStored) {
  EXPECT_TRUE(listLineReadsBack("12\tname"));
  EXPECT_TRUE(listLineReadsBack(std::string(511, 'x')));
  EXPECT_FALSE(listLineReadsBack(std::string(512, 'x')));
  for (const char bad : {'\n', '\r', '\x1a', '\0'}) {
    // Appending the byte as a char keeps the NUL inside the string, and the label prints its
    // number because none of the four is printable.
    EXPECT_FALSE(listLineReadsBack(std::string("1\ta") + bad + "b")) << int(bad);
  }
}

// Signed overflow is undefined in C++, so the wrap cannot come from a plain int addition.
// 2000000000 twice is 4000000000, and less 2^32 that is -294967296.
TEST(RunningTotal, WrapsIn32Bits) {
  EXPECT_EQ(addWrapping(1, 2), 3);
  EXPECT_EQ(addWrapping(INT32_MAX, 1), INT32_MIN);
  EXPECT_EQ(addWrapping(2000000000, 2000000000), -294967296);
  EXPECT_EQ(addWrapping(-1, -1), -2);
  EXPECT_EQ(addWrapping(INT32_MIN, -1), INT32_MAX);
}

}  // namespace
}  // namespace lomix
