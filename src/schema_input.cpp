#include "schema_input.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

namespace {

// The input is read in blocks of this size.
constexpr std::size_t kReadBlock = std::size_t{1} << 16;

// The largest count the 32-bit ids and indices of the analysis can hold.
constexpr std::size_t kMaxItems = std::numeric_limits<std::uint32_t>::max();

struct LineReader {
  std::istream* in = nullptr;
  std::string line;
  bool at_end = false;  // a read has met the end of the input
  bool failed = false;  // a read has failed
};

// Reads the next line into reader->line. A read at or after the end of the
// input yields an empty line.
void read_line(LineReader* reader) {
  reader->line.clear();
  if (reader->at_end) return;
  std::getline(*reader->in, reader->line);
  if (reader->in->bad()) {
    reader->failed = true;
    reader->at_end = true;
    return;
  }
  if (reader->in->eof()) {
    // The input ended before a line feed: any carriage return stays.
    reader->at_end = true;
    return;
  }
  if (!reader->line.empty() && reader->line.back() == '\r') {
    reader->line.pop_back();
  }
}

// Splits the names of line[pos, end) at commas, on a left side stopping at
// the first hyphen-minus, and calls visit(name, hash) for each, empty ones
// included, in order and with duplicates: 'A,,B' gives 'A', '' and 'B';
// 'A,' gives only 'A'; nothing when pos is at or past the end. Returns the
// position where it stopped.
template <bool kLeftSide, typename Visit>
std::size_t split_names(std::string_view line, std::size_t pos, Visit visit) {
  const char* bytes = line.data();
  const std::size_t end = line.size();
  while (pos < end && !(kLeftSide && bytes[pos] == '-')) {
    const std::size_t first = pos;
    std::uint64_t h = kNameHashBasis;
    for (; pos < end; ++pos) {
      char c = bytes[pos];
      if (c == ',' || (kLeftSide && c == '-')) break;
      h = name_hash_step(h, static_cast<unsigned char>(c));
    }
    visit(std::string_view(bytes + first, pos - first), name_hash_finish(h));
    if (pos < end && bytes[pos] == ',') ++pos;
  }
  return pos;
}

// Sorts ids[start, end) and drops its duplicates, turning the names appended
// for one set into that set.
void normalize_set(std::vector<AttributeId>* ids, std::size_t start) {
  auto first = ids->begin() + static_cast<std::ptrdiff_t>(start);
  std::sort(first, ids->end());
  ids->erase(std::unique(first, ids->end()), ids->end());
}

// Scans one name list into `ids` as a set; false when the ids ran out.
template <bool kLeftSide>
bool append_names(std::string_view line, std::size_t* pos,
                  AttributeNames* table, std::vector<AttributeId>* ids) {
  const std::size_t start = ids->size();
  bool full = false;
  *pos = split_names<kLeftSide>(line, *pos,
                                [&](std::string_view name, std::uint64_t hash) {
                                  AttributeId id = table->intern(name, hash);
                                  if (id == AttributeNames::kNoId) full = true;
                                  ids->push_back(id);
                                });
  if (full) return false;
  if (ids->size() - start > 1) normalize_set(ids, start);
  return true;
}

// Parses a dependency line and appends it, or, when `keep_only_full` is set
// and a side is empty, drops it.
bool append_dependency(std::string_view line, bool keep_only_full,
                       SchemaInput* schema) {
  DependencyList& list = schema->dependencies;
  if (dependency_count(list) == kMaxItems) return false;
  const std::size_t start = list.ids.size();
  std::size_t pos = 0;
  if (!append_names<true>(line, &pos, &schema->names, &list.ids)) {
    return false;
  }
  const std::size_t middle = list.ids.size();
  pos += 2;  // the hyphen-minus and the byte after it form the arrow
  if (!append_names<false>(line, &pos, &schema->names, &list.ids)) {
    return false;
  }
  if (keep_only_full && (middle == start || list.ids.size() == middle)) {
    list.ids.resize(start);
    return true;
  }
  if (list.ids.size() > kMaxItems) return false;
  const std::size_t left = middle - start;
  const auto index = static_cast<std::uint32_t>(dependency_count(list));
  if (left >= DependencyList::kLongLeft) {
    list.long_lefts.emplace_back(index, static_cast<std::uint32_t>(left));
    list.left_sizes.push_back(DependencyList::kLongLeft);
  } else {
    list.left_sizes.push_back(static_cast<std::uint8_t>(left));
  }
  list.ends.push_back(static_cast<std::uint32_t>(list.ids.size()));
  return true;
}

bool append_component(std::string_view line, SchemaInput* schema) {
  Decomposition& d = schema->decomposition;
  if (component_count(d) == kMaxItems) return false;
  std::size_t pos = 0;
  if (!append_names<false>(line, &pos, &schema->names, &d.ids)) return false;
  if (d.ids.size() > kMaxItems) return false;
  d.starts.push_back(static_cast<std::uint32_t>(d.ids.size()));
  return true;
}

// Reads both sections into `schema`; on a failure sets its status and stops.
void read_sections(std::istream& in, const LineSink& sink,
                   SchemaInput* schema) {
  LineReader reader;
  reader.in = &in;

  // Reads a line and hands it to the sink; false when the run must stop.
  auto next = [&]() {
    read_line(&reader);
    if (reader.failed) {
      schema->status = ReadStatus::kReadError;
      return false;
    }
    if (!sink(reader.line)) {
      schema->status = ReadStatus::kSinkError;
      return false;
    }
    return true;
  };

  if (!next()) return;
  while (!reader.line.empty()) {
    if (!append_component(reader.line, schema)) {
      schema->status = ReadStatus::kTooLarge;
      return;
    }
    if (!next()) return;
  }
  if (!next()) return;
  while (!reader.at_end) {
    if (!append_dependency(reader.line, false, schema)) {
      schema->status = ReadStatus::kTooLarge;
      return;
    }
    if (!next()) return;
  }
  // The last line read counts only when both of its sides hold a name.
  if (!append_dependency(reader.line, true, schema)) {
    schema->status = ReadStatus::kTooLarge;
  }
}

}  // namespace

bool open_input(const char* path, std::ifstream* in,
                std::vector<char>* buffer) {
  buffer->resize(kReadBlock);
  in->rdbuf()->pubsetbuf(buffer->data(),
                         static_cast<std::streamsize>(buffer->size()));
  in->open(path, std::ios::in | std::ios::binary);
  std::error_code error;
  return in->is_open() && !std::filesystem::is_directory(path, error);
}

SchemaInput read_schema_input(std::istream& in, const LineSink& sink) {
  SchemaInput schema;
  read_sections(in, sink, &schema);
  return schema;
}
