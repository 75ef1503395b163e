// Every text the program prints, in one place: the notices and per-file
// results of the library turned into the console's words.
#pragma once

#include <string>

#include "lomix/lomix.h"

namespace lomix::cli {

// Where a notice goes: some belong to the file's console line on standard
// output, the rest are errors on standard error.
bool noticeGoesToStandardError(NoticeCode code);

// The text of a notice, with its line end where it has one.
std::string noticeText(const Notice& notice);

// The closing words of a file's console line, with the line end.
std::string fileEndText(const FileReport& report);

// "<size>\t<name>: ", printed when the list walk reaches a file.
std::string fileBeginText(const std::string& name, std::int64_t size);

// The statistics line (without its line end) of a finished run.
std::string summaryText(const Summary& summary, bool extracting);

// "Out of memory\n" and the other texts of statuses that end a run without
// a notice of their own; empty where a notice has said it.
// The last line of a test run: how many files were good, failed or could
// not be checked.
std::string testSummaryText(const Summary& summary);

std::string statusLine(Status status);

// The running byte count: the number in 10 columns, a blank and 11
// backspaces, so that the next output overwrites it.
std::string progressText(std::int64_t done);

// "Bad option -c (use -0 to -9)\n".
std::string badOptionText(char option);

// The usage text printed when the program gets no argument.
std::string usageText();

inline constexpr const char* kNoMoreFiles = "No more files to extract\n";

}  // namespace lomix::cli
