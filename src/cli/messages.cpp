/*
 * Holds the wording of the program's messages, listings and progress display. The functions return
 * strings and print nothing; the caller picks the stream. Names that come from the user or an
 * archive are mostly passed through one escaping function on the way in, so that control
 * characters in them do not reach the terminal. Some texts end without a line break because the
 * caller puts a file's line together from several of them.
 */
#include "cli/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace lomix::cli {

namespace {

// The attribute lets GCC and Clang check the arguments against the pattern: the pattern is
// parameter 1 and the values start at parameter 2.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// Formats twice: the first call writes nothing and returns the length, the second fills a string
// of that size. Text of any length therefore fits without a fixed buffer. An error or an empty
// result gives an empty string.
std::string format(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  va_list copy;
  // The first vsnprintf uses up the list it is given, so it gets a copy and the original is left
  // for the second call.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, pattern, copy);
  va_end(copy);
  std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  // The size passed is one more than the string's, for the final zero byte, which lands on the
  // string's own terminator.
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, pattern, args);
  va_end(args);
  return text;
}

// Escapes the name itself, so callers pass it raw. A name that was already escaped would have its
// backslashes doubled a second time.
std::string nameProblem(const std::string& name, const char* problem) {
  return escapeName(name) + ": " + problem + "\n";
}

// Length of the UTF-8 sequence at text[i] that stands for a printable
// character (not a C1 control), or 0.
std::size_t printableUtf8Length(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t n;
  std::uint32_t code;
  // The lead byte gives the length and the top bits of the code. C0, C1 and F5 to FF begin no
  // valid sequence, and a continuation byte cannot come first, so these return 0.
  if (lead >= 0xc2 && lead <= 0xdf) {
    n = 2, code = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    n = 3, code = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    n = 4, code = lead & 0x07;
  } else {
    return 0;
  }
  // Checked before the following bytes are read: a name may be cut off in the middle of a
  // character.
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
    // Each following byte adds six bits. For E2 82 AC the code goes from 2 to 0x82 and then to
    // 0x20AC, the euro sign.
    code = (code << 6) | (byte(i + k) & 0x3f);
  }
  // Indexed by the sequence length: the smallest code that needs that many bytes. E0 80 80 gives
  // code 0, below 0x800, and is refused as an overlong form. Surrogates and codes above 0x10FFFF
  // are refused too.
  const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[n] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  // C2 85 is valid UTF-8 for U+0085, but a terminal may act on it as a control, so it is escaped
  // byte by byte.
  if (code <= 0x9f) return 0;  // C1 controls (U+0080..U+009F)
  return n;
}

}  // namespace

