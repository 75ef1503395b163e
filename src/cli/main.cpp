/*
 * Hands the arguments on and returns the resulting exit code.
 */
#include "cli/command_line.h"

int main(int argc, char** argv) { return lomix::cli::runCommandLine(argc, argv); }
