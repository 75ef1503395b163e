// The damage test: real archives of a few KB of corpus files at levels 0, 2
// and 4, and a few hundred deterministic mutated copies of each (bit flips,
// overwritten bytes, truncations, damaged list lines and names, damaged WRT
// headers, kind bytes and bodies, flips in the coded stream). Each copy is
// extracted in a fresh directory, every other one over the original files:
// no crash, no sanitizer report, no hang, exit code 0 or 1, nothing written
// or changed outside the directory, existing files kept, and never more
// bytes restored than the list holds.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "robustness/archive_fixtures.h"
#include "robustness/robustness_harness.h"

namespace lomix::robustness {
namespace {

// Ends the test program when one extraction takes far longer than any may
// (generous: sanitizer builds on two busy cores are slow).
class Watchdog {
 public:
  Watchdog(const std::string& what, unsigned seconds) {
    std::snprintf(message_, sizeof message_, "damage test: no end after %u s: %s\n", seconds, what.c_str());
    std::signal(SIGALRM, [](int) {
      const ssize_t ignored = ::write(2, message_, std::strlen(message_));
      (void)ignored;
      std::abort();
    });
    ::alarm(seconds);
  }
  ~Watchdog() { ::alarm(0); }

 private:
  static char message_[512];
};
char Watchdog::message_[512];

struct Mutant {
  std::string what;
  std::vector<std::uint8_t> bytes;
};

// Deterministic choices (mt19937 is the same everywhere; the standard
// distributions are not, so plain remainders are used).
class Choices {
 public:
  explicit Choices(std::uint32_t seed) : random_(seed) {}
  std::size_t below(std::size_t n) { return n == 0 ? 0 : random_() % n; }
  std::uint8_t byte() { return static_cast<std::uint8_t>(random_()); }

 private:
  std::mt19937 random_;
};

// A level-0 archive, split into the parts the mutations aim at.
struct Layout {
  std::vector<std::uint8_t> archive;
  std::size_t stream = 0;          // first stream byte
  std::vector<std::size_t> lines;  // list line starts
  std::vector<StreamEntry> entries;
};

std::string lineText(const std::vector<std::uint8_t>& a, std::size_t start) {
  std::string text;
  for (std::size_t i = start; i < a.size() && a[i] != '\n'; ++i) text.push_back(static_cast<char>(a[i]));
  return text;
}

// Replaces list line `index` (without its LF) by `line`.
std::vector<std::uint8_t> withLine(const Layout& layout, std::size_t index, const std::string& line) {
  std::vector<std::uint8_t> a = layout.archive;
  const std::size_t start = layout.lines[index];
  const std::size_t length = lineText(a, start).size();
  a.erase(a.begin() + static_cast<std::ptrdiff_t>(start), a.begin() + static_cast<std::ptrdiff_t>(start + length));
  a.insert(a.begin() + static_cast<std::ptrdiff_t>(start), line.begin(), line.end());
  return a;
}

// Damage to the text part and the stream bytes of a level-0 archive.
std::vector<Mutant> levelZeroMutants(const Layout& layout, const std::string& root, Choices& choose, int count) {
  std::vector<Mutant> mutants;
  const std::vector<std::uint8_t>& a = layout.archive;
  auto add = [&](const std::string& what, std::vector<std::uint8_t> bytes) {
    mutants.push_back({what, std::move(bytes)});
  };

  // List lines: sizes, separators, names, order.
  const char* const sizes[] = {"0", "1", "4999", "2147483647", "-1", "99999999999", "+12", " 7", "x"};
  const std::string names[] = {
      "../escaped", root + "/escaped", "a/../../escaped", "temp_VELD_dict1.dic", "", "dir/", "new/dir/file",
      ".",          "x\x01y"};
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const std::string line = lineText(a, layout.lines[i]);
    const std::size_t tab = line.find('\t');
    for (const char* size : sizes)
      add("line " + std::to_string(i) + " size " + size, withLine(layout, i, size + line.substr(tab)));
    for (const std::string& name : names)
      add("line " + std::to_string(i) + " name " + name, withLine(layout, i, line.substr(0, tab + 1) + name + "\r"));
    add("line " + std::to_string(i) + " without TAB", withLine(layout, i, line.substr(0, tab) + line.substr(tab + 1)));
    std::vector<std::uint8_t> joined = a;
    joined.erase(joined.begin() + static_cast<std::ptrdiff_t>(layout.lines[i] + line.size()));
    add("line " + std::to_string(i) + " without LF", joined);
    add("line " + std::to_string(i) + " longer than the line buffer",
        withLine(layout, i, line.substr(0, tab + 1) + std::string(600, 'n') + "\r"));
  }
  if (layout.lines.size() >= 2) {
    std::vector<std::uint8_t> swapped = withLine(layout, 0, lineText(a, layout.lines[1]));
    Layout first = layout;
    first.archive = swapped;
    first.lines = listLineStarts(swapped);
    add("lines swapped", withLine(first, 1, lineText(a, layout.lines[0])));
    std::vector<std::uint8_t> twice = a;
    const std::string copy = lineText(a, layout.lines[0]) + "\n";
    twice.insert(twice.begin() + static_cast<std::ptrdiff_t>(layout.lines[0]), copy.begin(), copy.end());
    add("first line twice", twice);
  }
  {
    std::vector<std::uint8_t> early = a;
    early[layout.lines.back()] = 26;
    add("byte 26 in the list", early);
    std::vector<std::uint8_t> none = a;
    none[layout.stream - 1] = 'z';
    add("no byte 26", none);
  }
  for (const char* header : {"lomix -9", "lomix -x", "lomix  4", "Lomix -0", "lomix -"}) {
    std::vector<std::uint8_t> h = a;
    const std::string text = header;
    h.erase(h.begin(), h.begin() + 8);
    h.insert(h.begin(), text.begin(), text.end());
    add(std::string("header ") + header, h);
  }

