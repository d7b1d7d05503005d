// schema_input.h: reads the input file into a decomposition and a list of
// functional dependencies.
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
// their 32-bit indices.
#ifndef FDPRESERVE_SCHEMA_INPUT_H_
#define FDPRESERVE_SCHEMA_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <istream>
#include <string_view>
#include <vector>

#include "attributes.h"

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

// Reads `in` to its end (or to the first failure, see above).
SchemaInput read_schema_input(std::istream& in, const LineSink& sink);

// Hands `sink` the very lines that read_schema_input() would, and parses
// none of them: for reading an input a second time. Returns kOk, or
// kReadError or kSinkError as above.
ReadStatus read_schema_lines(std::istream& in, const LineSink& sink);

// What identifies the lines of one read: how many there were and a hash of
// them all, in order. Digests of the parts of a run of lines, joined in
// order with append(), give the digest of the whole run.
struct LineDigest {
  std::size_t count = 0;
  std::uint64_t hash = 0;

  void add(std::string_view line);
  void append(const LineDigest& later);
  bool operator==(const LineDigest& other) const {
    return count == other.count && hash == other.hash;
  }
};

// How read_schema_file() shares out the reading.
struct FileReadOptions {
  // At most this many threads read the dependency section, which is cut
  // into four shares a thread, each taken by the next thread free; 0 is as
  // many threads as the machine runs at once, up to eight.
  std::size_t threads = 0;
  // No share is smaller than this many bytes: a section of fewer than
  // twice as many is read on this thread alone.
  std::size_t min_share = std::size_t{1} << 20;
};

// Reads the file at `path` into *schema as read_schema_input() reads it:
// the same lists, the same ids and the same status, except that a file
// that changes while it is read may give kReadError. The dependency
// section is read in shares, on several threads. No line is handed on;
// *digest is set to the digest of the lines that read_schema_input() would
// hand its sink. False, with nothing read, when the file cannot be opened
// or is a directory.
bool read_schema_file(const char* path, const FileReadOptions& options,
                      SchemaInput* schema, LineDigest* digest);

#endif  // FDPRESERVE_SCHEMA_INPUT_H_
