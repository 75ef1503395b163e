// The program's command line: `lomix [-level] archive [files...]`.
#pragma once

namespace lomix::cli {

// Parses the arguments (usage text, level option and its check) into
// RunOptions and runs the archiver. Returns the exit code.
int runCommandLine(int argc, char** argv);

}  // namespace lomix::cli
