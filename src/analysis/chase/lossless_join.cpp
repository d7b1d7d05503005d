// lossless_join.cpp: the chase over a union-find of symbols per bundle.
#include "fdpreserve/lossless_join.h"

#include <algorithm>

#include "analysis/index/analysis_index.h"
#include "analysis/chase/chase_symbols.h"
#include "analysis/chase/lossless_join_internal.h"
#include "fdpreserve/bit_mask.h"
#include "schema/schema_lists_internal.h"

namespace {

// Past this many bundles carried to, a bundle is not looked through for
// merges carried twice.
constexpr std::size_t kLookedThrough = 64;

// Drops from the bundles each bundle carries its merges to (`targets`, the
// run of bundle a from starts[a] to starts[a + 1]) every bundle t of A's
// that another of A's bundles s carries to as well: a merge in A made
// again in s is made in t by s, and one that s holds already t holds too
// once s -> t has been visited. Each is dropped while both steps of the
// way around are kept, so that everything carried to stays carried to.
void drop_carried_twice(std::vector<std::uint32_t>* targets,
                        std::vector<std::size_t>* starts) {
  const std::size_t columns = starts->size() - 1;
  std::vector<std::uint8_t> kept(targets->size(), 1);
  // Per bundle: one more than the bundle whose run holds it at `at`.
  std::vector<std::uint32_t> marked(columns, 0);
  std::vector<std::size_t> at(columns, 0);
  const std::uint32_t* to = targets->data();
  for (std::size_t a = 0; a < columns; ++a) {
    const std::size_t first = (*starts)[a], last = (*starts)[a + 1];
    if (last - first < 2) continue;
    for (std::size_t i = first; i < last; ++i) {
      marked[to[i]] = static_cast<std::uint32_t>(a + 1);
      at[to[i]] = i;
    }
    for (std::size_t i = first; i < last; ++i) {
      if (!kept[i]) continue;
      const std::uint32_t s = to[i];
      const std::size_t s_first = (*starts)[s], s_last = (*starts)[s + 1];
      if (s_last - s_first > kLookedThrough) continue;
      for (std::size_t j = s_first; j < s_last; ++j) {
        const std::uint32_t t = to[j];
        if (!kept[j] || marked[t] != a + 1 || t == s) continue;
        kept[at[t]] = 0;
        marked[t] = 0;
      }
    }
  }
  std::size_t out = 0;
  for (std::size_t a = 0; a < columns; ++a) {
    const std::size_t first = (*starts)[a], last = (*starts)[a + 1];
    (*starts)[a] = out;
    for (std::size_t i = first; i < last; ++i) {
      if (kept[i]) (*targets)[out++] = to[i];
    }
  }
  (*starts)[columns] = out;
  targets->resize(out);
}

// The bundles of the columns: the strongly connected parts of the graph
// from each column to the names it carries its merges to (`targets`, the
// run of column a from starts[a] to starts[a + 1]). Once chased, the
// columns of a bundle part the rows alike: each leads to the other, so
// rows agreeing on one agree on the other. Sets `count`.
std::vector<std::uint32_t> column_bundles(
    const std::vector<AttributeId>& targets,
    const std::vector<std::size_t>& starts, std::size_t* count) {
  const std::size_t columns = starts.size() - 1;
  constexpr std::uint32_t kUnseen = 0xFFFFFFFFu;
  std::vector<std::uint32_t> order(columns, kUnseen), low(columns, 0);
  std::vector<std::uint32_t> bundles(columns, kUnseen);
  std::vector<AttributeId> open;  // seen, with no bundle yet
  struct Step {
    AttributeId column;
    std::size_t edge;  // the next of its targets to follow
  };
  std::vector<Step> path;
  std::uint32_t seen = 0, made = 0;
  auto enter = [&](AttributeId a) {
    order[a] = low[a] = seen++;
    open.push_back(a);
    path.push_back({a, starts[a]});
  };
  for (std::size_t first = 0; first < columns; ++first) {
    if (order[first] != kUnseen) continue;
    enter(static_cast<AttributeId>(first));
    while (!path.empty()) {
      Step& step = path.back();
      const AttributeId a = step.column;
      if (step.edge < starts[a + 1]) {
        const AttributeId t = targets[step.edge++];
        if (order[t] == kUnseen) {
          enter(t);
        } else if (bundles[t] == kUnseen) {
          low[a] = std::min(low[a], order[t]);
        }
        continue;
      }
      path.pop_back();
      if (!path.empty()) {
        const AttributeId up = path.back().column;
        low[up] = std::min(low[up], low[a]);
      }
      if (low[a] != order[a]) continue;
      AttributeId member;
      do {
        member = open.back();
        open.pop_back();
        bundles[member] = made;
      } while (member != a);
      ++made;
    }
  }
  *count = made;
  return bundles;
}

// The bundles each bundle carries its merges to, from the columns each
// column carries them to: the run of bundle b in *carried from
// (*starts)[b] to (*starts)[b + 1], each once, none to itself.
void carried_between_bundles(const std::vector<AttributeId>& targets,
                             const std::vector<std::size_t>& target_starts,
                             const std::vector<std::uint32_t>& bundle_of,
                             std::size_t bundle_count,
                             std::vector<std::uint32_t>* carried,
                             std::vector<std::size_t>* starts) {
  // The columns of each bundle, bundle by bundle.
  std::vector<std::size_t> member_starts(bundle_count + 1, 0);
  for (std::uint32_t b : bundle_of) ++member_starts[b + 1];
  for (std::size_t b = 0; b < bundle_count; ++b) {
    member_starts[b + 1] += member_starts[b];
  }
  std::vector<AttributeId> members(bundle_of.size());
  {
    std::vector<std::size_t> next(member_starts.begin(),
                                  member_starts.end() - 1);
    for (std::size_t a = 0; a < bundle_of.size(); ++a) {
      members[next[bundle_of[a]]++] = static_cast<AttributeId>(a);
    }
  }
  carried->clear();
  starts->assign(bundle_count + 1, 0);
  for (std::size_t b = 0; b < bundle_count; ++b) {
    const std::size_t from = carried->size();
    for (std::size_t m = member_starts[b]; m < member_starts[b + 1]; ++m) {
      const AttributeId a = members[m];
      for (std::size_t i = target_starts[a]; i < target_starts[a + 1]; ++i) {
        if (bundle_of[targets[i]] != b)
          carried->push_back(bundle_of[targets[i]]);
      }
    }
    std::sort(carried->begin() + static_cast<std::ptrdiff_t>(from),
              carried->end());
    carried->erase(
        std::unique(carried->begin() + static_cast<std::ptrdiff_t>(from),
                    carried->end()),
        carried->end());
    (*starts)[b + 1] = carried->size();
  }
}

// The place of each bundle among a row's cells: the bundles in the order
// a search along the merges carried meets them, so that a merge carried
// from a bundle to those it passes merges on to finds their cells close
// by, whatever order the names were numbered in.
std::vector<std::uint32_t> bundle_places(
    const std::vector<std::uint32_t>& targets,
    const std::vector<std::size_t>& starts) {
  const std::size_t columns = starts.size() - 1;
  constexpr std::uint32_t kUnplaced = 0xFFFFFFFFu;
  std::vector<std::uint32_t> places(columns, kUnplaced);
  std::vector<std::uint32_t> stack;
  std::uint32_t next = 0;
  for (std::size_t first = 0; first < columns; ++first) {
    if (places[first] != kUnplaced) continue;
    stack.push_back(static_cast<std::uint32_t>(first));
    while (!stack.empty()) {
      const std::uint32_t a = stack.back();
      stack.pop_back();
      if (places[a] != kUnplaced) continue;
      places[a] = next++;
      for (std::size_t i = starts[a + 1]; i-- > starts[a];) {
        if (places[targets[i]] == kUnplaced) stack.push_back(targets[i]);
      }
    }
  }
  return places;
}

}  // namespace

