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

// Lines of at most this many bytes are split without batches (see
// append_names).
constexpr std::size_t kShortLine = 4096;

// Every line the reader hands on is followed by at least this many bytes it
// may load (and ignore), so that names can be scanned a word at a time.
constexpr std::size_t kSlack = 8;

// Reads lines out of blocks of the input. A line that lies inside one block
// is handed on as a view into it, and only one that spans blocks is copied.
struct LineReader {
  std::istream* in = nullptr;
  std::vector<char> block = std::vector<char>(kReadBlock + kSlack);
  std::size_t pos = 0;  // the unread bytes are block[pos, end)
  std::size_t end = 0;
  std::string spanning;   // the start of a line that spans blocks
  std::string_view line;  // the line read last, valid until the next read
  bool at_end = false;    // a read has met the end of the input
  bool failed = false;    // a read has failed
};

// Refills the block with what the input has, waiting only for the first
// byte: a pipe fed line by line is read line by line. False at the end of
// the input or on a failure (reader->failed).
bool refill(LineReader* reader) {
  std::istream& in = *reader->in;
  const bool more = in.peek() != std::istream::traits_type::eof();
  if (in.bad()) reader->failed = true;
  if (!more) return false;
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

// Reads the next line into reader->line. A read at or after the end of the
// input yields an empty line.
void read_line(LineReader* reader) {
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

// The bytes of `word` equal to `byte`, as the top bit of each. Bytes above
// the lowest match may be marked wrongly (the subtraction borrows), so
// only the lowest mark is exact, and only it is used.
inline std::uint64_t bytes_equal(std::uint64_t word, unsigned char byte) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const std::uint64_t x = word ^ (kOnes * byte);
  return (x - kOnes) & ~x & (kOnes << 7);
}

// How many of the first eight bytes of `word` come before the first one
// that ends a name: a comma, or on a left side a hyphen-minus; 8 when none
// does.
template <bool kLeftSide>
inline std::size_t bytes_before_stop(std::uint64_t word) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  std::size_t k = 0;
  for (; k < 8; ++k) {
    const char c = static_cast<char>(word >> (56 - 8 * k));
    if (c == ',' || (kLeftSide && c == '-')) break;
  }
  return k;
#else
  std::uint64_t stops = bytes_equal(word, ',');
  if (kLeftSide) stops |= bytes_equal(word, '-');
  return stops == 0 ? 8 : static_cast<std::size_t>(__builtin_ctzll(stops)) / 8;
#endif
}

// Splits the names of line[pos, end) at commas, on a left side stopping at
// the first hyphen-minus, and calls visit(name, hash, head) for each, empty
// ones included, in order and with duplicates: 'A,,B' gives 'A', '' and 'B';
// 'A,' gives only 'A'; nothing when pos is at or past the end. Returns the
// position where it stopped. The line must be followed by kSlack bytes that
// may be loaded: names are scanned and hashed eight bytes at a time.
template <bool kLeftSide, typename Visit>
std::size_t split_names(std::string_view line, std::size_t pos, Visit visit) {
  const char* bytes = line.data();
  const std::size_t end = line.size();
  while (pos < end && !(kLeftSide && bytes[pos] == '-')) {
    const std::size_t first = pos;
    std::uint64_t h = kNameHashBasis;
    std::uint64_t head = 0;
    for (;;) {
      const std::uint64_t word = load_word(bytes + pos);
      const std::size_t k =
          std::min(bytes_before_stop<kLeftSide>(word), end - pos);
      if (k == 8) {
        if (pos == first) head = word;
        h = name_hash_chunk(h, word);
        pos += 8;
        continue;
      }
      const std::uint64_t chunk = first_bytes(word, k);
      if (pos == first) head = chunk;
      h = name_hash_chunk(h, chunk);
      pos += k;
      break;
    }
    visit(std::string_view(bytes + first, pos - first),
          name_hash_finish(h, pos - first), head);
    if (pos < end && bytes[pos] == ',') ++pos;
  }
  return pos;
}

// Sorts ids[start, end) and drops its duplicates, turning the names appended
// for one set into that set.
void normalize_set(std::vector<AttributeId>* ids, std::size_t start) {
  auto first = ids->begin() + static_cast<std::ptrdiff_t>(start);
  if (ids->size() - start == 2) {
    // Two names, as many left sides hold.
    if (first[0] > first[1]) std::swap(first[0], first[1]);
    if (first[0] == first[1]) ids->pop_back();
    return;
  }
  // Names met for the first time come in ascending order already.
  if (!std::is_sorted(first, ids->end())) std::sort(first, ids->end());
  ids->erase(std::unique(first, ids->end()), ids->end());
}

// Interns one name and appends its id; false when the ids ran out.
inline bool append_name(AttributeNames* table, std::string_view name,
                        std::uint64_t hash, std::uint64_t head,
                        std::vector<AttributeId>* ids) {
  const AttributeId id = table->intern(name, hash, head);
  ids->push_back(id);
  return id != AttributeNames::kNoId;
}

// Appends the ids of the names of line[*pos, ...) as append_names() does,
// without making them a set. Names are interned a few at a time, the
// table's slots for them fetched into the cache first, so that a long list
// waits for memory once per batch rather than once per name; while the
// table still fits in the cache, they are asked one by one.
template <bool kLeftSide>
bool append_names_batched(std::string_view line, std::size_t* pos,
                          AttributeNames* table,
                          std::vector<AttributeId>* ids) {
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
        if (pending == 0 && table->cached()) {
          ok &= append_name(table, name, hash, head, ids);
          return;
        }
        table->prefetch(hash);
        names[pending] = {name.data(), name.size(), hash, head};
        if (++pending == kBatch) flush();
      });
  flush();
  return ok;
}

// Scans one name list into `ids` as a set; false when the ids ran out. A
// short line cannot take a table that fits in the cache far past that
// size: its names are asked one by one, without batches.
template <bool kLeftSide>
bool append_names(std::string_view line, std::size_t* pos,
                  AttributeNames* table, std::vector<AttributeId>* ids) {
  const std::size_t start = ids->size();
  bool ok = true;
  if (line.size() <= kShortLine && table->cached()) {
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
// Without kParse it only reads the lines, the same reads as with it.
template <bool kParse>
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
    if (kParse && !append_component(reader.line, schema)) {
      schema->status = ReadStatus::kTooLarge;
      return;
    }
    if (!next()) return;
  }
  if (!next()) return;
  while (!reader.at_end) {
    if (kParse && !append_dependency(reader.line, false, schema)) {
      schema->status = ReadStatus::kTooLarge;
      return;
    }
    if (!next()) return;
  }
  // The last line read counts only when both of its sides hold a name.
  if (kParse && !append_dependency(reader.line, true, schema)) {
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
  read_sections<true>(in, sink, &schema);
  return schema;
}

ReadStatus read_schema_lines(std::istream& in, const LineSink& sink) {
  SchemaInput schema;
  read_sections<false>(in, sink, &schema);
  return schema.status;
}
