// Faults while creating and extracting, run against the built program: a full
// disk, signals, two runs on one name, a file that shrinks while it is read,
// read-only directories, an archive name that is a link or cannot be read,
// standard output on a full device.
// Each case checks the exit code, the message, and what is left on disk: no
// case leaves a partial archive or file under a final name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/test_support.h"

namespace lomix {
namespace {

using test::CommandResult;
using test::runCommand;
using test::TempDir;

struct FaultCase {
  const char* label;
  const char* script;   // bash; $L is the program; ends with "rc=<exit code of the run>" and "left: <names>"
  int exitCode;         // of the faulty run
  const char* message;  // in its output (alternatives separated by '|')
  const char* left;     // the names left where the case looks, sorted, each followed by a blank
  const char* then;     // further output the script must print ("" for none)
};

// Shared by every script (run by bash, whose background jobs with job control
// on do not ignore SIGINT): `big` is 400,000 bytes of random data after "MZ"
// (stored without the text transform), waitfor polls for a condition (giving up after a
// minute), asuser runs a command as an unprivileged user when the test runs
// as root, diskful runs a command with a 64 KiB limit on `full`: a tmpfs
// where mounting is allowed, otherwise a file-size limit.
const char* kPrelude = R"sh(
{ printf MZ; head -c 399998 /dev/urandom; } > big
waitfor() { n=0; while ! eval "$1" >/dev/null 2>&1; do n=$((n+1)); [ $n -gt 6000 ] && return 1; sleep 0.01; done; }
asuser() { if [ "$(id -u)" = 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi; }
archivetemp='grep -l "^lomix -" .lomix-*.tmp'
mkdir full
if mount -t tmpfs -o size=64k tmpfs full 2>/dev/null; then mounted=1; else mounted=0; fi
diskful() { if [ $mounted = 1 ]; then "$@"; else (ulimit -f 128; "$@"); fi; }
finish() { [ $mounted = 1 ] && umount full; rmdir full 2>/dev/null; }
)sh";

const FaultCase kCases[] = {
    {"disk full while creating",
     R"sh(diskful $L -0 full/x.lmx big; rc=$?; echo "rc=$rc"; echo "left: $(ls -A full | tr '\n' ' ')"; finish)sh", 1,
     "full/x.lmx: No space left on device|full/x.lmx: File too large", "", ""},
    {"disk full while extracting",
     R"sh($L -0 a.lmx big >/dev/null; cd full; diskful $L ../a.lmx; rc=$?; cd ..; echo "rc=$rc"
        echo "left: $(ls -A full | tr '\n' ' ')"; finish)sh",
     1, "big: No space left on device|big: File too large", "", ""},
    {"SIGINT while creating",
     R"sh(set -m; $L -1 x.lmx big & p=$!; waitfor "$archivetemp"; kill -INT $p; wait $p; rc=$?; echo "rc=$rc"
        echo "left: $(ls -A | grep -v '^full$' | tr '\n' ' ')"; finish)sh",
     130, "", "big ", ""},
    {"SIGTERM while creating",
     R"sh(set -m; $L -1 x.lmx big & p=$!; waitfor "$archivetemp"; kill -TERM $p; wait $p; rc=$?; echo "rc=$rc"
        echo "left: $(ls -A | grep -v '^full$' | tr '\n' ' ')"; finish)sh",
     143, "", "big ", ""},
    {"SIGHUP while creating",
     R"sh(set -m; $L -1 x.lmx big & p=$!; waitfor "$archivetemp"; kill -HUP $p; wait $p; rc=$?; echo "rc=$rc"
        echo "left: $(ls -A | grep -v '^full$' | tr '\n' ' ')"; finish)sh",
     129, "", "big ", ""},
    {"SIGINT while the names are read",
     R"sh(set -m; mkfifo names; $L -1 x.lmx <names >said & p=$!; exec 3>names; echo big >&3
        waitfor 'grep -q "Enter names" said'; kill -INT $p; wait $p; rc=$?; exec 3>&-; rm names said
        echo "rc=$rc"; echo "left: $(ls -A | grep -v '^full$' | tr '\n' ' ')"; finish)sh",
     130, "", "big ", ""},
    {"SIGINT while extracting",
     R"sh(mkdir d; mv big d/; $L -1 a.lmx d/big >/dev/null; mv d/big big; set -m
        $L a.lmx & p=$!; waitfor 'ls d/.lomix-*.tmp'; kill -INT $p; wait $p; rc=$?; echo "rc=$rc"
        echo "left: $(ls -A d | tr '\n' ' ')"; $L a.lmx >/dev/null; echo "again=$? $(cmp big d/big && echo same)"; finish)sh",
     130, "", "", "again=0 same"},
    {"SIGTERM while extracting",
     R"sh(mkdir d; mv big d/; $L -1 a.lmx d/big >/dev/null; mv d/big big; set -m
        $L a.lmx & p=$!; waitfor 'ls d/.lomix-*.tmp'; kill -TERM $p; wait $p; rc=$?; echo "rc=$rc"
        echo "left: $(ls -A d | tr '\n' ' ')"; $L a.lmx >/dev/null; echo "again=$? $(cmp big d/big && echo same)"; finish)sh",
     143, "", "", "again=0 same"},
    {"two creates of one archive name",
     R"sh(set -m; echo small > small; $L -1 x.lmx big & p=$!; waitfor "$archivetemp"; $L -0 x.lmx small >/dev/null
        echo "second=$?"; wait $p; rc=$?; echo "rc=$rc"; mkdir o; cd o; $L ../x.lmx >/dev/null; cd ..
        echo "left: $(ls -A o | tr '\n' ' ')$(ls -A | grep -c '^\.lomix-')"; finish)sh",
     1, "x.lmx: archive exists (-f replaces it)", "small 0", "second=0"},
    {"a file truncated while it is archived",
     R"sh(set -m; cp big victim; $L -1 x.lmx big victim & p=$!; waitfor "$archivetemp"; truncate -s 1000 victim
        wait $p; rc=$?; echo "rc=$rc"; mkdir o; cd o; $L -t ../x.lmx >/dev/null; echo "tested=$?"
        $L ../x.lmx >/dev/null; echo "extracted=$? $(head -c 1000 ../big | cmp - victim -n 1000 && echo same)"
        echo "size=$(stat -c %s victim)"; echo "left: $(ls -A | tr '\n' ' ')"; cd ..; finish)sh",
     1, "victim: changed while it was read (400000 bytes listed, 1000 now); stored as read", "big victim ",
     "tested=0\nextracted=0 same\nsize=400000"},
    {"read-only directory: create",
     R"sh(mkdir ro; cp big ro/; chmod 555 ro; cd ro; asuser $L -1 x.lmx big; rc=$?; cd ..; echo "rc=$rc"
        echo "left: $(ls -A ro | tr '\n' ' ')"; finish)sh",
     1, "x.lmx: Permission denied", "big ", ""},
    {"read-only directory: extract",
     R"sh($L -1 a.lmx big >/dev/null; mkdir ro; chmod 555 ro; cd ro; asuser $L ../a.lmx; rc=$?; cd ..; echo "rc=$rc"
        echo "left: $(ls -A ro | tr '\n' ' ')"; finish)sh",
     1, "big: Permission denied", "", ""},
    {"read-only directory: compare",
     R"sh(for i in 1 2 3 4 5 6 7 8; do echo "The text of the licence is in the file, and it is read by the program."; done > t.txt
        $L -1 a.lmx big t.txt >/dev/null; mkdir ro; cp big t.txt ro/; chmod 555 ro; cd ro; asuser $L ../a.lmx; rc=$?; cd ..
        echo "rc=$rc"; echo "left: $(ls -A ro | tr '\n' ' ')"; finish)sh",
     0, "t.txt: identical  \n", "big t.txt ", ""},
    {"read-only directory: --write-dictionary",
     R"sh(chmod 777 .; mkdir ro; cp big ro/; chmod 555 ro; cd ro; asuser $L --write-dictionary -1 ../x.lmx big; rc=$?
        cd ..; echo "rc=$rc"; echo "left: $(ls -A ro | tr '\n' ' ')"; echo "archive=$(ls x.lmx)"; finish)sh",
     1, "./temp_VELD_dict1.dic: Permission denied", "big ", "archive=x.lmx"},
    {"archive name is a dangling link",
     R"sh(mkdir elsewhere; ln -s elsewhere/made x.lmx; $L -0 x.lmx big; rc=$?; echo "rc=$rc"
        echo "left: $(ls -A elsewhere | tr '\n' ' ')$(ls -A | grep -c '^\.lomix-')"; finish)sh",
     1, "x.lmx: archive exists (-f replaces it)", "0", ""},
    {"an existing archive that cannot be read",
     R"sh(chmod 777 .; echo keep > x.lmx; chmod 200 x.lmx; [ "$(id -u)" = 0 ] && chown 65534 x.lmx
        asuser $L -0 x.lmx big; rc=$?; echo "rc=$rc"; echo "left: $(cat x.lmx)"; finish)sh",
     1, "x.lmx: archive exists (-f replaces it)", "keep", ""},
    {"standard output on a full device",
     R"sh($L -1 a.lmx big >/dev/null; $L -l a.lmx >/dev/full; rc=$?; echo "rc=$rc"; $L -t a.lmx >/dev/full
        echo "test=$?"; $L --help >/dev/full; echo "help=$?"; $L -l a.lmx >/dev/null; echo "listed=$?"
        echo "left: $(ls -A | grep -c '^\.lomix-')"; finish)sh",
     1, "stdout: No space left on device", "0", "test=1\nhelp=1\nlisted=0"},
};

