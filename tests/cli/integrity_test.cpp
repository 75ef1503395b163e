// Checksums after the coded stream, run against the built program: archives
// with the trailer restore exactly what the same archives without it
// restore, and damaged copies are never reported extracted or good.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/archive_run.h"
#include "lomix/lomix.h"
#include "support/test_support.h"
#include "wrt/dictionary/embedded_dictionary.h"

namespace lomix {
namespace {

namespace fs = std::filesystem;
using test::CommandResult;
using test::readFile;
using test::runCommand;
using test::TempDir;
using test::writeFile;
using Bytes = std::vector<std::uint8_t>;

std::string lomix(const std::string& arguments) { return "'" + test::lomixBinary() + "' " + arguments; }

const std::vector<std::string> kNames = {"a.txt", "b.bin", "z0", "z1", "z2"};

// Small files: English text (WRT), binary bytes, and files of 0, 1 and 2 bytes.
void writeSources(const TempDir& dir) {
  std::string text;
  for (int i = 0; i < 40; ++i) {
    text += "The quick brown fox jumps over the lazy dog, line " + std::to_string(i) + ".\n";
  }
  writeFile(dir.file("a.txt"), text);
  Bytes binary;
  for (int i = 0; i < 1500; ++i) binary.push_back(static_cast<std::uint8_t>((i * 7919) >> 3));
  writeFile(dir.file("b.bin"), binary);
  writeFile(dir.file("z0"), std::string());
  writeFile(dir.file("z1"), std::string("x"));
  writeFile(dir.file("z2"), std::string("\xFF\x00", 2));
}

std::string names() {
  std::string all;
  for (const std::string& n : kNames) all += " " + n;
  return all;
}

// Every stored file restored in `out` equals its source in `source`.
void expectRestored(const TempDir& source, const std::string& out) {
  for (const std::string& n : kNames) {
    ASSERT_TRUE(fs::exists(out + "/" + n)) << n;
    EXPECT_EQ(readFile(out + "/" + n), readFile(source.file(n))) << n;
  }
}

Bytes slice(const Bytes& b, std::size_t from, std::size_t to) {
  return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to));
}

TEST(Trailer, OlderDecodersSeeNothingNewAtEveryLevel) {
  TempDir source;
  writeSources(source);
  for (int level = 0; level <= 9; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const std::string l = std::to_string(level);
    ASSERT_EQ(runCommand(lomix("-" + l + " t" + l + ".lmx" + names()), source.path()).exitCode, 0);
    ASSERT_EQ(runCommand(lomix("--no-checksums -" + l + " p" + l + ".lmx" + names()), source.path()).exitCode, 0);
    const Bytes with = readFile(source.file("t" + l + ".lmx"));
    const Bytes without = readFile(source.file("p" + l + ".lmx"));
    // The coded bytes before the trailer are the archive without it, then
    // the guard bytes of 255 a decoder may read, then the opening magic.
    const std::size_t guard = level > 0 ? 3 : 0;
    ASSERT_GT(with.size(), without.size() + guard + 4);
    EXPECT_EQ(slice(with, 0, without.size()), without);
    EXPECT_EQ(slice(with, without.size(), without.size() + guard), Bytes(guard, 0xFF));
    EXPECT_EQ(std::string(with.begin() + static_cast<long>(without.size() + guard),
                          with.begin() + static_cast<long>(without.size() + guard + 4)),
              "LXTR");
    EXPECT_EQ(std::string(with.end() - 4, with.end()), "LXND");

    // Extracted with checking (this program), without checking (as a
    // decoder that knows no trailer reads it: to the end of the file), and
    // the archive without trailer: the same files.
    TempDir checked, ignoring, old;
    const CommandResult r = runCommand(lomix("'" + source.file("t" + l + ".lmx") + "'"), checked.path());
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    expectRestored(source, checked.path());
    {
      test::ScopedWorkingDirectory cwd(ignoring.path());
      Options options;
      options.verifyChecksums = false;
      EXPECT_EQ(extractArchive(source.file("t" + l + ".lmx"), options), Status::Ok);
    }
    expectRestored(source, ignoring.path());
    EXPECT_EQ(runCommand(lomix("'" + source.file("p" + l + ".lmx") + "'"), old.path()).exitCode, 0);
    expectRestored(source, old.path());
  }
}

