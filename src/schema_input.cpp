#include "schema_input.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "parallel_parts.h"

namespace {

// The input is read in blocks of this size.
constexpr std::size_t kReadBlock = std::size_t{1} << 16;

// The largest count the 32-bit ids and indices of the analysis can hold.
constexpr std::size_t kMaxItems = std::numeric_limits<std::uint32_t>::max();

// Up to this many names of the components are given to every share of a
// file read in shares before it starts.
constexpr std::size_t kSeededNames = 4096;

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
  std::uint64_t offset = 0;  // where block[0] lies in the input
  std::string spanning;      // the start of a line that spans blocks
  std::string_view line;     // the line read last, valid until the next read
  bool at_end = false;       // a read has met the end of the input
  bool failed = false;       // a read has failed
  // Read whole blocks, not what the stream has at hand: for a file, whose
  // bytes are all there to read.
  bool whole_blocks = false;
};

// Refills the block with what the input has, waiting only for the first
// byte: a pipe fed line by line is read line by line. False at the end of
// the input or on a failure (reader->failed).
bool refill(LineReader* reader) {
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

// Where in the input the next line read starts.
std::uint64_t unread_offset(const LineReader& reader) {
  return reader.offset + reader.pos;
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
template <typename Ids>
void normalize_set(Ids* ids, std::size_t start) {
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
template <typename Ids>
inline bool append_name(AttributeNames* table, std::string_view name,
                        std::uint64_t hash, std::uint64_t head, Ids* ids) {
  const AttributeId id = table->intern(name, hash, head);
  ids->push_back(id);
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
template <bool kLeftSide, typename Ids>
bool append_names(std::string_view line, std::size_t* pos,
                  AttributeNames* table, Ids* ids) {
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
template <typename Schema>
bool append_dependency(std::string_view line, bool keep_only_full,
                       Schema* schema) {
  auto& list = schema->dependencies;
  if (list.ends.size() == kMaxItems) return false;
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
  const auto index = static_cast<std::uint32_t>(list.ends.size());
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

// Reads the next line and hands it to `sink`; false, with the status set,
// when the run must stop.
template <typename Sink, typename Schema>
bool next_line(LineReader* reader, Sink& sink, Schema* schema) {
  read_line(reader);
  if (reader->failed) {
    schema->status = ReadStatus::kReadError;
    return false;
  }
  if (!sink(reader->line)) {
    schema->status = ReadStatus::kSinkError;
    return false;
  }
  return true;
}

// Reads the component section and the line that ends it; false, with the
// status set, when the run must stop. Without kParse it only reads the
// lines, the same reads as with it.
template <bool kParse, typename Sink>
bool read_components(LineReader* reader, Sink& sink, SchemaInput* schema) {
  if (!next_line(reader, sink, schema)) return false;
  while (!reader->line.empty()) {
    if (kParse && !append_component(reader->line, schema)) {
      schema->status = ReadStatus::kTooLarge;
      return false;
    }
    if (!next_line(reader, sink, schema)) return false;
  }
  return true;
}

// Appends the last line of the input, which counts only when both of its
// sides hold a name.
template <bool kParse, typename Schema>
void append_last(const LineReader& reader, Schema* schema) {
  if (kParse && !append_dependency(reader.line, true, schema)) {
    schema->status = ReadStatus::kTooLarge;
  }
}

// Reads dependency lines to the end of the input.
template <bool kParse, typename Sink, typename Schema>
void read_dependencies(LineReader* reader, Sink& sink, Schema* schema) {
  if (!next_line(reader, sink, schema)) return;
  while (!reader->at_end) {
    if (kParse && !append_dependency(reader->line, false, schema)) {
      schema->status = ReadStatus::kTooLarge;
      return;
    }
    if (!next_line(reader, sink, schema)) return;
  }
  append_last<kParse>(*reader, schema);
}

// Reads the dependency lines that start before `stop`, or, when the input
// ends first, to its end; *ended tells which.
template <typename Sink, typename Schema>
void read_dependencies_before(std::uint64_t stop, LineReader* reader,
                              Sink& sink, Schema* schema, bool* ended) {
  while (unread_offset(*reader) < stop) {
    if (!next_line(reader, sink, schema)) return;
    if (reader->at_end) {
      *ended = true;
      append_last<true>(*reader, schema);
      return;
    }
    if (!append_dependency(reader->line, false, schema)) {
      schema->status = ReadStatus::kTooLarge;
      return;
    }
  }
}

// Reads both sections into `schema`; on a failure sets its status and stops.
template <bool kParse>
void read_sections(std::istream& in, const LineSink& sink,
                   SchemaInput* schema) {
  LineReader reader;
  reader.in = &in;
  if (read_components<kParse>(&reader, sink, schema)) {
    read_dependencies<kParse>(&reader, sink, schema);
  }
}

// Reading a file in shares.
//
// A first pass over each share counts its lines and how many ids they can
// hold at most; the whole list is then sized once, and a second pass
// parses each share straight into its room there. Only what a share could
// have held and did not (duplicate names, sides left empty) is moved up at
// the end, so that the lists take their memory once.

// Past this, a share's end is no bound: the last share reads to the end.
constexpr std::uint64_t kUnbounded = std::numeric_limits<std::uint64_t>::max();

// Room set aside in a list for one share: as much of a vector as the
// parser uses, over `capacity` elements that belong to the list. A push
// past the room, which only a file changed between the passes can bring,
// is dropped and marks the room overflowed.
template <typename T>
class Room {
 public:
  void place(T* first, std::size_t capacity) {
    first_ = first;
    capacity_ = capacity;
  }
  std::size_t size() const { return size_; }
  T* begin() const { return first_; }
  T* end() const { return first_ + size_; }
  void push_back(T value) {
    if (size_ == capacity_) {
      overflowed_ = true;
      return;
    }
    first_[size_++] = value;
  }
  void pop_back() { --size_; }
  void erase(T* first, T* last) {
    size_ -= static_cast<std::size_t>(last - first);
  }
  void resize(std::size_t size) { size_ = size; }  // only ever to shrink
  bool overflowed() const { return overflowed_; }

 private:
  T* first_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  bool overflowed_ = false;
};

// A share's part of the dependency list, with the fields the parser uses.
struct ShareList {
  Room<AttributeId> ids;
  Room<std::uint32_t> ends;  // from the start of the share's own ids
  Room<std::uint8_t> left_sizes;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> long_lefts;
};

// What the parser fills for a share: the names go to the whole input's
// table for the first share, else to a table of the share's own.
struct ShareInput {
  AttributeNames& names;
  ShareList dependencies;
  ReadStatus status = ReadStatus::kOk;
};

// One share of the dependency section: the lines that start in [begin,
// end).
struct Share {
  std::uint64_t begin = 0;
  std::uint64_t end = kUnbounded;
  // How many lines start in it and how many ids they can hold at most.
  std::size_t lines = 0;
  std::size_t most_ids = 0;
  AttributeNames own_names;
  std::unique_ptr<ShareInput> input;
  LineDigest digest;
  bool ended = false;  // its last line was the last of the input
  // Where its names' ids go in the whole input's table (for the first
  // share, and for those seeded, the first ids stay as they are).
  std::vector<AttributeId> to_whole;
};

// Opens the input for the share that starts at `begin` and reads past the
// line that holds the byte before it, which belongs to the share before
// (the first share starts at a line). False when the read failed; with
// reader->at_end set when no line starts in the share.
bool open_share(const char* path, std::uint64_t begin, bool first,
                std::ifstream* in, std::vector<char>* buffer,
                LineReader* reader) {
  if (!open_input(path, in, buffer)) return false;
  reader->in = in;
  reader->whole_blocks = true;
  reader->offset = first ? begin : begin - 1;
  in->seekg(static_cast<std::streamoff>(reader->offset));
  if (!*in) return false;
  if (!first) read_line(reader);
  return !reader->failed;
}

// Counts, in bytes[0, size), the line feeds, the line feeds right after
// another (bytes[-1] is the byte before) and the commas.
struct ByteCounts {
  std::size_t feeds = 0;
  std::size_t empty = 0;
  std::size_t commas = 0;
};

void count_bytes(const char* bytes, std::size_t size, ByteCounts* counts) {
  std::size_t feeds = 0;
  std::size_t empty = 0;
  std::size_t commas = 0;
  const char* before = bytes - 1;
  for (std::size_t i = 0; i < size; ++i) {
    const bool feed = bytes[i] == '\n';
    feeds += feed;
    empty += feed & (before[i] == '\n');
    commas += bytes[i] == ',';
  }
  counts->feeds += feeds;
  counts->empty += empty;
  counts->commas += commas;
}

// The first pass over a share: its lines and the most ids they can hold,
// two per line that is not empty and one per comma. A line starts at p
// when the byte before p is a line feed (or p starts the share's first
// line), and its last line ends at the first line feed at or after the byte
// before its end: so the bytes are counted, not split into lines.
bool count_share(const char* path, bool first, Share* share) {
  std::ifstream in;
  std::vector<char> unused;
  if (!open_input(path, &in, &unused)) return false;
  const std::uint64_t from = first ? share->begin : share->begin - 1;
  in.seekg(static_cast<std::streamoff>(from));
  if (!in) return false;
  // Line feeds before `last` start lines of the share; from `last` on, only
  // the commas of its last line count, up to the line feed that ends it.
  const std::uint64_t last =
      share->end == kUnbounded ? kUnbounded : share->end - 1;
  constexpr std::size_t kCountBlock = std::size_t{1} << 18;
  std::vector<char> block(kCountBlock + 1, '\0');
  ByteCounts counts;
  std::size_t tail_commas = 0;
  for (std::uint64_t at = from;;) {
    in.read(block.data() + 1, static_cast<std::streamsize>(kCountBlock));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (in.bad()) return false;
    if (got == 0) break;
    const char* bytes = block.data() + 1;
    const std::size_t bulk =
        at >= last
            ? 0
            : static_cast<std::size_t>(std::min<std::uint64_t>(got, last - at));
    count_bytes(bytes, bulk, &counts);
    if (bulk < got) {
      const char* feed =
          static_cast<const char*>(std::memchr(bytes + bulk, '\n', got - bulk));
      const char* stop = feed == nullptr ? bytes + got : feed;
      tail_commas +=
          static_cast<std::size_t>(std::count(bytes + bulk, stop, ','));
      if (feed != nullptr) break;
    }
    block[0] = bytes[got - 1];
    at += got;
  }
  share->lines = counts.feeds + (first ? 1 : 0);
  share->most_ids =
      2 * (share->lines - counts.empty) + counts.commas + tail_commas;
  return true;
}

// The second pass: parses the share into its room.
void parse_share(const char* path, bool first, Share* share) {
  ShareInput* input = share->input.get();
  std::ifstream in;
  std::vector<char> buffer;
  LineReader reader;
  if (!open_share(path, share->begin, first, &in, &buffer, &reader)) {
    input->status = ReadStatus::kReadError;
    return;
  }
  if (reader.at_end) return;
  LineDigest* digest = &share->digest;
  auto sink = [digest](std::string_view line) {
    digest->add(line);
    return true;
  };
  if (share->end == kUnbounded) {
    read_dependencies<true>(&reader, sink, input);
    share->ended = input->status == ReadStatus::kOk;
  } else {
    read_dependencies_before(share->end, &reader, sink, input, &share->ended);
  }
  const ShareList& list = input->dependencies;
  if (list.ids.overflowed() || list.ends.overflowed() ||
      list.left_sizes.overflowed()) {
    input->status = ReadStatus::kReadError;
  }
}

// Gives each share its ids in the whole input's table, in share order, so
// that new names are numbered in order of first appearance. Sets
// renumbered[k] when an id of share k changes, and ordered[k] to false
// when its ids do not keep their order there.
bool number_names(std::vector<Share>* shares, AttributeNames* names,
                  std::vector<bool>* ordered, std::vector<bool>* renumbered) {
  for (std::size_t k = 1; k < shares->size(); ++k) {
    Share& share = (*shares)[k];
    const AttributeNames& own = share.own_names;
    for (std::size_t local = share.to_whole.size(); local < own.count();
         ++local) {
      const AttributeId id =
          names->intern(own.name(static_cast<AttributeId>(local)));
      if (id == AttributeNames::kNoId) return false;
      if (!share.to_whole.empty() && id < share.to_whole.back()) {
        (*ordered)[k] = false;
      }
      if (id != local) (*renumbered)[k] = true;
      share.to_whole.push_back(id);
    }
  }
  return true;
}

// Turns a share's part of the list, moved to where it belongs, into the
// whole input's: its ids renumbered and each side sorted again unless
// they keep their order, its ends counted from the start of the list.
void finish_share(const Share& share, bool renumbered, bool ordered,
                  std::size_t first_id, std::size_t first_dependency,
                  DependencyList* list) {
  const std::size_t count = share.input->dependencies.ends.size();
  const std::size_t id_count = share.input->dependencies.ids.size();
  AttributeId* ids = list->ids.data() + first_id;
  std::uint32_t* ends = list->ends.data() + first_dependency;
  const std::uint8_t* left_sizes = list->left_sizes.data() + first_dependency;
  if (renumbered) {
    for (std::size_t j = 0; j < id_count; ++j) ids[j] = share.to_whole[ids[j]];
  }
  const std::vector<std::pair<std::uint32_t, std::uint32_t>>& long_lefts =
      share.input->dependencies.long_lefts;
  std::size_t next_long = 0;
  std::size_t start = 0;
  for (std::size_t j = 0; j < count; ++j) {
    const std::size_t end = ends[j];
    if (!ordered) {
      std::size_t left = left_sizes[j];
      if (left == DependencyList::kLongLeft)
        left = long_lefts[next_long++].second;
      for (auto [first, last] :
           {std::pair<std::size_t, std::size_t>(start, start + left),
            std::pair<std::size_t, std::size_t>(start + left, end)}) {
        if (last - first > 1 && !std::is_sorted(ids + first, ids + last)) {
          std::sort(ids + first, ids + last);
        }
      }
    }
    ends[j] = static_cast<std::uint32_t>(end + first_id);
    start = end;
  }
}

// Moves what a room holds to `to`, at or before where it lies.
template <typename T>
void move_to(const Room<T>& room, T* to) {
  if (to != room.begin() && room.size() > 0) {
    std::memmove(to, room.begin(), room.size() * sizeof(T));
  }
}

// Joins the parsed shares into *schema: checks that they read as one
// input, numbers their names, closes the gaps their rooms left and
// finishes each. False, with the status set, when they cannot be joined.
bool join_shares(std::vector<Share>* shares, std::size_t threads,
                 SchemaInput* schema, LineDigest* digest) {
  // The input's failures in input order; then its last line must be the
  // last line of the first share that ended, and no later share may hold
  // one: else the file changed under the reading.
  bool ended = false;
  for (Share& share : *shares) {
    if (share.input->status != ReadStatus::kOk) {
      schema->status = share.input->status;
      return false;
    }
    if (ended && share.digest.count > 0) {
      schema->status = ReadStatus::kReadError;
      return false;
    }
    ended |= share.ended;
  }
  if (!ended) {
    schema->status = ReadStatus::kReadError;
    return false;
  }
  std::vector<bool> ordered(shares->size(), true);
  std::vector<bool> renumbered(shares->size(), false);
  if (!number_names(shares, &schema->names, &ordered, &renumbered)) {
    schema->status = ReadStatus::kTooLarge;
    return false;
  }
  // Each share's part moves up to where the one before it ended; a part
  // never moves onto one not yet moved. The parts fit in their rooms, so
  // the totals are within what the ids and offsets can count.
  DependencyList& list = schema->dependencies;
  std::vector<std::size_t> first_id(shares->size());
  std::vector<std::size_t> first_dependency(shares->size());
  std::size_t ids = 0;
  std::size_t dependencies = 0;
  for (std::size_t k = 0; k < shares->size(); ++k) {
    const Share& share = (*shares)[k];
    const ShareList& part = share.input->dependencies;
    first_id[k] = ids;
    first_dependency[k] = dependencies;
    move_to(part.ids, list.ids.data() + ids);
    move_to(part.ends, list.ends.data() + dependencies);
    move_to(part.left_sizes, list.left_sizes.data() + dependencies);
    for (const auto& [index, size] : part.long_lefts) {
      list.long_lefts.emplace_back(
          static_cast<std::uint32_t>(index + dependencies), size);
    }
    ids += part.ids.size();
    dependencies += part.ends.size();
  }
  run_parts(shares->size(), threads, [&](std::size_t k) {
    finish_share((*shares)[k], renumbered[k], ordered[k], first_id[k],
                 first_dependency[k], &list);
  });
  list.ids.resize(ids);
  list.ends.resize(dependencies);
  list.left_sizes.resize(dependencies);
  for (const Share& share : *shares) digest->append(share.digest);
  return true;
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

namespace {

constexpr std::uint64_t kDigestBase = 0x100000001B3ull;

// kDigestBase to the power `exponent`, modulo 2^64.
std::uint64_t digest_power(std::size_t exponent) {
  std::uint64_t power = 1;
  std::uint64_t base = kDigestBase;
  for (; exponent > 0; exponent >>= 1) {
    if (exponent & 1) power *= base;
    base *= base;
  }
  return power;
}

}  // namespace

// The hash is the polynomial sum of the lines' hashes, the last line's
// taken once, each earlier one once more times kDigestBase per line after
// it; so a later part is joined on by shifting the earlier one past it.
void LineDigest::add(std::string_view line) {
  ++count;
  hash = hash * kDigestBase + name_hash(line);
}

void LineDigest::append(const LineDigest& later) {
  count += later.count;
  hash = hash * digest_power(later.count) + later.hash;
}

bool read_schema_file(const char* path, const FileReadOptions& options,
                      SchemaInput* schema, LineDigest* digest) {
  std::ifstream in;
  std::vector<char> buffer;
  if (!open_input(path, &in, &buffer)) return false;
  *schema = SchemaInput();
  *digest = LineDigest();
  auto sink = [digest](std::string_view line) {
    digest->add(line);
    return true;
  };
  LineReader reader;
  reader.in = &in;
  if (!read_components<true>(&reader, sink, schema)) return true;
  // The dependency section starts right after the line that ended the
  // components, and is shared out by bytes.
  const std::uint64_t start = unread_offset(reader);
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // Four shares a thread, taken as threads come free.
  const std::size_t threads = thread_count(options.threads);
  std::size_t count = 1;
  if (!error && !reader.at_end && size > start && threads > 1) {
    count = static_cast<std::size_t>(std::min<std::uint64_t>(
        threads * 4,
        (size - start) / std::max<std::size_t>(options.min_share, 1)));
  }
  std::vector<Share> shares(count < 2 ? 0 : count);
  const std::uint64_t length = size - start;
  for (std::size_t k = 0; k < shares.size(); ++k) {
    shares[k].begin = start + length * k / count;
    shares[k].end =
        k + 1 < count ? start + length * (k + 1) / count : kUnbounded;
  }
  std::vector<char> counted(shares.size(), 0);
  run_parts(shares.size(), threads, [&](std::size_t k) {
    counted[k] = count_share(path, k == 0, &shares[k]) ? 1 : 0;
  });
  std::size_t lines = 0;
  std::size_t most_ids = 0;
  for (const Share& share : shares) {
    lines += share.lines;
    most_ids += share.most_ids;
  }
  if (shares.empty() || lines > kMaxItems || most_ids > kMaxItems ||
      std::find(counted.begin(), counted.end(), 0) != counted.end()) {
    read_dependencies<true>(&reader, sink, schema);
    return true;
  }
  DependencyList& list = schema->dependencies;
  list.ids.resize(most_ids);
  list.ends.resize(lines);
  list.left_sizes.resize(lines);
  // A small table of the components' names is given to every share first,
  // so that those names keep their ids and the sets their order.
  const std::size_t seeded =
      schema->names.count() <= kSeededNames ? schema->names.count() : 0;
  std::size_t room_dependency = 0;  // where the next share's room starts
  std::size_t room_id = 0;
  for (std::size_t k = 0; k < count; ++k) {
    Share& share = shares[k];
    AttributeNames& names = k == 0 ? schema->names : share.own_names;
    share.input.reset(new ShareInput{names, {}, ReadStatus::kOk});
    ShareList& part = share.input->dependencies;
    part.ids.place(list.ids.data() + room_id, share.most_ids);
    part.ends.place(list.ends.data() + room_dependency, share.lines);
    part.left_sizes.place(list.left_sizes.data() + room_dependency,
                          share.lines);
    room_id += share.most_ids;
    room_dependency += share.lines;
    if (k == 0) continue;
    for (std::size_t id = 0; id < seeded; ++id) {
      share.own_names.intern(schema->names.name(static_cast<AttributeId>(id)));
      share.to_whole.push_back(static_cast<AttributeId>(id));
    }
  }
  run_parts(count, threads,
            [&](std::size_t k) { parse_share(path, k == 0, &shares[k]); });
  join_shares(&shares, threads, schema, digest);
  return true;
}
