// line_reader.h: reads the lines of an input out of large blocks.
//
// A line is the bytes up to the next line feed, less a carriage return
// right before it; the last line may lack a line feed. A read at or after
// the end of the input yields an empty line. A line that lies inside one
// block is handed on as a view into it, and only one that spans blocks is
// copied. Every line handed on is followed by at least kSlack bytes that
// may be loaded (and ignored), so that names can be scanned a word at a
// time. A read that fails sets `failed` and counts as the end. A reader
// may hand its blocks over to a second reader, which reads the same lines
// out of them again (see block_queue.h).
#ifndef FDPRESERVE_SCHEMA_LINE_READER_H_
#define FDPRESERVE_SCHEMA_LINE_READER_H_

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace fdpreserve::internal {

class BlockQueue;

// The input is read in blocks of this size.
constexpr std::size_t kReadBlock = std::size_t{1} << 16;

// The bytes after every line handed on that may be loaded.
constexpr std::size_t kSlack = 8;

struct LineReader {
  std::istream* in = nullptr;
  std::vector<char> block = std::vector<char>(kReadBlock + kSlack);
  std::size_t pos = 0;  // the unread bytes are block[pos, end)
  std::size_t end = 0;
  std::uint64_t offset = 0;  // where block[0] lies in the input
  std::string spanning;      // the start of a line that spans blocks
  std::string_view line;     // the line read last, valid until the next read
  bool at_end = false;       // a read has met the end of the input
  bool failed = false;       // a read has failed
  // Read whole blocks, not what the stream has at hand: for a file, whose
  // bytes are all there to read. Otherwise only the first byte is waited
  // for, so that a pipe fed line by line is read line by line.
  bool whole_blocks = false;
  // When set, each block whose lines have all been handed on is handed
  // over here before the next is read.
  BlockQueue* hand_to = nullptr;
  // When set, the blocks are taken from here instead of from `in`.
  BlockQueue* take_from = nullptr;
};

// Reads the next line into reader->line.
void read_line(LineReader* reader);

// Where in the input the next line read starts.
inline std::uint64_t unread_offset(const LineReader& reader) {
  return reader.offset + reader.pos;
}

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_SCHEMA_LINE_READER_H_
