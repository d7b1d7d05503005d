// schema_input.cpp: the one-pass reader, parsing on this thread or on a
// thread of its own.
#include "fdpreserve/schema_input.h"

#include <system_error>
#include <thread>

#include "schema/line_parser.h"
#include "schema/line_queue.h"
#include "schema/line_reader.h"
#include "schema/section_parser.h"

namespace {

// Reads and parses on this thread: each line goes to the sink, then to the
// parser, before the next is read.
void read_here(LineReader* reader, const LineSink& sink, SchemaInput* schema) {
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

// Reads on this thread and parses on another: each line goes to the sink
// and then to the parser's queue, and the next is read while it is
// parsed. False, with nothing read, when no thread can be started.
bool read_apart(LineReader* reader, const LineSink& sink, SchemaInput* schema) {
  LineQueue queue;
  LineParser parser(schema);
  bool too_large = false;  // the parser's own until it is joined
  std::thread parsing;
  try {
    parsing = std::thread([&] {
      std::string_view line;
      bool at_end = false;
      while (queue.pop(&line, &at_end)) {
        if (!parser.take(line, at_end)) {
          too_large = true;
          queue.stop();
          return;
        }
      }
    });
  } catch (const std::system_error&) {
    return false;
  }
  auto take = [&](std::string_view line) {
    if (!sink(line) || queue.stopped()) return false;
    queue.push(line, reader->at_end);
    return true;
  };
  const ReadStatus status = read_in_order(reader, take);
  queue.close();
  parsing.join();
  // The parser's failure came first when it stopped the reading.
  schema->status = too_large && (status == ReadStatus::kOk ||
                                 status == ReadStatus::kSinkError)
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
