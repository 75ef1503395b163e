// The public interface's own promises: bad arguments come back as a status
// (never a crash), stream coding round trips, listing reads the text part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lomix/lomix.h"
#include "support/test_support.h"

namespace lomix {
namespace {

TEST(PublicInterface, BadArgumentsAreStatuses) {
  std::vector<std::uint8_t> out;
  const std::uint8_t byte = 'x';
  // The calls run while this array is initialised, in order and before the first check. A null
  // input is refused here with size 1, while size 0 is accepted further down.
  const struct {
    const char* label;
    Status status;
  } cases[] = {
      {"encode: no output", encodeStream(&byte, 1, 1, nullptr)},
      {"encode: no input but a size", encodeStream(nullptr, 1, 1, &out)},
      {"encode: level 10", encodeStream(&byte, 1, 10, &out)},
      {"encode: level -1", encodeStream(&byte, 1, -1, &out)},
      {"decode: no output", decodeStream(&byte, 1, 1, 1, nullptr)},
      {"decode: level 10", decodeStream(&byte, 1, 1, 10, &out)},
      {"list: no listing", listArchive("a.lmx", nullptr)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.status, Status::BadArgument) << c.label;
  Options options;
  options.level = 10;
  EXPECT_EQ(createArchive("never.lmx", {}, options), Status::BadArgument);
}

TEST(PublicInterface, StreamsRoundTripAtLevelsZeroAndOne) {
  const std::string text = "one stream, one stream, one stream of bytes";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  for (int level : {0, 1}) {
    std::vector<std::uint8_t> coded, decoded;
    ASSERT_EQ(encodeStream(bytes, text.size(), level, &coded), Status::Ok);
    // The third argument is the decoded length, which the caller has to know: the coded size alone
    // is not enough to call the decoder.
    ASSERT_EQ(decodeStream(coded.data(), coded.size(), text.size(), level, &decoded), Status::Ok);
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), text) << level;
  }
  std::vector<std::uint8_t> empty;
  ASSERT_EQ(encodeStream(nullptr, 0, 1, &empty), Status::Ok);
  // The braces make a vector with one element of value 0; parentheses would make an empty one.
  EXPECT_EQ(empty, std::vector<std::uint8_t>{0});  // the flush byte alone
}

TEST(PublicInterface, ListingReadsHeaderAndList) {
  test::TempDir dir;
  // The list promises twelve bytes for docs/a.txt but the file ends at byte 26, so the listing has
  // to succeed from the text part alone.
  test::writeFile(dir.file("a.lmx"), std::string("lomix -6\r\n12\tdocs/a.txt\r\n0\tempty\r\n\x1a"));
  test::writeFile(dir.file("other"), std::string("PK\x03\x04"));
  ArchiveListing listing;
  ASSERT_EQ(listArchive(dir.file("a.lmx"), &listing), Status::Ok);
  EXPECT_EQ(listing.level, 6);
  ASSERT_EQ(listing.files.size(), 2u);
  EXPECT_EQ(listing.files[0].name, "docs/a.txt");
  EXPECT_EQ(listing.files[0].size, 12);
  EXPECT_EQ(listing.files[1].name, "empty");
  EXPECT_EQ(listArchive(dir.file("other"), &listing), Status::NotLomixArchive);
  EXPECT_EQ(listArchive(dir.file("missing"), &listing), Status::ArchiveNotOpened);
}

TEST(PublicInterface, ListingTellsKindsFromTheChecksumTrailer) {
  test::TempDir dir;
  test::ScopedWorkingDirectory cwd(dir.path());
  test::writeFile("en.txt", test::readFile(test::testDataPath("kind/en.txt")));
  test::writeFile("mz.bin", std::string("MZ\x90\x00 binary"));
  for (bool checksums : {true, false}) {
    Options options;
    options.level = 0;
    options.writeChecksums = checksums;
    const std::string name = checksums ? "with.lmx" : "without.lmx";
    ASSERT_EQ(createArchive(name, {"en.txt", "mz.bin"}, options), Status::Ok);
    ArchiveListing listing;
    ASSERT_EQ(listArchive(name, &listing), Status::Ok);
    EXPECT_EQ(listing.checksums, checksums);
    ASSERT_EQ(listing.files.size(), 2u);
    // Entries are matched by name and not by position, so the check does not depend on the order
    // in the archive.
    for (const ListedFile& f : listing.files) {
      const int kind = f.name == "en.txt" ? 4 : 2;
      // Without the trailer the listing cannot tell a kind and reports -1 for both files; with it
      // the text is 4 and the executable 2.
      EXPECT_EQ(f.kind, checksums ? kind : -1) << f.name << " " << name;
    }
  }
}

TEST(PublicInterface, EveryStatusHasText) {
  // Walks the integer values from Ok to BadArgument, so a status whose value lies outside that
  // range is not checked here.
  for (int s = static_cast<int>(Status::Ok); s <= static_cast<int>(Status::BadArgument); ++s) {
    EXPECT_STRNE(statusText(static_cast<Status>(s)), "unknown status") << s;
  }
}

}  // namespace
}  // namespace lomix
