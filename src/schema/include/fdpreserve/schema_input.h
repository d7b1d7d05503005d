// schema_input.h: reads the input file into a decomposition and a list of
// functional dependencies, in one pass.
//
// The input is a component section (one line of comma-separated names per
// component, ended by the first empty line or the end of the input) and then
// a dependency section (lines 'X->Y', to the end of the input). Every line
// gets a meaning; nothing is rejected. A line ends at a line feed; a carriage
// return right before that line feed belongs to the line break, any other
// carriage return, and byte 1A, are ordinary name bytes.
//
// Every line read, including the empty lines that reads at or after the end
// of the input yield, is handed to the line sink right after it is read and
// before it is parsed. The reader stops at once, with a status saying why,
// when the sink refuses a line, when the input fails to read (a failure is
// never taken for the end of the input), or when the lists would outgrow
// their 32-bit counts.
#ifndef FDPRESERVE_SCHEMA_INPUT_H_
#define FDPRESERVE_SCHEMA_INPUT_H_

#include <cstddef>
#include <fstream>
#include <functional>
#include <istream>
#include <string_view>
#include <vector>

#include "fdpreserve/attribute_names.h"
#include "fdpreserve/schema.h"

namespace fdpreserve {

// Receives each line as read; returns false to stop the reader.
using LineSink = std::function<bool(std::string_view line)>;

enum class ReadStatus {
  kOk,
  kReadError,  // the input stream failed
  kSinkError,  // the line sink returned false
  kTooLarge,   // more names, components, dependencies or names in all than
               // 32-bit ids and offsets can count
};

struct SchemaInput {
  AttributeNames names;
  Decomposition decomposition;
  DependencyList dependencies;
  ReadStatus status = ReadStatus::kOk;
};

// Opens the file at `path` for reading in binary mode, in large blocks
// through `buffer`, which must outlive the stream. False when it cannot be
// opened or is a directory.
bool open_input(const char* path, std::ifstream* in, std::vector<char>* buffer);

// How read_schema_input() goes about its work; no setting changes what it
// reads, hands on or returns.
struct ReadOptions {
  // Parse the lines on a thread of their own: each block of the input
  // goes over to the parser once the sink has taken every line in it, and
  // the reading goes on meanwhile. The sink is still called on the
  // caller's thread, in order, and the lists are the same. After a
  // failure, they hold the lines of the blocks handed over before it; a
  // failure of the parser (too many names) stops the reading up to a
  // block later than otherwise. When no thread can be started, the lines
  // are parsed on the caller's.
  bool parse_apart = false;
};

// Reads `in` to its end (or to the first failure, see above).
SchemaInput read_schema_input(std::istream& in, const LineSink& sink,
                              const ReadOptions& options = ReadOptions());

// Hands `sink` the very lines that read_schema_input() would, and parses
// none of them: for reading an input a second time. Returns kOk, or
// kReadError or kSinkError as above.
ReadStatus read_schema_lines(std::istream& in, const LineSink& sink);

// The line numbers of the input, counted from 1 as the sink receives the
// lines: component `c` (from 0) is line c + 1; dependency `i` (from 0) of
// a decomposition of `components` components was read right after them
// and the line that ended them.
inline std::size_t component_line(std::size_t c) { return c + 1; }
inline std::size_t dependency_line(std::size_t components, std::size_t i) {
  return components + 2 + i;
}

}  // namespace fdpreserve

#endif  // FDPRESERVE_SCHEMA_INPUT_H_
