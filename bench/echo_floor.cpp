// fdpreserve_echo INPUT OUTPUT: only copies the input's lines into OUTPUT,
// each followed by a line break and a flush, read the way the tool reads.
// Its time is the floor under the tool's.
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) return 1;
  static char block[1 << 16];
  std::ifstream in;
  in.rdbuf()->pubsetbuf(block, sizeof block);
  in.open(argv[1], std::ios::binary);
  std::FILE* out = std::fopen(argv[2], "w");
  if (!in.is_open() || out == nullptr) return 1;
  std::string line;
  while (std::getline(in, line)) {
    if (!in.eof() && !line.empty() && line.back() == '\r') line.pop_back();
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
