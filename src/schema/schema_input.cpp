// schema_input.cpp: the one-pass reader, parsing on this thread or on a
// thread of its own.
#include "fdpreserve/schema_input.h"

#include <system_error>
#include <thread>

#include "schema/block_queue.h"
#include "schema/line_parser.h"
#include "schema/line_reader.h"
#include "schema/section_parser.h"

namespace fdpreserve {

using internal::BlockQueue;
using internal::LineParser;
using internal::LineReader;
using internal::read_in_order;

namespace {

// Reads and parses on this thread: each line goes to the sink, then to the
// parser, before the next is read.
template <typename Sink>
void read_here(LineReader* reader, const Sink& sink, SchemaInput* schema) {
  LineParser parser(schema);
  bool too_large = false;
  auto take = [&](std::string_view line) {
    if (!sink(line)) return false;
    too_large = !parser.take(line, reader->at_end);
    return !too_large;
  };
  const ReadStatus status = read_in_order(reader, take);
  schema->status = too_large ? ReadStatus::kTooLarge : status;
}

// Reads on this thread and parses on another: each block of the input
// goes over to the parser once every line in it has been handed to the
// sink, and the parser reads the same lines out of it again while this
// thread reads on. False, with nothing read, when no thread can be
// started.
bool read_apart(LineReader* reader, const LineSink& sink, SchemaInput* schema) {
  BlockQueue queue;
  ReadStatus parsed = ReadStatus::kOk;  // the parser's own until joined
  std::thread parsing;
  try {
    parsing = std::thread([&queue, &parsed, schema] {
      LineReader again;
      again.take_from = &queue;
      read_here(
          &again, [](std::string_view) { return true; }, schema);
      parsed = schema->status;
      if (parsed != ReadStatus::kOk) queue.stop();
    });
  } catch (const std::system_error&) {
    return false;
  }
  reader->hand_to = &queue;
  auto take = [&](std::string_view line) {
    return sink(line) && !queue.stopped();
  };
  const ReadStatus status = read_in_order(reader, take);
  queue.close();
  parsing.join();
  // The parser's failure came first when it stopped the reading.
  schema->status =
      parsed == ReadStatus::kTooLarge &&
              (status == ReadStatus::kOk || status == ReadStatus::kSinkError)
          ? ReadStatus::kTooLarge
          : status;
  return true;
}

}  // namespace

SchemaInput read_schema_input(std::istream& in, const LineSink& sink,
                              const ReadOptions& options) {
  SchemaInput schema;
  LineReader reader;
  reader.in = &in;
  if (!options.parse_apart || !read_apart(&reader, sink, &schema)) {
    read_here(&reader, sink, &schema);
  }
  return schema;
}

ReadStatus read_schema_lines(std::istream& in, const LineSink& sink) {
  LineReader reader;
  reader.in = &in;
  return read_in_order(&reader, sink);
}

}  // namespace fdpreserve
