// section_parser.h: turns the lines of the two sections into sets, and
// drives the reads of a section.
//
// A component line is one name list; a dependency line is a left side up
// to its first hyphen-minus, the arrow (that byte and the one after it,
// whatever it is) and a right side. Each list is interned and made a set:
// sorted, its duplicates dropped. The lines come from a LineReader and go
// to the caller's sink before they are parsed; the parsing goes through a
// DependencyWriter (list_writers.h). A reading stops at once, with the
// status saying why, when the sink refuses a line, a read fails, or the
// lists would outgrow their 32-bit counts.
#ifndef FDPRESERVE_SCHEMA_SECTION_PARSER_H_
#define FDPRESERVE_SCHEMA_SECTION_PARSER_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "fdpreserve/attribute_names.h"
#include "fdpreserve/schema_input.h"
#include "schema/line_reader.h"
#include "schema/list_writers.h"
#include "schema/name_scan.h"
#include "schema/name_table_internal.h"

namespace fdpreserve::internal {

// The largest count the 32-bit ids and offsets of the lists can hold.
constexpr std::size_t kMaxItems = std::numeric_limits<std::uint32_t>::max();

// Lines of at most this many bytes are split without batches (see
// append_names).
constexpr std::size_t kShortLine = 4096;

// Sorts ids[start, size) and drops its duplicates, turning the names
// appended for one set into that set.
template <typename Ids>
void normalize_set(Ids* ids, std::size_t start) {
  auto* first = ids->data() + start;
  auto* last = ids->data() + ids->size();
  if (last - first == 2) {
    // Two names, as many left sides hold.
    if (first[0] > first[1]) std::swap(first[0], first[1]);
    if (first[0] == first[1]) ids->truncate(ids->size() - 1);
    return;
  }
  // Names met for the first time come in ascending order already.
  if (!std::is_sorted(first, last)) std::sort(first, last);
  ids->truncate(
      static_cast<std::size_t>(std::unique(first, last) - ids->data()));
}

// Interns one name and appends its id; false when the ids ran out.
template <typename Ids>
inline bool append_name(AttributeNames* table, std::string_view name,
                        std::uint64_t hash, std::uint64_t head, Ids* ids) {
  const AttributeId id = NameTableInternal::intern(table, name, hash, head);
  ids->append(id);
  return id != AttributeNames::kNoId;
}

// Appends the ids of the names of line[*pos, ...) as append_names() does,
// without making them a set. Names are interned a few at a time, the
// table's slots for them fetched into the cache first, so that a long list
// waits for memory once per batch rather than once per name; while the
// table still fits in the cache, they are asked one by one.
template <bool kLeftSide, typename Ids>
bool append_names_batched(std::string_view line, std::size_t* pos,
                          AttributeNames* table, Ids* ids) {
  constexpr std::size_t kBatch = 16;
  // Left uninitialised: only the first `pending` entries are ever read.
  struct Name {
    const char* bytes;
    std::size_t size;
    std::uint64_t hash;
    std::uint64_t head;
  };
  Name names[kBatch];
  std::size_t pending = 0;
  bool ok = true;
  auto flush = [&] {
    for (std::size_t k = 0; k < pending; ++k) {
      ok &= append_name(table, std::string_view(names[k].bytes, names[k].size),
                        names[k].hash, names[k].head, ids);
    }
    pending = 0;
  };
  *pos = split_names<kLeftSide>(
      line, *pos,
      [&](std::string_view name, std::uint64_t hash, std::uint64_t head) {
        if (pending == 0 && NameTableInternal::cached(*table)) {
          ok &= append_name(table, name, hash, head, ids);
          return;
        }
        NameTableInternal::prefetch(*table, hash);
        names[pending] = {name.data(), name.size(), hash, head};
        if (++pending == kBatch) flush();
      });
  flush();
  return ok;
}

// Scans one name list into `ids` as a set; false when the ids ran out. A
// short line cannot take a table that fits in the cache far past that
// size: its names are asked one by one, without batches.
template <bool kLeftSide, typename Ids>
bool append_names(std::string_view line, std::size_t* pos,
                  AttributeNames* table, Ids* ids) {
  const std::size_t start = ids->size();
  bool ok = true;
  if (line.size() <= kShortLine && NameTableInternal::cached(*table)) {
    *pos = split_names<kLeftSide>(
        line, *pos,
        [&](std::string_view name, std::uint64_t hash, std::uint64_t head) {
          ok &= append_name(table, name, hash, head, ids);
        });
  } else {
    ok = append_names_batched<kLeftSide>(line, pos, table, ids);
  }
  if (!ok) return false;
  if (ids->size() - start > 1) normalize_set(ids, start);
  return true;
}

// Parses a dependency line and appends it, or, when `keep_only_full` is set
// and a side is empty, drops it. False when the lists cannot count it.
template <typename Writer>
bool append_dependency(std::string_view line, bool keep_only_full,
                       Writer* list) {
  if (list->ends.size() == kMaxItems) return false;
  const std::size_t start = list->ids.size();
  std::size_t pos = 0;
  if (!append_names<true>(line, &pos, list->names, &list->ids)) return false;
  const std::size_t middle = list->ids.size();
  pos += 2;  // the hyphen-minus and the byte after it form the arrow
  if (!append_names<false>(line, &pos, list->names, &list->ids)) return false;
  if (keep_only_full && (middle == start || list->ids.size() == middle)) {
    list->ids.truncate(start);
    return true;
  }
  if (list->ids.size() > kMaxItems) return false;
  const std::size_t left = middle - start;
  const auto index = static_cast<std::uint32_t>(list->ends.size());
  if (left >= SchemaLists::kLongLeft) {
    list->long_lefts->emplace_back(index, static_cast<std::uint32_t>(left));
    list->left_sizes.append(SchemaLists::kLongLeft);
  } else {
    list->left_sizes.append(static_cast<std::uint8_t>(left));
  }
  list->ends.append(static_cast<std::uint32_t>(list->ids.size()));
  return true;
}

// Parses a component line and appends it; false when the lists cannot
// count it.
inline bool append_component(std::string_view line, SchemaInput* schema) {
  std::vector<AttributeId>& ids =
      SchemaListsInternal::ids(&schema->decomposition);
  std::vector<std::uint32_t>& starts =
      SchemaListsInternal::starts(&schema->decomposition);
  if (starts.size() - 1 == kMaxItems) return false;
  std::size_t pos = 0;
  GrowingList<std::vector<AttributeId>> writer(&ids);
  if (!append_names<false>(line, &pos, &schema->names, &writer)) return false;
  if (ids.size() > kMaxItems) return false;
  starts.push_back(static_cast<std::uint32_t>(ids.size()));
  return true;
}

// Reads the next line and hands it to `sink`; false, with *status set,
// when the reading must stop.
template <typename Sink>
bool next_line(LineReader* reader, Sink& sink, ReadStatus* status) {
  read_line(reader);
  if (reader->failed) {
    *status = ReadStatus::kReadError;
    return false;
  }
  if (!sink(reader->line)) {
    *status = ReadStatus::kSinkError;
    return false;
  }
  return true;
}

// Reads the component section and the line that ends it; false, with the
// status set, when the reading must stop.
template <typename Sink>
bool read_components(LineReader* reader, Sink& sink, SchemaInput* schema) {
  if (!next_line(reader, sink, &schema->status)) return false;
  while (!reader->line.empty()) {
    if (!append_component(reader->line, schema)) {
      schema->status = ReadStatus::kTooLarge;
      return false;
    }
    if (!next_line(reader, sink, &schema->status)) return false;
  }
  return true;
}

// Appends the last line of the input, which counts only when both of its
// sides hold a name.
template <typename Writer>
void append_last(const LineReader& reader, Writer* list, ReadStatus* status) {
  if (!append_dependency(reader.line, true, list)) {
    *status = ReadStatus::kTooLarge;
  }
}

// Reads dependency lines to the end of the input.
template <typename Sink, typename Writer>
void read_dependencies(LineReader* reader, Sink& sink, Writer* list,
                       ReadStatus* status) {
  if (!next_line(reader, sink, status)) return;
  while (!reader->at_end) {
    if (!append_dependency(reader->line, false, list)) {
      *status = ReadStatus::kTooLarge;
      return;
    }
    if (!next_line(reader, sink, status)) return;
  }
  append_last(*reader, list, status);
}

// Reads the dependency lines that start before `stop`, or, when the input
// ends first, to its end; *ended tells which.
template <typename Sink, typename Writer>
void read_dependencies_before(std::uint64_t stop, LineReader* reader,
                              Sink& sink, Writer* list, ReadStatus* status,
                              bool* ended) {
  while (unread_offset(*reader) < stop) {
    if (!next_line(reader, sink, status)) return;
    if (reader->at_end) {
      *ended = true;
      append_last(*reader, list, status);
      return;
    }
    if (!append_dependency(reader->line, false, list)) {
      *status = ReadStatus::kTooLarge;
      return;
    }
  }
}

// Makes every read of a whole input, in the order the sections fix, and
// hands each line to `sink`, without parsing: the first line; while the
// line is not empty, the next (the components); one more; while no read
// has met the end of the input, the next (the dependencies). Returns kOk,
// or the status of the read that stopped it.
template <typename Sink>
ReadStatus read_in_order(LineReader* reader, Sink& sink) {
  ReadStatus status = ReadStatus::kOk;
  if (!next_line(reader, sink, &status)) return status;
  while (!reader->line.empty()) {
    if (!next_line(reader, sink, &status)) return status;
  }
  if (!next_line(reader, sink, &status)) return status;
  while (!reader->at_end) {
    if (!next_line(reader, sink, &status)) return status;
  }
  return status;
}

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_SCHEMA_SECTION_PARSER_H_
