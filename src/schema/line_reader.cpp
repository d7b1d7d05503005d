// line_reader.cpp: the block reads and the line splitting of the readers,
// and the opening of an input.
#include "schema/line_reader.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "fdpreserve/schema_input.h"
#include "schema/block_queue.h"

namespace fdpreserve::internal {

namespace {

// Refills the block with what the input has, waiting only for the first
// byte unless whole blocks are asked. False at the end of the input or on
// a failure (reader->failed).
bool refill(LineReader* reader) {
  if (reader->take_from != nullptr) {
    reader->offset += reader->end;
    reader->pos = 0;
    reader->end = 0;
    return reader->take_from->take(&reader->block, &reader->end);
  }
  // Every line of the block has been handed on (a line that goes on past
  // it is held in `spanning`): the block goes over whole, and a fresh one
  // comes back to read into. A stopped queue keeps it.
  if (reader->hand_to != nullptr && reader->end > 0) {
    reader->hand_to->hand_over(&reader->block, reader->end,
                               kReadBlock + kSlack);
  }
  std::istream& in = *reader->in;
  if (reader->whole_blocks) {
    // A file: a whole block at once, read straight into the block.
    reader->offset += reader->end;
    reader->pos = 0;
    in.read(reader->block.data(), static_cast<std::streamsize>(kReadBlock));
    reader->end = static_cast<std::size_t>(in.gcount());
    if (in.bad()) reader->failed = true;
    return !reader->failed && reader->end > 0;
  }
  const bool more = in.peek() != std::istream::traits_type::eof();
  if (in.bad()) reader->failed = true;
  if (!more) return false;
  reader->offset += reader->end;
  reader->pos = 0;
  reader->end = static_cast<std::size_t>(in.readsome(
      reader->block.data(), static_cast<std::streamsize>(kReadBlock)));
  if (reader->end == 0 && !in.bad()) {
    // A stream that buffers nothing of its own shows no bytes to readsome;
    // the byte peek() saw is there to read.
    in.read(reader->block.data(), 1);
    reader->end = static_cast<std::size_t>(in.gcount());
  }
  if (in.bad()) reader->failed = true;
  return !reader->failed && reader->end > 0;
}

// The line held in `copy`, followed by kSlack bytes of its own.
std::string_view padded(std::string* copy) {
  const std::size_t length = copy->size();
  copy->append(kSlack, '\0');
  return std::string_view(copy->data(), length);
}

}  // namespace

void read_line(LineReader* reader) {
  // A line long enough to span blocks is held until the next read; one of
  // many blocks gives its memory back then, so that a reader keeps no
  // copy of its longest line for the rest of the input.
  if (reader->spanning.capacity() > 16 * kReadBlock) {
    std::string().swap(reader->spanning);
  }
  // An empty line still points at bytes, as a line read into a string does.
  static constexpr char kEmptyLine[kSlack] = {};
  reader->line = std::string_view(kEmptyLine, kSlack).substr(0, 0);
  if (reader->at_end) return;
  bool spans = false;
  for (;;) {
    if (reader->pos == reader->end && !refill(reader)) {
      // The input ended before a line feed: any carriage return stays. A
      // failure is the end of the input too, and is reported as such.
      reader->at_end = true;
      if (spans && !reader->failed) reader->line = padded(&reader->spanning);
      return;
    }
    const char* first = reader->block.data() + reader->pos;
    const std::size_t available = reader->end - reader->pos;
    const char* feed =
        static_cast<const char*>(std::memchr(first, '\n', available));
    if (feed == nullptr) {
      if (!spans) reader->spanning.clear();
      reader->spanning.append(first, available);
      spans = true;
      reader->pos = reader->end;
      continue;
    }
    const std::size_t length = static_cast<std::size_t>(feed - first);
    reader->pos += length + 1;
    if (spans) {
      reader->spanning.append(first, length);
      reader->line = padded(&reader->spanning);
    } else {
      reader->line = std::string_view(first, length);
    }
    if (!reader->line.empty() && reader->line.back() == '\r') {
      reader->line.remove_suffix(1);
    }
    return;
  }
}

}  // namespace fdpreserve::internal

namespace fdpreserve {

bool open_input(const char* path, std::ifstream* in,
                std::vector<char>* buffer) {
  buffer->resize(internal::kReadBlock);
  in->rdbuf()->pubsetbuf(buffer->data(),
                         static_cast<std::streamsize>(buffer->size()));
  in->open(path, std::ios::in | std::ios::binary);
  std::error_code error;
  return in->is_open() && !std::filesystem::is_directory(path, error);
}

}  // namespace fdpreserve
