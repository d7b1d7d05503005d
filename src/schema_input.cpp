#include "schema_input.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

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

// Interns `names` and appends them to `ids` as one set.
bool append_set(const std::vector<std::string_view>& names,
                AttributeNames* table, std::vector<AttributeId>* ids) {
  std::size_t start = ids->size();
  for (std::string_view name : names) {
    AttributeId id = intern_name(table, name);
    if (id == kMaxItems) return false;
    ids->push_back(id);
  }
  if (ids->size() - start > 1) normalize_set(ids, start);
  return true;
}

// Parses a dependency line and appends it, or, when `keep_only_full` is set
// and a side is empty, drops it.
bool append_dependency(std::string_view line, bool keep_only_full,
                       std::vector<std::string_view>* names,
                       SchemaInput* schema) {
  DependencyList& list = schema->dependencies;
  if (dependency_count(list) == kMaxItems) return false;
  names->clear();
  std::size_t right_start = split_left_side(line, names);
  std::size_t start = list.ids.size();
  if (!append_set(*names, &schema->names, &list.ids)) return false;
  std::size_t middle = list.ids.size();
  names->clear();
  split_names(line, right_start, names);
  if (!append_set(*names, &schema->names, &list.ids)) return false;
  if (keep_only_full && (middle == start || list.ids.size() == middle)) {
    list.ids.resize(start);
    return true;
  }
  list.bounds.push_back(middle);
  list.bounds.push_back(list.ids.size());
  return true;
}

bool append_component(std::string_view line,
                      std::vector<std::string_view>* names,
                      SchemaInput* schema) {
  Decomposition& d = schema->decomposition;
  if (component_count(d) == kMaxItems) return false;
  names->clear();
  split_names(line, 0, names);
  if (!append_set(*names, &schema->names, &d.ids)) return false;
  d.starts.push_back(d.ids.size());
  return true;
}

std::uint64_t hash_name(std::string_view name) {
  std::uint64_t h = 0x243F6A8885A308D3ull ^ name.size();
  std::size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    std::uint64_t chunk;
    std::memcpy(&chunk, name.data() + i, 8);
    h = (h ^ chunk) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  std::uint64_t tail = 0;
  for (std::size_t k = i; k < name.size(); ++k) {
    tail = (tail << 8) | static_cast<unsigned char>(name[k]);
  }
  // A full avalanche, so that names differing only in their last bytes
  // still differ in the low bits that pick the slot.
  h ^= tail;
  h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
  h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

void rehash_names(AttributeNames* table, std::size_t slot_count) {
  table->slots.assign(slot_count, 0);
  const std::size_t mask = slot_count - 1;
  for (std::size_t id = 0; id < table->names.size(); ++id) {
    std::size_t i = table->hashes[id] & mask;
    while (table->slots[i] != 0) i = (i + 1) & mask;
    table->slots[i] = static_cast<std::uint32_t>(id + 1);
  }
}

}  // namespace

AttributeId intern_name(AttributeNames* table, std::string_view name) {
  if (table->slots.empty()) rehash_names(table, 64);
  const std::uint64_t hash = hash_name(name);
  const std::size_t mask = table->slots.size() - 1;
  std::size_t i = hash & mask;
  for (; table->slots[i] != 0; i = (i + 1) & mask) {
    AttributeId id = table->slots[i] - 1;
    if (table->hashes[id] == hash && table->names[id] == name) return id;
  }
  // A new name; kMaxItems itself is never handed out, it means "full".
  if (table->names.size() >= kMaxItems - 1) {
    return static_cast<AttributeId>(kMaxItems);
  }
  AttributeId id = static_cast<AttributeId>(table->names.size());
  table->names.emplace_back(name);
  table->hashes.push_back(hash);
  table->slots[i] = id + 1;
  if (table->names.size() * 2 > table->slots.size()) {
    rehash_names(table, table->slots.size() * 2);
  }
  return id;
}

void split_names(std::string_view line, std::size_t start,
                 std::vector<std::string_view>* names) {
  std::size_t pos = start;
  while (pos < line.size()) {
    std::size_t comma = line.find(',', pos);
    if (comma == std::string_view::npos) comma = line.size();
    names->push_back(line.substr(pos, comma - pos));
    pos = comma < line.size() ? comma + 1 : comma;
  }
}

std::size_t split_left_side(std::string_view line,
                            std::vector<std::string_view>* names) {
  std::size_t pos = 0;
  while (pos < line.size() && line[pos] != '-') {
    std::size_t stop = pos;
    while (stop < line.size() && line[stop] != ',' && line[stop] != '-') {
      ++stop;
    }
    names->push_back(line.substr(pos, stop - pos));
    pos = stop < line.size() && line[stop] == ',' ? stop + 1 : stop;
  }
  return pos + 2;
}

namespace {

// Reads both sections into `schema`; on a failure sets its status and stops.
void read_sections(std::istream& in, const LineSink& sink,
                   SchemaInput* schema) {
  LineReader reader;
  reader.in = &in;
  std::vector<std::string_view> names;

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
    if (!append_component(reader.line, &names, schema)) {
      schema->status = ReadStatus::kTooLarge;
      return;
    }
    if (!next()) return;
  }
  if (!next()) return;
  while (!reader.at_end) {
    if (!append_dependency(reader.line, false, &names, schema)) {
      schema->status = ReadStatus::kTooLarge;
      return;
    }
    if (!next()) return;
  }
  // The last line read counts only when both of its sides hold a name.
  if (!append_dependency(reader.line, true, &names, schema)) {
    schema->status = ReadStatus::kTooLarge;
  }
}

}  // namespace

SchemaInput read_schema_input(std::istream& in, const LineSink& sink) {
  SchemaInput schema;
  read_sections(in, sink, &schema);
  return schema;
}