TEST(Trailer, AttributesAreRestoredWithoutSpecialBits) {
  TempDir source, out;
  writeSources(source);
  ASSERT_EQ(::chmod(source.file("b.bin").c_str(), 04751), 0);
  ASSERT_EQ(runCommand("touch -m -d @1000000000 b.bin", source.path()).exitCode, 0);
  ASSERT_EQ(runCommand(lomix("-1 t.lmx" + names()), source.path()).exitCode, 0);
  ASSERT_EQ(runCommand(lomix("'" + source.file("t.lmx") + "'"), out.path()).exitCode, 0);
  struct stat info;
  ASSERT_EQ(::stat(out.file("b.bin").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0751u);
  EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
}

// A damaged copy of a good archive, tested (-t) and extracted.
struct DamageCase {
  const char* label;
  std::function<Bytes(const Bytes& good, const Bytes& other, std::size_t codedEnd)> damage;
  int testExit;          // lomix -t
  const char* testSays;  // in the output of -t
  int extractExit;
  bool filesAllGood;  // every file restores exactly
};

TEST(Trailer, DamagedCopiesAreNeverReportedGood) {
  TempDir source;
  writeSources(source);
  ASSERT_EQ(runCommand(lomix("-1 good.lmx" + names()), source.path()).exitCode, 0);
  ASSERT_EQ(runCommand(lomix("--no-checksums -1 plain.lmx" + names()), source.path()).exitCode, 0);
  writeFile(source.file("a.txt"), std::string("Another text of other words entirely.\n"));
  ASSERT_EQ(runCommand(lomix("-1 other.lmx" + names()), source.path()).exitCode, 0);
  TempDir originals;
  writeSources(originals);
  const Bytes good = readFile(source.file("good.lmx"));
  const Bytes other = readFile(source.file("other.lmx"));
  const std::size_t codedEnd = readFile(source.file("plain.lmx")).size();
  const std::size_t textEnd = [&] {
    std::size_t i = 0;
    while (good[i] != 26) ++i;
    return i + 1;
  }();

  const DamageCase cases[] = {
      {"intact", [](const Bytes& g, const Bytes&, std::size_t) { return g; }, 0,
       "5 files tested, all match their checksums", 0, true},
      {"byte flipped in the coded stream",
       [&](const Bytes& g, const Bytes&, std::size_t) {
         Bytes d = g;
         d[textEnd + (codedEnd - textEnd) / 3] ^= 0x10;
         return d;
       },
       1, "failed", 1, false},
      {"byte flipped in the trailer",
       [](const Bytes& g, const Bytes&, std::size_t end) {
         Bytes d = g;
         d[end + 3 + 30] ^= 0x01;
         return d;
       },
       1, "checksums after the coded stream are damaged", 1, true},
      {"trailer cut short", [](const Bytes& g, const Bytes&, std::size_t) { return slice(g, 0, g.size() - 6); }, 1,
       "the archive has no checksums to check", 0, true},
      {"trailer of another archive",
       [&](const Bytes& g, const Bytes& o, std::size_t end) {
         const std::size_t otherEnd = o.size() - (g.size() - end);
         Bytes d = slice(g, 0, end);
         const Bytes t = slice(o, otherEnd, o.size());
         d.insert(d.end(), t.begin(), t.end());
         return d;
       },
       1, "belong to another archive", 1, true},
      {"archive cut in the coded stream",
       [&](const Bytes& g, const Bytes&, std::size_t) { return slice(g, 0, textEnd + (codedEnd - textEnd) / 2); }, 1,
       "failed: archive is incomplete", 1, false},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir work;
    writeFile(work.file("x.lmx"), c.damage(good, other, codedEnd));
    const CommandResult tested = runCommand(lomix("-t x.lmx"), work.path());
    EXPECT_EQ(tested.exitCode, c.testExit) << tested.out << tested.err;
    EXPECT_NE((tested.out + tested.err).find(c.testSays), std::string::npos) << tested.out << tested.err;
    // -t writes nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(work.path()), fs::directory_iterator()), 1) << "only the archive";

    const CommandResult extracted = runCommand(lomix("x.lmx"), work.path());
    EXPECT_EQ(extracted.exitCode, c.extractExit) << extracted.out << extracted.err;
    for (const std::string& n : kNames) {
      const bool reported = extracted.out.find(n + ": extracted") != std::string::npos;
      const bool restoredExactly = fs::exists(work.file(n)) && readFile(work.file(n)) == readFile(originals.file(n));
      // A file on disk under its name is the file that was stored.
      if (fs::exists(work.file(n))) {
        EXPECT_TRUE(restoredExactly) << n << "\n" << extracted.out;
      }
      EXPECT_EQ(reported, fs::exists(work.file(n))) << n << "\n" << extracted.out;
      if (c.filesAllGood) {
        EXPECT_TRUE(restoredExactly) << n << "\n" << extracted.out;
      }
      const bool ok = tested.out.find(n + ": ok") != std::string::npos;
      if (!restoredExactly) {
        EXPECT_FALSE(ok) << n;
      }
    }
    // Comparing the restored files again: identical only where they are.
    const CommandResult compared = runCommand(lomix("x.lmx"), work.path());
    for (const std::string& n : kNames) {
      if (compared.out.find(n + ": identical") != std::string::npos) {
        EXPECT_EQ(readFile(work.file(n)), readFile(originals.file(n))) << n;
      }
    }
  }
}

TEST(Trailer, EmptyArchiveAndArchiveWithoutChecksums) {
  TempDir work;
  {
    // The program stores no empty archive; the run of the archive's own form does.
    std::FILE* noNames = std::tmpfile();
    std::fputs("\n", noNames);
    std::rewind(noNames);
    cli::RunOptions options;
    options.archive = work.file("e.lmx");
    options.levelChar = '2';
    options.nameSource = noNames;
    test::ScopedWorkingDirectory cwd(work.path());
    ::testing::internal::CaptureStdout();
    const int code = cli::runArchive(options);
    ::testing::internal::GetCapturedStdout();
    std::fclose(noNames);
    ASSERT_EQ(code, 0);
  }
  CommandResult r = runCommand(lomix("-t e.lmx"), work.path());
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("0 files tested"), std::string::npos) << r.out;

  writeSources(work);
  ASSERT_EQ(runCommand(lomix("--no-checksums -2 p.lmx" + names()), work.path()).exitCode, 0);
  r = runCommand(lomix("-t p.lmx"), work.path());
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find("z2: decoded"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("5 files decoded; the archive has no checksums to check"), std::string::npos) << r.out;
}

