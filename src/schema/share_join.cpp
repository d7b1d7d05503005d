// share_join.cpp: joins the parsed shares of a file into one list.
#include <algorithm>
#include <cstring>
#include <utility>

#include "fdpreserve/parallel_jobs.h"
#include "schema/file_shares.h"
#include "schema/schema_lists_internal.h"

namespace fdpreserve::internal {

namespace {

// Gives each share its ids in the whole input's table, in share order, so
// that new names are numbered in order of first appearance. Sets
// renumbered[k] when an id of share k changes, and ordered[k] to false
// when its ids do not keep their order there.
bool number_names(std::vector<FileShare>* shares, AttributeNames* names,
                  std::vector<bool>* ordered, std::vector<bool>* renumbered) {
  for (std::size_t k = 1; k < shares->size(); ++k) {
    FileShare& share = (*shares)[k];
    const AttributeNames& own = share.own_names;
    for (std::size_t local = share.whole_ids.size(); local < own.count();
         ++local) {
      const AttributeId id =
          names->intern(own.name(static_cast<AttributeId>(local)));
      if (id == AttributeNames::kNoId) return false;
      if (!share.whole_ids.empty() && id < share.whole_ids.back()) {
        (*ordered)[k] = false;
      }
      if (id != local) (*renumbered)[k] = true;
      share.whole_ids.push_back(id);
    }
  }
  return true;
}

// Turns a share's part of the list, moved to where it belongs, into the
// whole input's: its ids renumbered and each side sorted again unless
// they keep their order, its ends counted from the start of the list.
void finish_share(const FileShare& share, bool renumbered, bool ordered,
                  std::size_t first_id, std::size_t first_dependency,
                  DependencyList* list) {
  const std::size_t count = share.list.ends.size();
  const std::size_t id_count = share.list.ids.size();
  AttributeId* ids = SchemaListsInternal::ids(list).data() + first_id;
  std::uint32_t* ends =
      SchemaListsInternal::ends(list).data() + first_dependency;
  const std::uint8_t* left_sizes =
      SchemaListsInternal::left_sizes(list).data() + first_dependency;
  if (renumbered) {
    for (std::size_t j = 0; j < id_count; ++j) {
      ids[j] = share.whole_ids[ids[j]];
    }
  }
  std::size_t next_long = 0;
  std::size_t start = 0;
  for (std::size_t j = 0; j < count; ++j) {
    const std::size_t end = ends[j];
    if (!ordered) {
      std::size_t left = left_sizes[j];
      if (left == SchemaLists::kLongLeft) {
        left = share.long_lefts[next_long++].second;
      }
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
void move_to(const ShareRoom<T>& room, T* to) {
  if (to != room.data() && room.size() > 0) {
    std::memmove(to, room.data(), room.size() * sizeof(T));
  }
}

}  // namespace

bool join_shares(std::vector<FileShare>* shares, std::size_t threads,
                 SchemaInput* schema, LineDigest* digest) {
  // The input's failures in input order; then its last line must be the
  // last line of the first share that ended, and no later share may hold
  // one: else the file changed under the reading.
  bool ended = false;
  for (FileShare& share : *shares) {
    if (share.status != ReadStatus::kOk) {
      schema->status = share.status;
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
  DependencyList* list = &schema->dependencies;
  UnfilledVector<AttributeId>& list_ids = SchemaListsInternal::ids(list);
  UnfilledVector<std::uint32_t>& list_ends = SchemaListsInternal::ends(list);
  UnfilledVector<std::uint8_t>& list_left_sizes =
      SchemaListsInternal::left_sizes(list);
  LongLefts& list_long_lefts = SchemaListsInternal::long_lefts(list);
  std::vector<std::size_t> first_id(shares->size());
  std::vector<std::size_t> first_dependency(shares->size());
  std::size_t ids = 0;
  std::size_t dependencies = 0;
  for (std::size_t k = 0; k < shares->size(); ++k) {
    const FileShare& share = (*shares)[k];
    first_id[k] = ids;
    first_dependency[k] = dependencies;
    move_to(share.list.ids, list_ids.data() + ids);
    move_to(share.list.ends, list_ends.data() + dependencies);
    move_to(share.list.left_sizes, list_left_sizes.data() + dependencies);
    for (const auto& [index, size] : share.long_lefts) {
      list_long_lefts.emplace_back(
          static_cast<std::uint32_t>(index + dependencies), size);
    }
    ids += share.list.ids.size();
    dependencies += share.list.ends.size();
  }
  run_jobs(shares->size(), threads, [&](std::size_t k) {
    finish_share((*shares)[k], renumbered[k], ordered[k], first_id[k],
                 first_dependency[k], list);
  });
  list_ids.resize(ids);
  list_ends.resize(dependencies);
  list_left_sizes.resize(dependencies);
  for (const FileShare& share : *shares) digest->append(share.digest);
  return true;
}

}  // namespace fdpreserve::internal