// Makes a name fit to print on one line. Printable UTF-8 characters are copied whole, and other
// bytes outside printable ASCII become backslash escapes. A broken sequence is escaped one byte at
// a time: E2 82 at the end of a name prints as \342\202.
std::string escapeName(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) {
      const std::size_t n = printableUtf8Length(name, i);
      if (n > 0) {
        out.append(name, i, n);
        i += n;
        continue;
      }
    }
    ++i;
    switch (c) {
      // Doubled so that the output can be told apart: a real line break prints as \n, while a
      // backslash followed by the letter n prints as \\n.
      case '\\':
        out += "\\\\";
        continue;
      case '\a':
        out += "\\a";
        continue;
      case '\b':
        out += "\\b";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\v':
        out += "\\v";
        continue;
      case '\f':
        out += "\\f";
        continue;
      case '\r':
        out += "\\r";
        continue;
      default:
        break;
    }
    if (c < 0x20 || c >= 0x7f) {
      // Three octal digits each time, so a digit that follows in the name cannot be read as part
      // of the escape: byte 1B prints as \033 and 7F as \177.
      out += format("\\%03o", static_cast<unsigned>(c));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Decides more than the stream: ConsoleObserver counts a notice that gets true here as a problem.
// A code that is not listed goes to standard output as part of the file's line and is not counted.
bool noticeGoesToStandardError(NoticeCode code) {
  switch (code) {
    case NoticeCode::SystemError:
    case NoticeCode::NameHasLineBreak:
    case NoticeCode::NotRegularFileLeftOut:
    case NoticeCode::NameTooLongForList:
    case NoticeCode::NotRegularFile:
    case NoticeCode::NameOutside:
    case NoticeCode::SymbolicLinkInPath:
    case NoticeCode::NotRegularFileExisting:
    case NoticeCode::NotLomixArchive:
    case NoticeCode::ArchiveIncomplete:
    case NoticeCode::SizeLimit:
    case NoticeCode::TemporaryFileFailed:
    case NoticeCode::FileChanged:
    case NoticeCode::TrailerDamaged:
    case NoticeCode::TrailerForeign:
    case NoticeCode::ArchiveExists:
      return true;
    default:
      return false;
  }
}

std::string noticeText(const Notice& n) {
  // The escaped copy must live as long as the pointer taken from it below. Cases that go through
  // nameProblem pass the raw name instead, since that function does its own escaping.
  const std::string shown = escapeName(n.name);
  const char* name = shown.c_str();
  switch (n.code) {
    case NoticeCode::SystemError:
    case NoticeCode::TemporaryFileFailed:
      return shown + ": " + platform::errorText(n.error) + "\n";
    case NoticeCode::NameHasLineBreak:
      return nameProblem(n.name, "name holds a line break or the byte 26, left out");
    case NoticeCode::NotRegularFileLeftOut:
      return nameProblem(n.name, "not a regular file, left out");
    case NoticeCode::NameTooLongForList:
      return nameProblem(n.name, "name too long for the archive list, left out");
    case NoticeCode::NotRegularFile:
      return nameProblem(n.name, "not a regular file");
    case NoticeCode::NameOutside:
      return nameProblem(n.name, "name leads outside the current directory, not extracted");
    case NoticeCode::SymbolicLinkInPath:
      return nameProblem(n.name, "symbolic link in the path, not followed");
    case NoticeCode::NotRegularFileExisting:
      return nameProblem(n.name, "not a regular file, not extracted");
    case NoticeCode::NotLomixArchive:
      return format("%s: not a lomix file\n", name);
    case NoticeCode::ArchiveIncomplete:
      return format("Archive %s is incomplete\n", name);
    case NoticeCode::SizeLimit:
      return "File sizes must total less than 2 gigabytes\n";
    case NoticeCode::TooManyDictionaries:
      return format("Too many dictionaries, %s ignored\n", name);
    case NoticeCode::DictionaryPathTooLong:
      return format("Dictionary path too long, %s ignored\n", name);
    case NoticeCode::DictionaryCharsetTooLong:
      return format("Bad charset in %s (a line has more than 255 letters), ignored\n", name);
    case NoticeCode::FirstCharsetMismatch:
      return format("Bad the first charset in %s (the 2nd and the 3rd line length are different)\n", name);
    case NoticeCode::SecondCharsetMismatch:
      return format("Bad the second charset in %s (the %dth and the %dth line length are different)\n", name,
                    static_cast<int>(n.a), static_cast<int>(n.b));
    case NoticeCode::CharsetTooLong:
      return format("Bad charset in %s (a line has more than %d letters)\n", name, static_cast<int>(n.a));
    case NoticeCode::WordTooLong:
      return format("Bad word in %s (longer than 255 bytes)\n", name);
    case NoticeCode::DictionaryNotOpened:
      return format("Can't open dictionary %s\n", name);
    case NoticeCode::DictionaryTooLarge:
      return format("Dictionary %s is too large (over %lld bytes or %lld lines)\n", name, static_cast<long long>(n.a),
                    static_cast<long long>(n.b));
    case NoticeCode::BadHeaderCharset:
      return format("Bad charset %d in the WRT header\n", static_cast<int>(n.a));
    case NoticeCode::WrtCorrupted:
      return "File is corrupted!\n";
    // The text coding did not give the file back exactly, so it is stored as
    // it is (the console says nothing of it for an empty file).
    case NoticeCode::VerifyMismatch:
      // A negative d selects the wording for text that came back too short; b is then the number
      // of bytes restored. Otherwise b is the position of the byte that differed.
      if (n.d < 0) {
        return format("(stored without text coding: it restored only %lld bytes) ", static_cast<long long>(n.b));
      }
      return format("(stored without text coding: byte %lld did not restore) ", static_cast<long long>(n.b));
    case NoticeCode::VerifyLength:
      return "(stored without text coding: not all of the coded text was used) ";
    case NoticeCode::TextCoded:
      // This text and the others that end in a blank continue the line begun by fileBeginText, so
      // they have no line break.
      return format("-> %d (text) ", static_cast<int>(n.a));
    case NoticeCode::FileChanged:
      return format("%s: changed while it was read (%lld bytes listed, %lld now); stored as read\n", name,
                    static_cast<long long>(n.a), static_cast<long long>(n.b));
    case NoticeCode::TrailerDamaged:
      return format("%s: the checksums after the coded stream are damaged, files are not checked\n", name);
    case NoticeCode::TrailerForeign:
      return format("%s: the checksums after the coded stream belong to another archive, files are not checked\n",
                    name);
    case NoticeCode::OtherDictionaryUsed:
      return format("(uses dictionary %s, needed to extract) ", name);
    case NoticeCode::ArchiveExists:
      return format("%s: archive exists (-f replaces it)\n", name);
  }
  // Reached for a value that has no case above. The switch has no default, so that a compiler can
  // warn when a new code is left without a text.
  return "unknown notice\n";
}

// Opens a file's line and leaves it open for notices and fileEndText. A tab inside the name is
// escaped, so the one after the size is the only real tab here.
std::string fileBeginText(const std::string& name, std::int64_t size) {
  return format("%lld\t%s: ", static_cast<long long>(size), escapeName(name).c_str());
}

// Closes the line begun by fileBeginText, so each result ends in a line break. The one-word
// results are padded with blanks to the same width.
std::string fileEndText(const FileReport& r) {
  switch (r.outcome) {
    case FileOutcome::Stored:
      return format(" -> %4ld   \n", static_cast<long>(r.codedBytes));
    case FileOutcome::Extracted:
      return "extracted  \n";
    case FileOutcome::Identical:
      return "identical  \n";
    case FileOutcome::Differs:
      // A negative byte stands for "no byte here". The file's side is tested first: if it ended,
      // the file is shorter; if the archive's side ended, the position is given; otherwise both
      // values are printed.
      if (r.fileByte < 0) return "file is shorter\n";
      if (r.archiveByte < 0) return format("differ at %lld: stored data end\n", static_cast<long long>(r.differAt));
      return format("differ at %lld: file=%d archive=%d\n", static_cast<long long>(r.differAt), r.fileByte,
                    r.archiveByte);
    case FileOutcome::Longer:
      return "file is longer\n";
    case FileOutcome::Skipped:
      return "skipped    \n";
    case FileOutcome::Failed:
      switch (r.failure) {
        case FailReason::Checksum:
          return "failed: checksum\n";
        case FailReason::Incomplete:
          return "failed: archive is incomplete\n";
        case FailReason::Dictionary:
          return "failed: made with a different " + r.dictionary + "\n";
        default:
          return "failed     \n";
      }
    case FileOutcome::Tested:
      // "ok" is said only when a checksum was compared; without one, the file was merely decoded.
      return r.checksumChecked ? "ok         \n" : "decoded    \n";
  }
  return "\n";
}

// The sizes are shown in the direction of the work, archive first when extracting. No line break
// is added at the end.
std::string summaryText(const Summary& s, bool extracting) {
  const long long archiveSize = s.archiveBytes;
  const long long inputSize = s.inputBytes;
  std::string text =
      extracting ? format("%lld -> %lld", archiveSize, inputSize) : format("%lld -> %lld", inputSize, archiveSize);
  // All three must be positive because two of them are divisors. With 1000 bytes of input, a
  // 250-byte archive and 500 ms, the text shows 2.0000 bpc, 0.50 sec and 2.000 KB/sec; bytes per
  // millisecond equal thousands of bytes per second.
  if (archiveSize > 0 && inputSize > 0 && s.milliseconds > 0) {
    text += format(" (%1.4f bpc) in %1.2f sec (%1.3f KB/sec), %lld Kb",
                   static_cast<double>(archiveSize) * 8.0 / static_cast<double>(inputSize),
                   static_cast<double>(s.milliseconds) * 0.001,
                   static_cast<double>(inputSize) / static_cast<double>(s.milliseconds),
                   static_cast<long long>(s.memoryPeak / 1024));
  }
  return text;
}

std::string testSummaryText(const Summary& s) {
  const long long files = s.files;
  // Failures come first, whatever the state of the trailer. Without them, a match is claimed only
  // if the checksums were present; the other two states say that nothing was checked.
  if (s.filesFailed > 0) return format("%lld of %lld files failed\n", static_cast<long long>(s.filesFailed), files);
  switch (s.trailer) {
    case TrailerState::Present:
      return format("%lld files tested, all match their checksums\n", files);
    case TrailerState::Damaged:
      return format("%lld files decoded, but the checksums are damaged: nothing was checked\n", files);
    case TrailerState::Absent:
      break;
  }
  return format("%lld files decoded; the archive has no checksums to check\n", files);
}

// Only running out of memory has a text here; any other status gives an empty string, which prints
// nothing.
std::string statusLine(Status status) {
  if (status == Status::OutOfMemory) return "Out of memory\n";
  return std::string();
}

// For a single letter, printed as it is: parse() has already replaced control characters and bytes
// of 128 or more with a blank.
std::string badOptionText(char option) { return format("Bad option -%c (use -0 to -9)\n", option); }

std::string usageText() {
  return "lomix archiver\n"
         "\n"
         "To compress:\n"
         "  lomix -level archive files...  (archive will be created; a directory\n"
         "                                  stores the regular files below it)\n"
         "  find dir -type f | lomix -level archive  (file names read from input)\n"
         "  lomix archive files...  (the same at the default level, if archive does not exist)\n"
         "  -f  replace an existing archive (otherwise: archive exists)\n"
         "  --no-checksums  leave out the checksums (the archive of older versions)\n"
         "\n"
         "level: -0 = store, -1 -2 -3 = faster (uses 0.5, 35, 41, 52 MiB)\n"
         "-4 -5 -6 -7 -8 -9 = smaller (uses 142, 253, 475, 919, 1807, 3583 MiB)\n"
         "level -" +
         std::to_string(kDefaultLevel) +
         " is default\n"
         "\n"
         "To extract or compare:\n"
         "  lomix archive [names...]     (extracts to stored names, compares existing files)\n"
         "  lomix -x archive [names...]  (the same, never creates)\n"
         "  -C dir  extract below dir\n"
         "\n"
         "To test: lomix -t archive  (decodes every file, checks its checksum, writes nothing)\n"
         "To view contents: lomix -l archive\n"
         "\n"
         "To compress a stream (as xz and zstd):\n"
         "  lomix -c [-level] [file] > file.lmx     lomix -d < file.lmx > file\n"
         "  tar -I 'lomix -c' -cf dir.tar.lmx dir   tar -I 'lomix -c' -xf dir.tar.lmx\n"
         "\n"
         "-q quiet (errors only), -v verbose, -- ends the options,\n"
         "-h or --help this text, --version the version and the dictionary's fingerprint,\n"
         "--write-dictionary also writes the built-in dictionary temp_VELD_dict1.dic here\n"
         "\n";
}

std::string versionLine(const std::string& version, std::uint64_t fingerprint) {
  // The fingerprint is padded with zeros to 16 hex digits, so the line keeps its form for small
  // values too: 0xab ends in "00ab".
  return format("lomix %s, built-in dictionary xxh64:%016llx\n", version.c_str(),
                static_cast<unsigned long long>(fingerprint));
}

std::string badOptionText(const std::string& option, const char* why) {
  // The option comes from the user and is escaped; the reason is the program's own text and goes
  // in as it is.
  return format("Bad option %s (%s)\n", escapeName(option).c_str(), why);
}

std::string archiveExistsText(const std::string& archive) {
  // The same wording as the ArchiveExists notice; a change to one belongs in the other as well.
  return escapeName(archive) + ": archive exists (-f replaces it)\n";
}

std::string notInArchiveText(const std::string& name) { return escapeName(name) + ": not in the archive\n"; }

std::string leadingSlashText() { return "Removing leading '/' from names\n"; }

std::string dotDotNameText(const std::string& name) {
  return nameProblem(name, "name with a '..' component cannot be restored, left out");
}

std::string isTheArchiveText(const std::string& name) { return nameProblem(name, "is the archive, left out"); }

std::string notFollowedText(const std::string& name) {
  return nameProblem(name, "symbolic link below a directory, not followed");
}

std::string notStoredBelowText(const std::string& name) { return nameProblem(name, "not a regular file, not stored"); }

// Takes the error as a number, so the caller's errno is fixed before the work done here can change
// it.
std::string systemErrorText(const std::string& name, int error) {
  return escapeName(name) + ": " + platform::errorText(error) + "\n";
}

// Lists only the counts that are not zero, in a fixed order: 3 extracted and 1 failed give "a: 3
// extracted, 1 failed".
std::string tallyText(const std::string& archive, const Tally& t) {
  std::string text = escapeName(archive) + ":";
  const struct {
    int count;
    const char* word;
  } parts[] = {{t.extracted, "extracted"}, {t.identical, "identical"}, {t.differ, "differ"},
               {t.skipped, "skipped"},     {t.failed, "failed"},       {t.missing, "not in the archive"}};
  const char* separator = " ";
  for (const auto& part : parts) {
    if (part.count == 0) continue;
    text += format("%s%d %s", separator, part.count, part.word);
    separator = ", ";
  }
  // The separator turns into a comma after the first part, so a blank here means that every count
  // was zero.
  if (*separator == ' ') text += " no files";
  return text + "\n";
}

std::string progressLine(std::int64_t done, std::int64_t total, std::int64_t milliseconds) {
  // An empty run counts as 100 percent, which also avoids dividing by zero. The result is capped
  // below, since a file may have grown after the total was taken.
  const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
  const double perSecond = milliseconds > 0 ? static_cast<double>(done) * 1000.0 / milliseconds : 0.0;
  const char* unit = "KiB";
  double shown = perSecond / 1024.0;
  // 3145728 bytes in 2000 ms make 1536 KiB a second, which is at least 1024 and so shows as 1.5
  // MiB/s.
  if (shown >= 1024.0) shown /= 1024.0, unit = "MiB";
  // Starts with a carriage return and has no line break, so each update overwrites the last. The
  // closing blanks cover the end of a slightly longer line.
  return format("\r%3d%%  %.1f %s/s  ", percent > 100 ? 100 : percent, shown, unit);
}

// Overwrites the progress line with blanks and returns to the first column. If progressLine gets
// wider, the run of blanks has to grow with it.
std::string progressClear() { return "\r                          \r"; }

std::string listingHeader(const std::string& archive, int level, std::size_t files, std::int64_t bytes,
                          bool checksums) {
  return format("%s: level %d, %zu file%s, %lld bytes, %s\n", escapeName(archive).c_str(), level, files,
                files == 1 ? "" : "s", static_cast<long long>(bytes), checksums ? "checksums" : "no checksums");
}

std::string listingLine(const std::string& name, std::int64_t size, int kind) {
  // What the kind byte says: WRT text, a file that begins with "MZ", any
  // other file; "-" where the archive does not say (no checksums).
  const char* word = kind < 0 ? "-" : (kind == 3 || kind == 4) ? "text" : kind == 2 ? "mz" : "plain";
  // The size is right-aligned in 12 columns and the word takes 5, the length of "plain". The name
  // comes last because its length varies.
  return format("%12lld  %-5s  %s\n", static_cast<long long>(size), word, escapeName(name).c_str());
}

std::string notSeekableArchiveText(const std::string& archive) {
  return escapeName(archive) + ": not a regular file (lomix -d reads an archive from a pipe)\n";
}

// The level is the digit character itself, as parse() keeps it, hence %c and not %d.
std::string creatingText(const std::string& archive, char levelChar) {
  return format("Creating %s at level %c\n", escapeName(archive).c_str(), levelChar);
}

std::string extractingText(const std::string& archive) {
  return format("Extracting %s (files that exist are compared)\n", escapeName(archive).c_str());
}

std::string noFilesText() { return "no files to archive\n"; }

std::string terminalOutputText() { return "Compressed data cannot be written to a terminal (use -c ... > file)\n"; }

std::string terminalInputText() { return "Compressed data cannot be read from a terminal (use -d < file)\n"; }

std::string streamFileCountText(const std::string& archive, std::size_t files) {
  return format("%s: holds %zu files, a stream holds one (use lomix -x)\n", escapeName(archive).c_str(), files);
}

}  // namespace lomix::cli