LosslessJoin chase_lossless_join(const Decomposition& decomposition,
                                 const DependencyList& dependencies,
                                 JoinTableau* tableau, KeepTableau keep) {
  return chase_tuned(decomposition, dependencies, tableau, keep, ChaseTuning());
}

LosslessJoin chase_tuned(const Decomposition& decomposition,
                         const DependencyList& dependencies,
                         JoinTableau* tableau, KeepTableau keep,
                         const ChaseTuning& tuning) {
  const AnalysisIndex index(decomposition, dependencies);
  const std::size_t rows = component_count(decomposition);
  const std::size_t columns = index.attribute_count();
  const std::uint8_t* left_sizes = index.adding_left_sizes();
  // The lists of dependencies led by a column put the smallest left sides
  // first: per column, the names on the right sides of those with it alone
  // on the left, each once (copies of A -> B carry a merge of A once), but
  // the column itself.
  std::vector<std::size_t> target_starts(columns + 1, 0);
  std::vector<AttributeId> targets;
  for (std::size_t a = 0; a < columns; ++a) {
    const std::size_t from = targets.size();
    for (std::uint32_t i :
         index.dependencies_led_by(static_cast<AttributeId>(a))) {
      if (left_sizes[i] != 1) break;
      const AttributeSet right =
          dependency_at(dependencies, index.adding_dependency(i)).right;
      targets.insert(targets.end(), right.begin(), right.end());
    }
    std::sort(targets.begin() + static_cast<std::ptrdiff_t>(from),
              targets.end());
    targets.erase(
        std::unique(targets.begin() + static_cast<std::ptrdiff_t>(from),
                    targets.end()),
        targets.end());
    targets.erase(
        std::remove(targets.begin() + static_cast<std::ptrdiff_t>(from),
                    targets.end(), static_cast<AttributeId>(a)),
        targets.end());
    target_starts[a + 1] = targets.size();
  }
  // The columns of a bundle share their symbols' union-find; the merges
  // are carried from bundle to bundle.
  std::size_t bundle_count = 0;
  const std::vector<std::uint32_t> bundle_of =
      column_bundles(targets, target_starts, &bundle_count);
  std::vector<std::size_t> carry_starts;
  std::vector<std::uint32_t> carried;
  carried_between_bundles(targets, target_starts, bundle_of, bundle_count,
                          &carried, &carry_starts);
  std::vector<AttributeId>().swap(targets);
  drop_carried_twice(&carried, &carry_starts);
  ChaseSymbols symbols(rows, bundle_count, tuning.plain_cells,
                       tuning.large_class != 0
                           ? tuning.large_class
                           : std::max<std::size_t>(8, rows / 32),
                       bundle_places(carried, carry_starts));

  // A column's distinguished symbol is the class, in its bundle, of the
  // rows whose components hold the name: `holder` is the first of them.
  // The rows of each bundle that may share their symbol with another row:
  // at first those of the components holding one of its names; kept up as
  // the chase goes only without classes, which tell it themselves.
  constexpr std::uint32_t kNoRow = 0xFFFFFFFFu;
  std::vector<std::uint32_t> holder(columns, kNoRow);
  std::vector<std::uint32_t> holding(columns, 0);  // rows holding the name
  std::vector<std::vector<std::uint32_t>> listed(bundle_count);
  std::vector<std::uint8_t> used(columns, 0);  // a name of either list
  for (std::size_t r = 0; r < rows; ++r) {
    for (AttributeId a : component_at(decomposition, r)) {
      const std::uint32_t row = static_cast<std::uint32_t>(r);
      const std::uint32_t b = bundle_of[a];
      if (holder[a] == kNoRow) {
        holder[a] = row;
      } else {
        symbols.unite(b, holder[a], row);
      }
      if (!symbols.has_classes() && symbols.list(b, row)) {
        listed[b].push_back(row);
      }
      ++holding[a];
      used[a] = 1;
    }
  }
  for (AttributeId a : SchemaListsInternal::ids(dependencies)) used[a] = 1;
  // A name that every component holds is distinguished in every row.
  for (std::size_t a = 0; a < columns; ++a) {
    if (rows > 0 && holding[a] == rows) {
      symbols.unite_all(bundle_of[a], listed[bundle_of[a]]);
      std::vector<std::uint32_t>().swap(listed[bundle_of[a]]);
    }
  }

  // The worklist holds adding numbers (see AnalysisIndex): a dependency with
  // an empty right side changes nothing.
  const std::size_t n = index.adding_count();
  std::vector<std::uint32_t> worklist;
  std::vector<std::uint8_t> queued(n, 1);
  worklist.reserve(n);
  // Those with at most one name on the left first: what they and their
  // carried merges join makes the classes that longer left sides then
  // split by whole classes, not row by row.
  for (int longer = 0; longer < 2; ++longer) {
    for (std::size_t k = 0; k < n; ++k) {
      if ((left_sizes[k] > 1) == (longer == 1)) {
        worklist.push_back(static_cast<std::uint32_t>(k));
      }
    }
  }
  std::vector<std::uint32_t> all_rows(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    all_rows[r] = static_cast<std::uint32_t>(r);
  }
  // A dependency with one name on the left, A -> Y, is visited once; from
  // then on every two rows whose symbols in A's bundle become one are made
  // one in the bundles of Y at once, so that each class of A lies in one
  // class of each name of Y. Such merges wait in `merges`: the bundle and
  // the two rows, or kEveryRow when the bundle became one symbol as a
  // whole.
  constexpr std::uint32_t kEveryRow = 0xFFFFFFFFu;
  struct Merge {
    std::uint32_t bundle;
    std::uint32_t r1, r2;
  };
  std::vector<Merge> merges;
  // The dependencies with longer left sides visited since bundle `b` last
  // changed, which its next change queues again (some perhaps twice, or
  // queued already through another bundle).
  std::vector<std::vector<std::uint32_t>> waiting(bundle_count);
  // Notes that bundle `b` just changed: its waiting dependencies are
  // queued once the merges are carried.
  std::vector<std::uint8_t> changed(bundle_count, 0);
  std::vector<std::uint32_t> changed_bundles;
  auto changed_bundle = [&](std::uint32_t b) {
    if (changed[b]) return;
    changed[b] = 1;
    changed_bundles.push_back(b);
  };
  auto queue_changed = [&]() {
    for (std::uint32_t b : changed_bundles) {
      changed[b] = 0;
      for (std::uint32_t k : waiting[b]) {
        if (!queued[k]) {
          queued[k] = 1;
          worklist.push_back(k);
        }
      }
      waiting[b].clear();
    }
    changed_bundles.clear();
  };
  // Makes the symbols of rows r1 and r2 one in bundle `b`; true when they
  // were two.
  auto join = [&](std::uint32_t b, std::uint32_t r1, std::uint32_t r2) {
    if (!symbols.unite(b, r1, r2)) return false;
    if (!symbols.has_classes() && !symbols.whole(b)) {
      if (symbols.list(b, r1)) listed[b].push_back(r1);
      if (symbols.list(b, r2)) listed[b].push_back(r2);
    }
    merges.push_back({b, r1, r2});
    return true;
  };
  // Joins the symbols of the `count` rows at `group` in each of the `size`
  // bundles at `to`. A group of every row makes a bundle one symbol as a
  // whole: no cell of it is kept, and every row of it may share its
  // symbol.
  auto agree_on = [&](const std::uint32_t* group, std::size_t count,
                      const std::uint32_t* to, std::size_t size) {
    const bool every_row = count == rows;
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint32_t b = to[i];
      bool changed = false;
      if (every_row) {
        changed = symbols.unite_all(b, listed[b]);
        if (changed) {
          std::vector<std::uint32_t>().swap(listed[b]);
          merges.push_back({b, kEveryRow, kEveryRow});
        }
      } else {
        for (std::size_t k = 1; k < count; ++k) {
          if (join(b, group[0], group[k])) changed = true;
        }
      }
      if (changed) changed_bundle(b);
    }
  };
  // Carries the waiting merges through the dependencies with one name on
  // the left.
  auto carry_merges = [&]() {
    while (!merges.empty()) {
      const Merge m = merges.back();
      merges.pop_back();
      const std::uint32_t* to = carried.data() + carry_starts[m.bundle];
      const std::size_t size =
          carry_starts[m.bundle + 1] - carry_starts[m.bundle];
      if (m.r1 == kEveryRow) {
        agree_on(all_rows.data(), rows, to, size);
        continue;
      }
      for (std::size_t i = 0; i < size; ++i) {
        if (join(to[i], m.r1, m.r2)) changed_bundle(to[i]);
      }
    }
  };

  // The groups a visit finds, applied once all are found: runs of rows,
  // and sets of rows as bits.
  std::vector<std::uint32_t> run_rows;
  std::vector<std::size_t> run_starts;
  const std::size_t words = symbols.words();
  std::vector<std::uint64_t> bit_groups;
  std::vector<std::uint32_t> keys, order;
  std::vector<std::uint64_t> packed;
  auto bits_for = [](std::size_t n) {
    std::size_t bits = 0;
    while (bits < 64 && (n >> bits) != 0) ++bits;
    return bits;
  };
  const std::size_t symbol_bits = bits_for(rows);  // a root is at most `rows`
  // Adds the runs of `candidates` that hold the same symbols in `width`
  // columns, with `keys` holding each candidate's symbols in them.
  auto group_keyed = [&](const std::vector<std::uint32_t>& candidates,
                         std::size_t width) {
    // Keys and place packed in one word, when they fit, sort fastest.
    const std::size_t place_bits = bits_for(candidates.size());
    if (tuning.pack_symbols && width * symbol_bits + place_bits <= 64) {
      packed.resize(candidates.size());
      for (std::size_t c = 0; c < candidates.size(); ++c) {
        std::uint64_t key = 0;
        for (std::size_t j = 0; j < width; ++j) {
          key = (key << symbol_bits) | keys[c * width + j];
        }
        packed[c] = (key << place_bits) | c;
      }
      std::sort(packed.begin(), packed.end());
      for (std::size_t start = 0; start < packed.size();) {
        std::size_t end = start + 1;
        while (end < packed.size() &&
               (packed[end] >> place_bits) == (packed[start] >> place_bits)) {
          ++end;
        }
        if (end - start >= 2) {
          run_starts.push_back(run_rows.size());
          const std::uint64_t place_mask = (std::uint64_t{1} << place_bits) - 1;
          for (std::size_t k = start; k < end; ++k) {
            run_rows.push_back(candidates[packed[k] & place_mask]);
          }
        }
        start = end;
      }
      return;
    }
    order.resize(candidates.size());
    for (std::size_t c = 0; c < order.size(); ++c) {
      order[c] = static_cast<std::uint32_t>(c);
    }
    auto key_less = [&](std::uint32_t x, std::uint32_t y) {
      const std::uint32_t* kx = keys.data() + x * width;
      const std::uint32_t* ky = keys.data() + y * width;
      return std::lexicographical_compare(kx, kx + width, ky, ky + width);
    };
    std::sort(order.begin(), order.end(), key_less);
    for (std::size_t start = 0; start < order.size();) {
      std::size_t end = start + 1;
      while (end < order.size() && !key_less(order[start], order[end])) ++end;
      if (end - start >= 2) {
        run_starts.push_back(run_rows.size());
        for (std::size_t k = start; k < end; ++k) {
          run_rows.push_back(candidates[order[k]]);
        }
      }
      start = end;
    }
  };
  // Adds the runs of `candidates` that hold the same symbols in `cols`.
  auto group_rows = [&](const std::vector<std::uint32_t>& candidates,
                        const std::uint32_t* cols, std::size_t width) {
    keys.resize(candidates.size() * width);
    for (std::size_t c = 0; c < candidates.size(); ++c) {
      for (std::size_t j = 0; j < width; ++j) {
        keys[c * width + j] = symbols.find(cols[j], candidates[c]);
      }
    }
    group_keyed(candidates, width);
  };
  auto count_bits = [&](const std::uint64_t* set) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < words; ++i) {
      count += popcount(set[i]);
    }
    return count;
  };
  // Splits `set`, rows in large classes of cols[0..j) that agree on them,
  // by the large classes of cols[j..width), down to the groups that agree
  // on all; where the set is small beside the classes, row by row.
  std::vector<std::uint32_t> cols;  // bundles
  std::vector<std::vector<std::uint64_t>> levels;
  std::vector<std::uint32_t> set_rows;
  auto split = [&](auto& self, const std::uint64_t* set, std::size_t j,
                   std::size_t count) -> void {
    const std::size_t width = cols.size();
    if (j == width) {
      bit_groups.insert(bit_groups.end(), set, set + words);
      return;
    }
    const std::vector<ChaseSymbols::LargeClass>& classes =
        symbols.large_classes(cols[j]);
    if (count * 8 < classes.size() * words) {
      set_rows.clear();
      for (std::size_t i = 0; i < words; ++i) {
        for_each_bit(set[i], i, [&](std::size_t bit) {
          const std::uint32_t r = static_cast<std::uint32_t>(bit);
          bool all_large = true;
          for (std::size_t k = j; k < width && all_large; ++k) {
            all_large = symbols.large(
                symbols.class_size(cols[k], symbols.find(cols[k], r)));
          }
          if (all_large) set_rows.push_back(r);
        });
      }
      group_rows(set_rows, cols.data() + j, width - j);
      return;
    }
    std::vector<std::uint64_t>& part = levels[j];
    for (const ChaseSymbols::LargeClass& c : classes) {
      const std::uint64_t* in = symbols.bits(c);
      // Two rows or more: two words not empty, or one with two bits.
      std::uint64_t two = 0;
      std::size_t filled = 0;
      for (std::size_t i = 0; i < words; ++i) {
        const std::uint64_t p = set[i] & in[i];
        part[i] = p;
        two |= p & (p - 1);
        filled += p != 0;
      }
      if (two == 0 && filled < 2) continue;
      // The count decides the way of the next split, if any.
      self(self, part.data(), j + 1,
           j + 1 < width ? count_bits(part.data()) : 0);
    }
  };
  // True when `set` holds every row.
  const std::uint64_t last_word =
      rows % kMaskWordBits == 0 ? ~MaskWord{0} : mask_bit(rows) - 1;
  auto every_row = [&](const std::uint64_t* set) {
    for (std::size_t i = 0; i + 1 < words; ++i) {
      if (set[i] != ~std::uint64_t{0}) return false;
    }
    return words > 0 && set[words - 1] == last_word;
  };
  // Joins the rows of `set` in every bundle of `right`, a class at a time:
  // a row of the set in each large class it meets, and each row of it in
  // no large class.
  std::vector<std::uint32_t> picks;
  auto agree_on_set = [&](const std::uint64_t* set,
                          const std::vector<std::uint32_t>& right) {
    if (every_row(set)) {
      agree_on(all_rows.data(), rows, right.data(), right.size());
      return;
    }
    for (std::uint32_t b : right) {
      if (symbols.whole(b)) continue;
      picks.clear();
      for (const ChaseSymbols::LargeClass& c : symbols.large_classes(b)) {
        const std::uint64_t* in = symbols.bits(c);
        for (std::size_t i = 0; i < words; ++i) {
          if ((set[i] & in[i]) != 0) {
            picks.push_back(
                static_cast<std::uint32_t>(lowest_bit(set[i] & in[i], i)));
            break;
          }
        }
      }
      const std::uint64_t* large = symbols.large_rows(b);
      for (std::size_t i = 0; i < words; ++i) {
        for_each_bit(set[i] & (large ? ~large[i] : ~MaskWord{0}), i,
                     [&](std::size_t r) {
                       picks.push_back(static_cast<std::uint32_t>(r));
                     });
      }
      bool changed = false;
      for (std::size_t k = 1; k < picks.size(); ++k) {
        if (join(b, picks[0], picks[k])) changed = true;
      }
      if (changed) changed_bundle(b);
    }
  };

  std::vector<std::uint32_t> candidates;
  std::vector<std::uint32_t> seen(rows, 0);
  std::uint32_t stamp = 0;
  // Per bundle, the visit that last met it on its left (one more than the
  // head), so that each is taken once; the bundles of the right side that
  // are not on the left (rows agreeing on the left agree there already).
  std::vector<std::size_t> met(bundle_count, 0);
  std::vector<std::uint32_t> right;
  for (std::size_t head = 0;; ++head) {
    carry_merges();
    queue_changed();
    if (head == worklist.size()) break;
    const std::uint32_t k = worklist[head];
    queued[k] = 0;
    const Dependency dep =
        dependency_at(dependencies, index.adding_dependency(k));
    // A whole bundle holds one symbol in every row: every row agrees on it.
    cols.clear();
    for (AttributeId a : dep.left) {
      const std::uint32_t b = bundle_of[a];
      if (met[b] == head + 1) continue;
      met[b] = head + 1;
      if (dep.left.size() >= 2) waiting[b].push_back(k);
      if (!symbols.whole(b)) cols.push_back(b);
    }
    right.clear();
    for (AttributeId a : dep.right) {
      const std::uint32_t b = bundle_of[a];
      if (met[b] == head + 1) continue;
      met[b] = head + 1;
      right.push_back(b);
    }
    if (rows < 2 || right.empty()) continue;
    if (cols.empty()) {
      agree_on(all_rows.data(), rows, right.data(), right.size());
      continue;
    }
    run_rows.clear();
    run_starts.clear();
    bit_groups.clear();
    candidates.clear();
    if (!symbols.has_classes()) {
      // Only rows that share their symbol in every bundle of X can agree
      // on X: start from the bundle of X with the fewest of them.
      std::uint32_t pivot = cols[0];
      for (std::uint32_t b : cols) {
        if (listed[b].size() < listed[pivot].size()) pivot = b;
      }
      if (listed[pivot].size() < 2) continue;
      group_rows(listed[pivot], cols.data(), cols.size());
    } else {
      // Rows in a small class in some bundle of X, sharing their symbol in
      // every bundle, by their symbols...
      if (++stamp == 0) {
        std::fill(seen.begin(), seen.end(), 0);
        stamp = 1;
      }
      bool all_large = true;
      const std::size_t width = cols.size();
      keys.clear();
      for (std::uint32_t b : cols) {
        symbols.visit_small_rows(b, [&](std::uint32_t r) {
          if (seen[r] == stamp) return;
          seen[r] = stamp;
          const std::size_t at = keys.size();
          bool shared = true;
          for (std::size_t j = 0; j < width && shared; ++j) {
            const std::uint32_t root = symbols.find(cols[j], r);
            shared = symbols.class_size(cols[j], root) >= 2;
            keys.push_back(root);
          }
          if (shared) {
            candidates.push_back(r);
          } else {
            keys.resize(at);
          }
        });
        all_large = all_large && !symbols.large_classes(b).empty();
      }
      group_keyed(candidates, width);
      // ...and rows in large classes in every bundle, by those classes.
      if (all_large) {
        levels.resize(std::max(levels.size(), cols.size()));
        for (std::vector<std::uint64_t>& level : levels) level.resize(words);
        for (const ChaseSymbols::LargeClass& c :
             symbols.large_classes(cols[0])) {
          const std::size_t n = symbols.class_size(cols[0], c.root);
          if (n >= 2) split(split, symbols.bits(c), 1, n);
        }
      }
    }
    for (std::size_t g = 0; g < run_starts.size(); ++g) {
      const std::size_t end =
          g + 1 < run_starts.size() ? run_starts[g + 1] : run_rows.size();
      agree_on(run_rows.data() + run_starts[g], end - run_starts[g],
               right.data(), right.size());
    }
    for (std::size_t g = 0; g < bit_groups.size(); g += words) {
      agree_on_set(bit_groups.data() + g, right);
    }
  }

  // The root of each held name's distinguished class, now that no class
  // changes.
  std::vector<std::uint32_t> distinguished(columns, kNoRow);
  for (std::size_t a = 0; a < columns; ++a) {
    if (holder[a] != kNoRow) {
      distinguished[a] = symbols.find(bundle_of[a], holder[a]);
    }
  }
  LosslessJoin result;
  for (std::size_t r = 0; r < rows && !result.lossless; ++r) {
    bool all = true;
    for (std::size_t a = 0; a < columns && all; ++a) {
      if (holder[a] != kNoRow &&
          symbols.find(bundle_of[a], static_cast<std::uint32_t>(r)) !=
              distinguished[a]) {
        all = false;
      }
    }
    if (all) {
      result.lossless = true;
      result.row = r;
    }
  }
  if (tableau != nullptr) {
    tableau->columns.clear();
    tableau->symbols.clear();
  }
  if (tableau != nullptr &&
      (!result.lossless || keep == KeepTableau::kAlways)) {
    for (std::size_t a = 0; a < columns; ++a) {
      if (used[a]) tableau->columns.push_back(static_cast<AttributeId>(a));
    }
    tableau->symbols.reserve(rows * tableau->columns.size());
    for (std::size_t r = 0; r < rows; ++r) {
      for (AttributeId a : tableau->columns) {
        const std::uint32_t root =
            symbols.find(bundle_of[a], static_cast<std::uint32_t>(r));
        tableau->symbols.push_back(
            root == distinguished[a] ? JoinTableau::kDistinguished : root);
      }
    }
  }
  return result;
}