TEST(Faults, NoCaseLeavesAPartialFileOrEndsWell) {
  for (const FaultCase& c : kCases) {
    SCOPED_TRACE(c.label);
    TempDir work;
    ASSERT_EQ(::chmod(work.path().c_str(), 0755), 0);
    const std::string script = std::string("L='") + test::lomixBinary() + "'\n" + kPrelude + c.script + "\n";
    TempDir scripts;
    test::writeFile(scripts.file("case.sh"), script);
    const CommandResult r = runCommand("bash '" + scripts.file("case.sh") + "'", work.path());
    runCommand("umount full 2>/dev/null; chmod -R u+w . 2>/dev/null; true", work.path());
    const std::string said = r.out + r.err;
    EXPECT_NE(r.out.find("rc=" + std::to_string(c.exitCode) + "\n"), std::string::npos) << said;
    if (*c.message) {
      bool found = false;
      std::string alternatives = c.message;
      for (std::size_t at = 0; at <= alternatives.size();) {
        const std::size_t bar = alternatives.find('|', at);
        const std::string one = alternatives.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
        if (said.find(one) != std::string::npos) found = true;
        if (bar == std::string::npos) break;
        at = bar + 1;
      }
      EXPECT_TRUE(found) << c.message << "\n" << said;
    }
    EXPECT_NE(r.out.find(std::string("left: ") + c.left + "\n"), std::string::npos) << said;
    if (*c.then) {
      EXPECT_NE(r.out.find(c.then), std::string::npos) << said;
    }
  }
}

}  // namespace
}  // namespace lomix
