// Compresses and extracts through the public interface of liblomix:
// an archive of the files named on the command line, extracted again into
// a fresh directory, and a buffer coded as a stream and decoded back.
//
//   lomix_example WORKDIR FILE...
//
// FILE names are relative to the current directory; WORKDIR must not exist.
#include <lomix/lomix.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Prints each file's result as the run goes on.
class Printer : public lomix::Observer {
 public:
  void fileEnd(const lomix::FileReport& report) override {
    const char* what = report.outcome == lomix::FileOutcome::Stored      ? "stored"
                       : report.outcome == lomix::FileOutcome::Extracted ? "extracted"
                       : report.outcome == lomix::FileOutcome::Identical ? "identical"
                                                                         : "not restored";
    std::printf("%s: %s (%lld bytes)\n", report.name.c_str(), what, static_cast<long long>(report.size));
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s WORKDIR FILE...\n", argv[0]);
    return 2;
  }
  const std::string work = argv[1];
  const std::vector<std::string> files(argv + 2, argv + argc);
  if (mkdir(work.c_str(), 0700) != 0) {
    std::perror(work.c_str());
    return 1;
  }

  Printer printer;
  lomix::Options options;
  options.level = 2;
  options.observer = &printer;
  options.dictionaryDirectory = work;  // keeps the built-in dictionary out of the current directory

  const std::string archive = work + "/example.lmx";
  lomix::Summary summary;
  lomix::Status status = lomix::createArchive(archive, files, options, &summary);
  if (status != lomix::Status::Ok) {
    std::fprintf(stderr, "create: %s\n", lomix::statusText(status));
    return 1;
  }
  std::printf("%lld bytes -> %lld bytes\n", static_cast<long long>(summary.inputBytes),
              static_cast<long long>(summary.archiveBytes));

  lomix::ArchiveListing listing;
  if (lomix::listArchive(archive, &listing) != lomix::Status::Ok || listing.files.size() != files.size()) {
    std::fprintf(stderr, "list: unexpected contents\n");
    return 1;
  }

  // Extraction writes below the current directory: go there first.
  const std::string restored = work + "/restored";
  char here[4096];
  if (!getcwd(here, sizeof here) || mkdir(restored.c_str(), 0700) != 0 || chdir(restored.c_str()) != 0) {
    std::perror(restored.c_str());
    return 1;
  }
  options.dictionaryDirectory = "..";
  status = lomix::extractArchive("../example.lmx", options);
  if (chdir(here) != 0 || status != lomix::Status::Ok) {
    std::fprintf(stderr, "extract: %s\n", lomix::statusText(status));
    return 1;
  }

  const std::string text = "a stream of bytes, a stream of bytes, a stream of bytes";
  std::vector<std::uint8_t> coded, decoded;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (lomix::encodeStream(bytes, text.size(), 1, &coded) != lomix::Status::Ok ||
      lomix::decodeStream(coded.data(), coded.size(), text.size(), 1, &decoded) != lomix::Status::Ok ||
      std::string(decoded.begin(), decoded.end()) != text) {
    std::fprintf(stderr, "stream: round trip failed\n");
    return 1;
  }
  std::printf("stream: %zu bytes -> %zu coded\n", text.size(), coded.size());
  return 0;
}
