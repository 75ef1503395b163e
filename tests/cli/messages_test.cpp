// The message table: each notice and file result in the words the program
// prints.
#include "cli/messages.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace lomix::cli {
namespace {

// What a to d mean depends on the code: SecondCharsetMismatch prints a and b as line numbers,
// TextCoded prints a as a size. The error field is not set here, so a SystemError notice needs it
// added afterwards.
Notice notice(NoticeCode code, const std::string& name, std::int64_t a = 0, std::int64_t b = 0, std::int64_t c = 0,
              std::int64_t d = 0) {
  Notice n;
  n.code = code;
  n.name = name;
  n.a = a;
  n.b = b;
  n.c = c;
  n.d = d;
  return n;
}

TEST(Messages, NoticeTextsAndStreams) {
  Notice missing = notice(NoticeCode::SystemError, "some/name");
  // The system's text for this number becomes the end of the message.
  missing.error = ENOENT;
  const struct {
    Notice notice;
    std::string text;
    bool toStandardError;
  } cases[] = {
      {missing, "some/name: No such file or directory\n", true},
      {notice(NoticeCode::NotLomixArchive, "a.lmx"), "a.lmx: not a lomix file\n", true},
      {notice(NoticeCode::ArchiveIncomplete, "a.lmx"), "Archive a.lmx is incomplete\n", true},
      {notice(NoticeCode::SizeLimit, ""), "File sizes must total less than 2 gigabytes\n", true},
      {notice(NoticeCode::NameOutside, "../x"), "../x: name leads outside the current directory, not extracted\n",
       true},
      {notice(NoticeCode::DictionaryNotOpened, "./temp_VELD_dict2.dic"),
       "Can't open dictionary ./temp_VELD_dict2.dic\n", false},
      {notice(NoticeCode::SecondCharsetMismatch, "d", 4, 5),
       "Bad the second charset in d (the 4th and the 5th line length are different)\n", false},
      {notice(NoticeCode::WrtCorrupted, ""), "File is corrupted!\n", false},
      {notice(NoticeCode::VerifyMismatch, "", 4, 1, 98, 99), "(stored without text coding: byte 1 did not restore) ",
       false},
      {notice(NoticeCode::VerifyLength, "", 4, 0, 13),
       "(stored without text coding: not all of the coded text was used) ", false},
      {notice(NoticeCode::TextCoded, "", 24056), "-> 24056 (text) ", false},
  };
  for (const auto& c : cases) {
    // Not every number is printed: VerifyMismatch gets 4, 1, 98 and 99 but shows only the 1, and
    // VerifyLength shows none.
    EXPECT_EQ(noticeText(c.notice), c.text);
    // The stream is chosen from the code alone, whatever the name and numbers are.
    EXPECT_EQ(noticeGoesToStandardError(c.notice.code), c.toStandardError) << c.text;
  }
}

TEST(Messages, FileLinesAndStatistics) {
  FileReport stored;
  stored.outcome = FileOutcome::Stored;
  stored.codedBytes = 12;
  FileReport differs;
  differs.outcome = FileOutcome::Differs;
  differs.differAt = 2;
  // -1 stands for no byte: the file ended before offset 2. With a real byte, 100 below, the same
  // report prints both values instead.
  differs.fileByte = -1;
  differs.archiveByte = 99;
  EXPECT_EQ(fileBeginText("t.txt", 40000), "40000\tt.txt: ");
  EXPECT_EQ(fileEndText(stored), " ->   12   \n");
  EXPECT_EQ(fileEndText(differs), "file is shorter\n");
  differs.fileByte = 100;
  EXPECT_EQ(fileEndText(differs), "differ at 2: file=100 archive=99\n");
  Summary s;
  s.inputBytes = 60000;
  s.archiveBytes = 16737;
  s.milliseconds = 150;
  s.memoryPeak = 41953 * 1024;
  // 16737 * 8 / 60000 gives 2.2316 bits per character, and 60000 bytes in 0.15 s give 400 KB/sec,
  // with 1000 bytes to the KB. Memory is divided by 1024.
  EXPECT_EQ(summaryText(s, false), "60000 -> 16737 (2.2316 bpc) in 0.15 sec (400.000 KB/sec), 41953 Kb");
  // The flag swaps only the two sizes; the ratio and the speed still rest on inputBytes.
  EXPECT_EQ(summaryText(s, true), "16737 -> 60000 (2.2316 bpc) in 0.15 sec (400.000 KB/sec), 41953 Kb");
  // No speed can be worked out from a time of zero, so everything after the sizes is dropped.
  s.milliseconds = 0;
  EXPECT_EQ(summaryText(s, false), "60000 -> 16737");
}

}  // namespace
}  // namespace lomix::cli
