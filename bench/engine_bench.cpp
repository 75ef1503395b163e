// Times the coding engine on whole files: compression and decompression of
// each file's bytes as one stream (kind byte 0 in front, as an archive stores
// a file without WRT), at each level asked for. Prints KB/s (CPU time), bits
// per byte of the coded stream and the memory meter's peak, and checks that
// the stream decodes back. Built and run by engine_bench.sh.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "coding/arithmetic_coder.h"
#include "coding/run_context.h"
#include "modelling/mixer_kernels.h"

namespace {

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

bool readAll(const char* path, std::vector<unsigned char>& out) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  out.clear();
  unsigned char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.insert(out.end(), buffer, buffer + n);
  std::fclose(f);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: engine_bench LEVELS FILE...   (LEVELS like 1,2,3)\n");
    return 2;
  }
  std::vector<int> levels;
  for (const char* p = argv[1]; *p != 0;) {
    levels.push_back(std::atoi(p));
    while (*p != 0 && *p != ',') ++p;
    if (*p == ',') ++p;
  }
  std::printf("mixer kernels: %s\n", lomix::bestMixerKernels().name);
  std::printf("%-34s %5s %10s %10s %7s %9s %9s %8s\n", "file", "level", "bytes", "coded", "bpb", "comp KB/s",
              "dec KB/s", "peak MiB");
  double totalIn = 0, totalOut = 0;
  bool allOk = true;
  for (int a = 2; a < argc; ++a) {
    std::vector<unsigned char> data;
    if (!readAll(argv[a], data)) {
      std::fprintf(stderr, "%s: cannot read\n", argv[a]);
      return 1;
    }
    data.insert(data.begin(), 0);  // the kind byte of a file stored without WRT
    std::string name = argv[a];
    const std::size_t slash = name.find("/corpus/");
    if (slash != std::string::npos) name = name.substr(slash + 8);
    for (int level : levels) {
      std::FILE* stream = std::tmpfile();
      double t0 = cpuSeconds();
      std::int64_t peak = 0;
      {
        lomix::RunContext run(level, static_cast<std::int64_t>(data.size()));
        lomix::ArithmeticCoder coder(lomix::ArchiveMode::Compress, stream, level, &run);
        for (unsigned char c : data) coder.putByte(c);
        coder.flush();
        peak = run.memoryPeak();
      }
      const double compressSeconds = cpuSeconds() - t0;
      const long coded = std::ftell(stream);
      std::rewind(stream);
      t0 = cpuSeconds();
      bool ok = true;
      {
        lomix::RunContext run(level, static_cast<std::int64_t>(data.size()));
        lomix::ArithmeticCoder coder(lomix::ArchiveMode::Decompress, stream, level, &run);
        for (unsigned char c : data) ok = coder.decodeByte() == c && ok;
      }
      const double decompressSeconds = cpuSeconds() - t0;
      std::fclose(stream);
      const double kb = static_cast<double>(data.size()) / 1024.0;
      std::printf("%-34s %5d %10zu %10ld %7.3f %9.1f %9.1f %8.1f%s\n", name.c_str(), level, data.size() - 1, coded,
                  8.0 * static_cast<double>(coded) / static_cast<double>(data.size() - 1 > 0 ? data.size() - 1 : 1),
                  kb / (compressSeconds > 0 ? compressSeconds : 1e-9),
                  kb / (decompressSeconds > 0 ? decompressSeconds : 1e-9), static_cast<double>(peak) / 1048576.0,
                  ok ? "" : "  ROUND TRIP FAILED");
      std::fflush(stdout);
      totalIn += static_cast<double>(data.size() - 1);
      totalOut += static_cast<double>(coded);
      allOk = allOk && ok;
    }
  }
  if (totalIn > 0) std::printf("total: %.0f -> %.0f bytes, %.3f bpb\n", totalIn, totalOut, 8.0 * totalOut / totalIn);
  return allOk ? 0 : 1;
}
