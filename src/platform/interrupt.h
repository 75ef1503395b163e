// Unfinished files and interruption: a file that is being written under a
// temporary name is registered here, and SIGINT, SIGTERM or SIGHUP remove
// every registered file before the program ends by that signal (status
// 128 + n to a shell). SIGXFSZ is ignored, so that a file-size limit shows
// as a failed write (EFBIG) instead of ending the run with debris left.
#pragma once

namespace lomix::platform {

// Installs the handlers once; later calls do nothing.
void installInterruptCleanup();

// Registers `name` (relative to the directory `directoryFd`, or AT_FDCWD) for
// removal on interruption. Returns a slot for unregisterUnfinished, or -1
// when every slot is taken or the name is too long (then nothing is removed).
int registerUnfinished(int directoryFd, const char* name);
void unregisterUnfinished(int slot);

}  // namespace lomix::platform
