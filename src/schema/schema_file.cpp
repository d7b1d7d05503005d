// schema_file.cpp: reads a file's components on this thread and its
// dependency section in shares (file_shares.h), on several threads.
#include "fdpreserve/schema_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "fdpreserve/parallel_jobs.h"
#include "schema/file_shares.h"
#include "schema/line_reader.h"
#include "schema/list_writers.h"
#include "schema/schema_lists_internal.h"
#include "schema/section_parser.h"

namespace fdpreserve {

using internal::count_share;
using internal::FileShare;
using internal::join_shares;
using internal::kMaxItems;
using internal::kUnbounded;
using internal::LineReader;
using internal::read_components;
using internal::read_dependencies;
using internal::read_dependencies_before;
using internal::read_line;
using internal::SchemaListsInternal;
using internal::unread_offset;
using internal::whole_list_writer;
using internal::WholeListWriter;

namespace {

// Up to this many names of the components are given to every share before
// it starts, so that those names keep their ids and the sets their order.
constexpr std::size_t kSeededNames = 4096;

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

// Sets each share's room in the list, sized from the first pass, and the
// table its names go to.
void place_shares(std::vector<FileShare>* shares, SchemaInput* schema) {
  DependencyList* list = &schema->dependencies;
  AttributeId* ids = SchemaListsInternal::ids(list).data();
  std::uint32_t* ends = SchemaListsInternal::ends(list).data();
  std::uint8_t* left_sizes = SchemaListsInternal::left_sizes(list).data();
  const std::size_t seeded =
      schema->names.count() <= kSeededNames ? schema->names.count() : 0;
  std::size_t room_dependency = 0;  // where the next share's room starts
  std::size_t room_id = 0;
  for (std::size_t k = 0; k < shares->size(); ++k) {
    FileShare& share = (*shares)[k];
    share.list.names = k == 0 ? &schema->names : &share.own_names;
    share.list.long_lefts = &share.long_lefts;
    share.list.ids.place(ids + room_id, share.most_ids);
    share.list.ends.place(ends + room_dependency, share.lines);
    share.list.left_sizes.place(left_sizes + room_dependency, share.lines);
    room_id += share.most_ids;
    room_dependency += share.lines;
    if (k == 0) continue;
    for (std::size_t id = 0; id < seeded; ++id) {
      share.own_names.intern(schema->names.name(static_cast<AttributeId>(id)));
      share.whole_ids.push_back(static_cast<AttributeId>(id));
    }
  }
}

}  // namespace

namespace internal {

void parse_share(const char* path, bool first, FileShare* share) {
  std::ifstream in;
  std::vector<char> buffer;
  LineReader reader;
  if (!open_share(path, share->begin, first, &in, &buffer, &reader)) {
    share->status = ReadStatus::kReadError;
    return;
  }
  if (reader.at_end) return;
  LineDigest* digest = &share->digest;
  auto sink = [digest](std::string_view line) {
    digest->add(line);
    return true;
  };
  if (share->end == kUnbounded) {
    read_dependencies(&reader, sink, &share->list, &share->status);
    share->ended = share->status == ReadStatus::kOk;
  } else {
    read_dependencies_before(share->end, &reader, sink, &share->list,
                             &share->status, &share->ended);
  }
  if (share->list.ids.overflowed() || share->list.ends.overflowed() ||
      share->list.left_sizes.overflowed()) {
    share->status = ReadStatus::kReadError;
  }
}

}  // namespace internal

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
  if (!read_components(&reader, sink, schema)) return true;
  // The dependency section starts right after the line that ended the
  // components, and is shared out by bytes.
  const std::uint64_t start = unread_offset(reader);
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  const std::size_t threads = thread_count(options.threads);
  std::size_t count = 1;
  if (!error && !reader.at_end && size > start) {
    count = job_count(static_cast<std::size_t>(size - start), threads,
                      options.min_share);
  }
  std::vector<FileShare> shares(count < 2 ? 0 : count);
  const std::uint64_t length = size - start;
  for (std::size_t k = 0; k < shares.size(); ++k) {
    shares[k].begin = start + length * k / count;
    shares[k].end =
        k + 1 < count ? start + length * (k + 1) / count : kUnbounded;
  }
  std::vector<char> counted(shares.size(), 0);
  run_jobs(shares.size(), threads, [&](std::size_t k) {
    counted[k] = count_share(path, k == 0, &shares[k]) ? 1 : 0;
  });
  std::size_t lines = 0;
  std::size_t most_ids = 0;
  for (const FileShare& share : shares) {
    lines += share.lines;
    most_ids += share.most_ids;
  }
  if (shares.empty() || lines > kMaxItems || most_ids > kMaxItems ||
      std::find(counted.begin(), counted.end(), 0) != counted.end()) {
    WholeListWriter whole =
        whole_list_writer(&schema->dependencies, &schema->names);
    read_dependencies(&reader, sink, &whole, &schema->status);
    return true;
  }
  // The list is sized once; its elements are first written by the share
  // that parses into them.
  SchemaListsInternal::ids(&schema->dependencies).resize(most_ids);
  SchemaListsInternal::ends(&schema->dependencies).resize(lines);
  SchemaListsInternal::left_sizes(&schema->dependencies).resize(lines);
  place_shares(&shares, schema);
  run_jobs(count, threads,
           [&](std::size_t k) { parse_share(path, k == 0, &shares[k]); });
  join_shares(&shares, threads, schema, digest);
  return true;
}

}  // namespace fdpreserve