  // Kind bytes and WRT headers, trailers and bodies.
  for (std::size_t e = 0; e < layout.entries.size(); ++e) {
    const StreamEntry& entry = layout.entries[e];
    const std::string tag = "entry " + std::to_string(e) + " ";
    for (int kind : {0, 2, 3, 4, 5, 255}) {
      if (kind == entry.kind) continue;
      std::vector<std::uint8_t> k = a;
      k[entry.kindOffset] = static_cast<std::uint8_t>(kind);
      add(tag + "kind " + std::to_string(kind), k);
    }
    if (entry.kind != 4) continue;
    const std::size_t s = entry.kindOffset + 1;  // the WRT data
    const std::uint32_t length = bigEndianAt(a, s);
    for (std::uint32_t l : {0u, 3u, 4u, 9u, length - 1, length + 1, length + 100, 4u * entry.listedSize + 1024,
                            4u * entry.listedSize + 1025, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
      std::vector<std::uint8_t> m = a;
      setBigEndianAt(m, s, l);
      add(tag + "stream length " + std::to_string(l), m);
    }
    const struct {
      std::size_t at;
      std::uint8_t value;
      const char* what;
    } fields[] = {
        {4, 0x00, "options none"},       {4, 0xFF, "options all"},
        {5, 0xFF, "options 2 all"},      {6, 6, "charset 6"},
        {6, 255, "charset 255"},         {6, 5, "charset 5"},
        {7, 1, "short suffix length 1"}, {7, 255, "short suffix length 255"},
        {8, 0, "no main suffix"},        {8, 200, "main suffix length 200"},
        {9, '/', "main suffix /"},       {9, '2', "main suffix 2"},
    };
    for (const auto& f : fields) {
      std::vector<std::uint8_t> m = a;
      m[s + f.at] = f.value;
      add(tag + f.what, m);
    }
    for (std::uint32_t t : {1u, 100u, 0xFFFFFFFFu}) {
      std::vector<std::uint8_t> m = a;
      setBigEndianAt(m, s + length - 4, t);
      add(tag + "trailer " + std::to_string(t), m);
    }
    for (int i = 0; i < 6; ++i) {  // body bytes: word codes past the loaded words, markers, escapes
      std::vector<std::uint8_t> m = a;
      const std::size_t body = s + 10, end = s + length - 4;
      if (end <= body) break;
      const std::size_t at = body + choose.below(end - body);
      static const std::uint8_t values[] = {0xFF, 0xF0, 0xC0, 12, 7, 6, 64, 8, 14, 0x80};
      m[at] = values[choose.below(sizeof values)];
      if (i % 2) m[end - 1] = 0xFF;  // a lead byte at the body's end
      add(tag + "body byte at " + std::to_string(at - s), m);
    }
  }

  // Fewer copies than aimed at damage: an even spread of them.
  if (static_cast<int>(mutants.size()) > count) {
    std::vector<Mutant> spread;
    for (int i = 0; i < count; ++i)
      spread.push_back(mutants[mutants.size() * static_cast<std::size_t>(i) / static_cast<std::size_t>(count)]);
    return spread;
  }

  // Random damage anywhere: bit flips, overwritten bytes, truncations.
  while (static_cast<int>(mutants.size()) < count) {
    std::vector<std::uint8_t> m = a;
    const std::size_t kind = choose.below(3);
    std::string what;
    if (kind == 0) {
      const std::size_t at = choose.below(m.size());
      const int bit = static_cast<int>(choose.below(8));
      m[at] = static_cast<std::uint8_t>(m[at] ^ (1u << bit));
      what = "bit " + std::to_string(bit) + " of byte " + std::to_string(at);
    } else if (kind == 1) {
      what = "bytes";
      for (std::size_t n = 1 + choose.below(4); n > 0; --n) {
        const std::size_t at = choose.below(m.size());
        m[at] = choose.byte();
        what += " " + std::to_string(at);
      }
    } else {
      m.resize(choose.below(m.size()));
      what = "cut to " + std::to_string(m.size());
    }
    add(what, m);
  }
  return mutants;
}

// Flips and cuts in the coded stream of an archive at level 1..9.
std::vector<Mutant> codedStreamMutants(const std::vector<std::uint8_t>& coded, Choices& choose, int count) {
  std::vector<Mutant> mutants;
  const std::size_t start = streamStart(coded);
  for (int i = 0; i < count; ++i) {
    std::vector<std::uint8_t> m = coded;
    std::string what;
    if (i % 4 == 3) {
      m.resize(start + choose.below(m.size() - start));
      what = "coded stream cut to " + std::to_string(m.size() - start);
    } else {
      const std::size_t at = start + choose.below(m.size() - start);
      const int bit = static_cast<int>(choose.below(8));
      m[at] = static_cast<std::uint8_t>(m[at] ^ (1u << bit));
      what = "coded bit " + std::to_string(bit) + " of byte " + std::to_string(at - start);
    }
    mutants.push_back({what, m});
  }
  return mutants;
}

struct LevelCase {
  int level;
  int levelZeroCopies;  // damaged as stream bytes, then coded at the level
  int codedCopies;      // damaged in the coded stream
};

void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << "level " << c.level << ", " << c.levelZeroCopies << " + " << c.codedCopies << " copies";
}

class DamageTest : public testing::TestWithParam<LevelCase> {};

TEST_P(DamageTest, DamagedCopiesFailCleanly) {
  const LevelCase& c = GetParam();
  Sandbox sandbox;
  // Two texts (WRT), the start of an executable (kind 2) and of a binary.
  std::vector<ExistingFile> small;
  const struct {
    const char* path;
    std::size_t bytes;
  } sources[] = {{"classic/calgary/paper1", 1000},
                 {"classic/canterbury/fields.c", 600},
                 {"bin/msvcrt.dll", 300},
                 {"bin/busybox", 200}};
  for (const auto& source : sources) small.push_back(corpusFiles({source.path}, source.bytes)[0]);

  Layout layout;
  layout.archive = createArchive(sandbox, small, '0');
  layout.stream = streamStart(layout.archive);
  layout.lines = listLineStarts(layout.archive);
  layout.entries = levelZeroEntries(layout.archive);
  ASSERT_EQ(layout.entries.size(), 4u);

  Choices choose(0x10A1u + static_cast<std::uint32_t>(c.level));
  std::vector<Mutant> mutants = levelZeroMutants(layout, sandbox.root(), choose, c.levelZeroCopies);
  if (c.level > 0) {
    for (Mutant& m : mutants) {
      // Text part damage stays as it is; the stream bytes are coded at the
      // level (a copy whose text part no longer parses is kept raw).
      try {
        m.bytes = recodeLevelZeroArchive(m.bytes, c.level);
      } catch (const std::invalid_argument&) {
      }
    }
    const std::vector<std::uint8_t> coded = recodeLevelZeroArchive(layout.archive, c.level);
    std::vector<Mutant> more = codedStreamMutants(coded, choose, c.codedCopies);
    mutants.insert(mutants.end(), more.begin(), more.end());
    mutants.push_back({"intact", coded});
  } else {
    mutants.push_back({"intact", layout.archive});
  }

  int restored = 0, failed = 0, skipped = 0;
  for (std::size_t i = 0; i < mutants.size(); ++i) {
    const Mutant& m = mutants[i];
    SCOPED_TRACE("copy " + std::to_string(i) + ": " + m.what);
    const std::vector<ExistingFile> existing = i % 2 ? small : std::vector<ExistingFile>();
    Watchdog watchdog("level " + std::to_string(c.level) + " copy " + std::to_string(i) + ": " + m.what, 300);
    const ExtractOutcome outcome = extractArchive(sandbox, m.bytes.data(), m.bytes.size(), existing);
    if (!outcome.ran) {
      ++skipped;
      continue;
    }
    EXPECT_TRUE(outcome.exitCode == 0 || outcome.exitCode == 1) << outcome.exitCode;
    EXPECT_TRUE(outcome.onlyInside) << outcome.output;
    EXPECT_TRUE(outcome.existingKept) << outcome.output;
    EXPECT_LE(outcome.bytesWritten, outcome.listedTotal) << outcome.output;
    (outcome.exitCode == 0 ? restored : failed) += 1;
    if (m.what == "intact") {
      EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    }
  }
  std::cout << "[ damage   ] level " << c.level << ": " << mutants.size() << " copies, " << restored
            << " ended with 0, " << failed << " with 1, " << skipped << " skipped (level above " << kMaxLevel
            << " or huge sizes)\n";
  EXPECT_GT(restored, 0);
  EXPECT_GT(failed, 0);
  EXPECT_LT(skipped, static_cast<int>(mutants.size()) / 10);
}

INSTANTIATE_TEST_SUITE_P(Levels, DamageTest,
                         testing::Values(LevelCase{0, 300, 0}, LevelCase{2, 60, 30}, LevelCase{4, 30, 15}),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
}  // namespace lomix::robustness
