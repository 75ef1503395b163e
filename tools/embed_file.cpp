// Build-time tool: turns a dictionary file into a C++ source holding its bytes
// in file order, as kEmbeddedDictionary (with one pad element after them).
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lomix_embed input.dic output.cpp\n");
    return 1;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (!in) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<unsigned char> bytes;
  for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<unsigned char>(c));
  std::fclose(in);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::perror(argv[2]);
    return 1;
  }
  std::fprintf(out,
               "// Generated from data/dictionary.dic; do not edit.\n"
               "#include <cstddef>\n"
               "namespace lomix {\n"
               "extern const std::size_t kEmbeddedDictionarySize = %zu;\n"
               "extern const unsigned char kEmbeddedDictionary[] = {\n",
               bytes.size());
  std::size_t column = 0;
  for (const unsigned char byte : bytes) {
    std::fprintf(out, "%u,", byte);
    if (++column == 24) {
      std::fputc('\n', out);
      column = 0;
    }
  }
  std::fprintf(out, "0};\n}  // namespace lomix\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