// A level-0 archive cut short: the short file fails instead of being padded
// with bytes 255, also without a trailer.
TEST(Trailer, ACutLevel0ArchiveFailsTheShortFile) {
  TempDir source, out;
  writeSources(source);
  ASSERT_EQ(runCommand(lomix("--no-checksums -0 one.lmx b.bin"), source.path()).exitCode, 0);
  const Bytes whole = readFile(source.file("one.lmx"));
  writeFile(out.file("cut.lmx"), slice(whole, 0, whole.size() - 10));
  const CommandResult r = runCommand(lomix("cut.lmx"), out.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("b.bin: failed: archive is incomplete\n"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(out.file("b.bin")));
}

// Before a WRT file is decoded, the dictionary found is checked against the
// fingerprint of the one it was made with (a file of the built-in
// dictionary's name comes before the program's own copy).
TEST(Trailer, ADictionaryWithOneByteChangedFailsItsFiles) {
  TempDir source, dictionaries, out;
  writeSources(source);
  ASSERT_EQ(runCommand(lomix("-1 t.lmx" + names()), source.path()).exitCode, 0);
  Bytes dictionary(kEmbeddedDictionary, kEmbeddedDictionary + kEmbeddedDictionarySize);
  dictionary[dictionary.size() / 2] ^= 0x01;
  writeFile(dictionaries.file("temp_VELD_dict1.dic"), dictionary);

  cli::RunOptions options;
  options.archive = source.file("t.lmx");
  options.dictionaryDirectory = dictionaries.path();
  options.writeEmbeddedDictionary = false;
  test::ScopedWorkingDirectory cwd(out.path());
  ::testing::internal::CaptureStdout();
  const int code = cli::runArchive(options);
  const std::string said = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 1);
  EXPECT_NE(said.find("a.txt: failed: made with a different temp_veld_dict1.dic\n"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(out.file("a.txt")));
  EXPECT_NE(said.find("z2: extracted"), std::string::npos) << said;
  EXPECT_EQ(readFile(out.file("z2")), readFile(source.file("z2")));
}

}  // namespace
}  // namespace lomix
