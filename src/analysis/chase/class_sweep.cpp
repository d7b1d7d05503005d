// class_sweep.cpp: the bundles' classes joined in order, the verdict, and
// the final tableau written from them.
#include "analysis/chase/class_sweep.h"

#include <algorithm>
#include <utility>

#include "analysis/chase/lossless_join_internal.h"
#include "fdpreserve/bit_mask.h"
#include "fdpreserve/popcount.h"
#include "fdpreserve/schema_lists.h"
#include "fdpreserve/stamps.h"

namespace fdpreserve::internal {

namespace {

// Computes the end of the chase in one pass over the bundles, from the last to the first: each
// bundle's row classes are joined from the rows that hold its names and from the classes of the
// bundles that carry to it. As each bundle is finished, the rows still distinguished in every held
// column are narrowed down, and any row left at the end makes the join lossless. When a tableau is
// wanted, the classes of all bundles are kept and moved into a SweptRows, which turns them into
// symbols for any range of rows. A row in no class keeps its own symbol throughout.
constexpr std::uint32_t kNoRow = SweptRows::kNoRow;

// True when the sets of rows `a` and `b`, of `words` words, share a row.
bool meet(const std::uint64_t* a, const std::uint64_t* b, std::size_t words) {
  for (std::size_t w = 0; w < words; ++w) {
    if ((a[w] & b[w]) != 0) return true;
  }
  return false;
}

// Points nodes at their grandparents on the way up, so later walks are shorter. Parents are never
// larger than their children here, and halving keeps it so.
std::uint32_t root_of(std::vector<std::uint32_t>* parent, std::uint32_t x) {
  std::vector<std::uint32_t>& p = *parent;
  while (p[x] != x) {
    p[x] = p[p[x]];
    x = p[x];
  }
  return x;
}

}  // namespace

// Empty left sides pass too, as does an empty list. The sweep only joins classes carried from one
// bundle to another; a left side of two names would need the rows that agree in both columns,
// which joining cannot express.
bool single_left_sides(const DependencyList& dependencies) {
  for (std::uint8_t size : SchemaLists::left_sizes(dependencies)) {
    if (size > 1) return false;
  }
  return true;
}

ClassSweep::ClassSweep(const Decomposition& decomposition,
                       const DependencyList& dependencies)
    : decomposition_(decomposition),
      dependencies_(dependencies),
      index_(decomposition, dependencies),
      rows_(component_count(decomposition)),
      columns_(index_.attribute_count()),
      bundles_(bundle_columns(index_, dependencies)),
      words_(mask_words(rows_)) {
  const std::size_t count = bundles_.count;
  // Counting sort into one flat array: sizes are counted one place up, then summed into starts.
  // With bundle_of = {1, 0, 1} the starts become {0, 1, 3} and members_ {1, 0, 2}, so bundle 1 has
  // columns 0 and 2. The sources and holding rows below are laid out the same way.
  member_starts_.assign(count + 1, 0);
  for (std::uint32_t b : bundles_.bundle_of) ++member_starts_[b + 1];
  for (std::size_t b = 0; b < count; ++b) {
    member_starts_[b + 1] += member_starts_[b];
  }
  members_.resize(columns_);
  {
    // A moving copy of the starts, since filling advances them and the starts themselves are still
    // needed to delimit each bundle.
    std::vector<std::size_t> next(member_starts_.begin(),
                                  member_starts_.end() - 1);
    for (std::size_t a = 0; a < columns_; ++a) {
      members_[next[bundles_.bundle_of[a]]++] = static_cast<AttributeId>(a);
    }
  }
  // Turns the carry lists around: they give the bundles that b carries to, while join_bundle needs
  // those that carry to b.
  source_starts_.assign(count + 1, 0);
  for (std::uint32_t t : bundles_.carried) ++source_starts_[t + 1];
  for (std::size_t b = 0; b < count; ++b) {
    source_starts_[b + 1] += source_starts_[b];
  }
  sources_.resize(bundles_.carried.size());
  {
    std::vector<std::size_t> next(source_starts_.begin(),
                                  source_starts_.end() - 1);
    for (std::size_t b = 0; b < count; ++b) {
      for (std::size_t i = bundles_.carry_starts[b];
           i < bundles_.carry_starts[b + 1]; ++i) {
        sources_[next[bundles_.carried[i]]++] = static_cast<std::uint32_t>(b);
      }
    }
  }
  // A dependency with an empty left side makes all rows agree on its right side, so the bundles of
  // those names have one class from the start.
  every_row_.assign(count, 0);
  for (std::uint32_t k : index_.empty_left()) {
    for (AttributeId a :
         dependency_at(dependencies_, index_.adding_dependency(k)).right) {
      every_row_[bundles_.bundle_of[a]] = 1;
    }
  }
  used_.assign(columns_, 0);
  holding_starts_.assign(columns_ + 1, 0);
  for (std::size_t r = 0; r < rows_; ++r) {
    for (AttributeId a : component_at(decomposition_, r)) {
      used_[a] = 1;
      ++holding_starts_[a + 1];
    }
  }
  for (std::size_t a = 0; a < columns_; ++a) {
    holding_starts_[a + 1] += holding_starts_[a];
  }
  holding_.resize(holding_starts_[columns_]);
  {
    std::vector<std::size_t> next(holding_starts_.begin(),
                                  holding_starts_.end() - 1);
    // Rows are visited in ascending order, so each name's list is ascending and its first entry is
    // the smallest row holding it; narrow and write_tableau use that row as the column's holder.
    for (std::size_t r = 0; r < rows_; ++r) {
      for (AttributeId a : component_at(decomposition_, r)) {
        holding_[next[a]++] = static_cast<std::uint32_t>(r);
      }
    }
  }
  // Names found only in dependencies get a column in the tableau as well, though no row holds
  // them.
  for (AttributeId a : SchemaLists::ids(dependencies_)) used_[a] = 1;
  owner_.resize(rows_);
  seen_.assign(rows_, 0);
}

// Sweeps once for the verdict, and may stop early only when there is no tableau to write. The
// classes are dropped along the way unless the tableau is wanted in any case, so a lossy result
// sweeps a second time to keep them. A lossless result without kAlways leaves the tableau empty.
LosslessJoin ClassSweep::finish(JoinTableau* tableau, KeepTableau keep,
                                TableauForm form) {
  const bool always = tableau != nullptr && keep == KeepTableau::kAlways;
  sweep(always, tableau == nullptr);
  LosslessJoin result;
  // With no rows every_candidate_ stays true, so the row count is tested first. Candidates are
  // ascending, so the row reported is the smallest that qualifies.
  if (rows_ > 0 && (every_candidate_ || !candidates_.empty())) {
    result.lossless = true;
    result.row = every_candidate_ ? 0 : candidates_[0];
  }
  if (tableau != nullptr) {
    tableau->columns.clear();
    tableau->symbols.clear();
    tableau->made.reset();
    if (!result.lossless || always) {
      if (!always) sweep(true, false);
      write_tableau(tableau, form);
    }
  }
  return result;
}

void ClassSweep::sweep(bool keep, bool stop_when_lossy) {
  const std::size_t count = bundles_.count;
  classes_.assign(count, {});
  every_candidate_ = true;
  candidates_.clear();
  // Per bundle: the bundles it carries to that are not finished yet.
  std::vector<std::size_t> waiting(count);
  for (std::size_t b = 0; b < count; ++b) {
    waiting[b] = bundles_.carry_starts[b + 1] - bundles_.carry_starts[b];
  }
  // Downward, because join_bundle reads the finished classes of a bundle's sources: a bundle must
  // have a higher number than those it carries to.
  for (std::size_t b = count; b-- > 0;) {
    const std::uint32_t bundle = static_cast<std::uint32_t>(b);
    join_bundle(bundle);
    narrow(bundle);
    // Leaves the remaining bundles without classes, which does no harm only because no tableau
    // will be written from them.
    if (stop_when_lossy && !every_candidate_ && candidates_.empty()) return;
    if (keep) continue;
    // A source's classes are freed once the last bundle it carries to is finished. This must
    // follow join_bundle, whose lists_ point into the sources' rows.
    for (std::size_t i = source_starts_[b]; i < source_starts_[b + 1]; ++i) {
      if (--waiting[sources_[i]] == 0) {
        std::vector<RowClass>().swap(classes_[sources_[i]]);
      }
    }
    // The bundles b carries to come later in the sweep, so its count is still complete here; zero
    // means that it carries to none and narrow was the last reader.
    if (waiting[b] == 0) std::vector<RowClass>().swap(classes_[b]);
  }
}

void ClassSweep::join_bundle(std::uint32_t b) {
  std::vector<RowClass>& out = classes_[b];
  if (rows_ < 2) return;
  // Every row one: by a dependency with an empty left side, carried from
  // another bundle, or a name every component holds.
  bool every = every_row_[b] != 0;
  lists_.clear();
  for (std::size_t i = member_starts_[b]; i < member_starts_[b + 1]; ++i) {
    const List holding = holding_of(members_[i]);
    if (holding.size == rows_) every = true;
    // A single holder shares its symbol with no one, so it forms no class; narrow recognizes it by
    // its absence from the classes.
    if (holding.size >= 2) lists_.push_back(holding);
  }
  for (std::size_t i = source_starts_[b]; i < source_starts_[b + 1] && !every;
       ++i) {
    for (const RowClass& c : classes_[sources_[i]]) {
      if (c.size == rows_) every = true;
    }
  }
  if (every) {
    RowClass whole;
    whole.size = static_cast<std::uint32_t>(rows_);
    out.push_back(std::move(whole));
    return;
  }
  // The classes as bits first, into groups that do not overlap: each is
  // at least a 32nd of the rows, so there are never more than 32 groups.
  groups_.clear();
  // Classes of every row have neither bits nor rows and would look like empty lists here, but the
  // return above has already dealt with them.
  for (std::size_t i = source_starts_[b]; i < source_starts_[b + 1]; ++i) {
    for (const RowClass& c : classes_[sources_[i]]) {
      if (c.bits.empty()) {
        lists_.push_back({c.rows.data(), c.rows.size()});
        continue;
      }
      std::vector<std::uint64_t> joined = c.bits;
      // Testing c.bits rather than the growing union is enough, since the groups do not overlap
      // one another. After a swap with the last group, g stays put so that the group moved there
      // is tested too.
      for (std::size_t g = 0; g < groups_.size();) {
        if (meet(groups_[g].data(), c.bits.data(), words_)) {
          for (std::size_t w = 0; w < words_; ++w) joined[w] |= groups_[g][w];
          groups_[g].swap(groups_.back());
          groups_.pop_back();
        } else {
          ++g;
        }
      }
      groups_.push_back(std::move(joined));
    }
  }
  // Then the listed rows: a row met before joins its class to the one that
  // met it, and a row of a group joins the group.
  const std::size_t groups = groups_.size();
  const std::size_t nodes = groups + lists_.size();
  parent_.resize(nodes);
  for (std::size_t x = 0; x < nodes; ++x) {
    parent_[x] = static_cast<std::uint32_t>(x);
  }
  auto unite = [&](std::uint32_t x, std::uint32_t y) {
    x = root_of(&parent_, x);
    y = root_of(&parent_, y);
    // The smaller node becomes the root. Groups are numbered before lists, so a part that contains
    // a group has a group as its root.
    if (x != y) parent_[std::max(x, y)] = std::min(x, y);
  };
  // The new stamp must differ from every row's mark: owner_ still holds nodes of earlier bundles
  // and counts only where seen_ equals the stamp.
  next_stamp(&stamp_, {&seen_});
  for (std::size_t l = 0; l < lists_.size(); ++l) {
    const std::uint32_t node = static_cast<std::uint32_t>(groups + l);
    for (std::size_t k = 0; k < lists_[l].size; ++k) {
      const std::uint32_t r = lists_[l].rows[k];
      // The first node that met this row was already joined to the row's group, if any, so the
      // groups need no second look.
      if (seen_[r] == stamp_) {
        unite(node, owner_[r]);
        continue;
      }
      seen_[r] = stamp_;
      owner_[r] = node;
      for (std::size_t g = 0; g < groups; ++g) {
        if (mask_test(groups_[g].data(), r)) {
          unite(node, static_cast<std::uint32_t>(g));
          break;
        }
      }
    }
  }
  // Each part of the union-find is a class: the groups' roots come first,
  // so a class with a group is kept as bits.
  std::vector<std::uint32_t>& made = owner_scratch_;
  made.assign(nodes, kNoRow);
  // Ascending order visits each root before the rest of its part, so a class that has a group
  // already has its bits when its lists arrive. With 2 groups and 3 lists, nodes 0 and 1 are
  // groups and 2 to 4 lists; a list spanning both groups makes the second one merge into the
  // first's bits.
  for (std::size_t x = 0; x < nodes; ++x) {
    const std::uint32_t root = root_of(&parent_, static_cast<std::uint32_t>(x));
    std::uint32_t& at = made[root];
    if (at == kNoRow) {
      at = static_cast<std::uint32_t>(out.size());
      out.emplace_back();
    }
    RowClass& c = out[at];
    if (x < groups) {
      if (c.bits.empty()) {
        c.bits = std::move(groups_[x]);
      } else {
        for (std::size_t w = 0; w < words_; ++w) c.bits[w] |= groups_[x][w];
      }
      continue;
    }
    const List& list = lists_[x - groups];
    if (!c.bits.empty()) {
      for (std::size_t k = 0; k < list.size; ++k) {
        mask_set(c.bits.data(), list.rows[k]);
      }
    } else {
      c.rows.insert(c.rows.end(), list.rows, list.rows + list.size);
    }
  }
  for (RowClass& c : out) {
    if (c.bits.empty()) {
      std::sort(c.rows.begin(), c.rows.end());
      // A row in several joined lists was appended once for each, and the size must count it once.
      c.rows.erase(std::unique(c.rows.begin(), c.rows.end()), c.rows.end());
      c.size = static_cast<std::uint32_t>(c.rows.size());
      c.first = c.rows[0];
      // At this size a list of 4-byte rows takes as much room as a bit per row: for 1024 rows, 32
      // listed rows and the bit set are 128 bytes each. It also upholds the bound on the number of
      // groups in bundles this one carries to.
      if (c.size * std::size_t{32} >= rows_) {
        c.bits.assign(words_, 0);
        for (std::uint32_t r : c.rows) mask_set(c.bits.data(), r);
        std::vector<std::uint32_t>().swap(c.rows);
      } else {
        c.rows.shrink_to_fit();
      }
    } else {
      std::size_t size = 0;
      for (std::uint64_t word : c.bits) size += popcount(word);
      c.size = static_cast<std::uint32_t>(size);
      std::size_t w = 0;
      while (c.bits[w] == 0) ++w;
      c.first = static_cast<std::uint32_t>(lowest_bit(c.bits[w], w));
    }
    if (c.size == rows_) {
      // One class of every row: no other.
      RowClass whole;
      // The size is copied before the clear, which destroys c; returning at once also ends the
      // loop over the emptied vector.
      whole.size = c.size;
      out.clear();
      out.push_back(std::move(whole));
      return;
    }
  }
}

bool ClassSweep::contains(const RowClass& c, std::uint32_t r) const {
  if (!c.bits.empty()) return mask_test(c.bits.data(), r);
  if (c.rows.empty()) return true;  // every row
  return std::binary_search(c.rows.begin(), c.rows.end(), r);
}

// Classes of a bundle do not overlap, so the first match is the only one. -1 means that the row's
// symbol is its own.
std::ptrdiff_t ClassSweep::class_of(std::uint32_t b, std::uint32_t r) const {
  const std::vector<RowClass>& classes = classes_[b];
  for (std::size_t i = 0; i < classes.size(); ++i) {
    if (contains(classes[i], r)) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

// Keeps of the rows distinguished in every column so far those that are
// in the columns of bundle `b` too: in each held name's column, the class
// of the first row holding it.
void ClassSweep::narrow(std::uint32_t b) {
  for (std::size_t i = member_starts_[b]; i < member_starts_[b + 1]; ++i) {
    if (!every_candidate_ && candidates_.empty()) return;
    const List holding = holding_of(members_[i]);
    // No row is distinguished in the column of a name that no component holds, so it must not rule
    // any out.
    if (holding.size == 0) continue;
    const std::uint32_t holder = holding.rows[0];
    const std::ptrdiff_t at = class_of(b, holder);
    if (at < 0) {
      // Only the holder is distinguished in this column, so it alone can remain, and only if it
      // was still a candidate before the list is overwritten.
      const bool kept =
          every_candidate_ ||
          std::binary_search(candidates_.begin(), candidates_.end(), holder);
      every_candidate_ = false;
      candidates_.assign(kept ? 1 : 0, holder);
      continue;
    }
    const RowClass& c = classes_[b][static_cast<std::size_t>(at)];
    // Such a class rules out no row. It also has no listed rows, so copying them below would
    // wrongly empty the candidates.
    if (c.size == rows_) continue;
    if (every_candidate_) {
      every_candidate_ = false;
      if (!c.bits.empty()) {
        for (std::size_t w = 0; w < words_; ++w) {
          for_each_bit(c.bits[w], w, [&](std::size_t r) {
            candidates_.push_back(static_cast<std::uint32_t>(r));
          });
        }
      } else {
        candidates_ = c.rows;
      }
      continue;
    }
    // Removing in place keeps the candidates ascending, as the binary search above needs.
    candidates_.erase(
        std::remove_if(candidates_.begin(), candidates_.end(),
                       [&](std::uint32_t r) { return !contains(c, r); }),
        candidates_.end());
  }
}

void ClassSweep::write_tableau(JoinTableau* tableau, TableauForm form) {
  std::vector<SweptRows::Column> columns;
  for (std::size_t a = 0; a < columns_; ++a) {
    if (!used_[a]) continue;
    const AttributeId id = static_cast<AttributeId>(a);
    tableau->columns.push_back(id);
    SweptRows::Column column;
    column.bundle = bundles_.bundle_of[a];
    const List holding = holding_of(id);
    column.holder = holding.size == 0 ? kNoRow : holding.rows[0];
    // Looked up now, while classes_ is still here; it is moved into the SweptRows below, and the
    // next sweep assigns it anew.
    column.held =
        column.holder == kNoRow ? -1 : class_of(column.bundle, column.holder);
    columns.push_back(column);
  }
  auto made = std::make_shared<SweptRows>(rows_, std::move(columns),
                                          std::move(classes_));
  if (form == TableauForm::kMadeAsRead) {
    tableau->made = std::move(made);
    return;
  }
  const std::size_t width = tableau->columns.size();
  tableau->symbols.resize(rows_ * width);
  // A word of rows at a time, whose cells stay close by.
  for (std::size_t first = 0; first < rows_; first += kMaskWordBits) {
    made->rows(first, std::min(kMaskWordBits, rows_ - first),
               tableau->symbols.data() + first * width);
  }
}

// Sorts the classes by how they are stored, so that rows() can find the part of each that falls in
// its range. `held` indexes a bundle's classes, so their order must stay as the sweep left it.
SweptRows::SweptRows(std::size_t rows, std::vector<Column> columns,
                     std::vector<std::vector<RowClass>> classes)
    : rows_(rows),
      columns_(std::move(columns)),
      classes_(std::move(classes)),
      listed_(classes_.size()),
      as_bits_(classes_.size()) {
  std::vector<std::uint8_t> whole(classes_.size(), 0);
  for (std::size_t b = 0; b < classes_.size(); ++b) {
    for (std::size_t i = 0; i < classes_[b].size(); ++i) {
      const RowClass& c = classes_[b][i];
      if (!c.bits.empty()) {
        as_bits_[b].push_back(static_cast<std::uint32_t>(i));
      } else if (c.rows.empty()) {
        whole[b] = 1;
      } else {
        for (std::uint32_t r : c.rows) {
          listed_[b].push_back({r, static_cast<std::uint32_t>(i)});
        }
      }
    }
    std::sort(listed_[b].begin(), listed_[b].end(),
              [](const Listed& x, const Listed& y) { return x.row < y.row; });
  }
  // Each column: one symbol in every row, or classes to look up, or each
  // row its own but the holder's, distinguished.
  own_starts_.assign(rows_ + 1, 0);
  for (std::size_t j = 0; j < columns_.size(); ++j) {
    const Column& column = columns_[j];
    const std::uint32_t col = static_cast<std::uint32_t>(j);
    if (whole[column.bundle]) {
      // A whole bundle has just class 0, so held is 0 when some row holds the name. Otherwise the
      // shared symbol is 0, its smallest row.
      one_symbol_.push_back(
          {col, column.held == 0 ? JoinTableau::kDistinguished : 0});
      continue;
    }
    // A column can be in both lists: a holder on its own is in no class, so the class cells
    // written later never cover its distinguished cell.
    if (!classes_[column.bundle].empty()) classed_.push_back(col);
    if (column.holder != kNoRow && column.held < 0) {
      ++own_starts_[column.holder + 1];
    }
  }
  for (std::size_t r = 0; r < rows_; ++r) own_starts_[r + 1] += own_starts_[r];
  own_columns_.resize(own_starts_[rows_]);
  std::vector<std::size_t> next(own_starts_.begin(), own_starts_.end() - 1);
  for (std::size_t j = 0; j < columns_.size(); ++j) {
    const Column& column = columns_[j];
    // Must be the same condition as in the count above, or the columns would run over into the
    // next row's part.
    if (!whole[column.bundle] && column.holder != kNoRow && column.held < 0) {
      own_columns_[next[column.holder]++] = static_cast<std::uint32_t>(j);
    }
  }
}

// Fills count * width cells of `out`, row by row, starting with row `first`. It changes no state,
// so ranges can be asked for in any order and again.
void SweptRows::rows(std::size_t first, std::size_t count,
                     std::uint32_t* out) const {
  const std::size_t width = columns_.size();
  const std::size_t last = first + count;
  // Row by row: every cell its row's own symbol, then the columns of one
  // symbol, then the holders distinguished in their own cells.
  for (std::size_t r = first; r < last; ++r) {
    std::uint32_t* const row = out + (r - first) * width;
    std::fill(row, row + width, static_cast<std::uint32_t>(r));
    for (const OneSymbol& one : one_symbol_) row[one.column] = one.symbol;
    for (std::size_t k = own_starts_[r]; k < own_starts_[r + 1]; ++k) {
      row[own_columns_[k]] = JoinTableau::kDistinguished;
    }
  }
  // Column by column, the cells of classes.
  for (std::uint32_t j : classed_) {
    const Column& column = columns_[j];
    std::uint32_t* const cells = out + j;
    const std::vector<RowClass>& classes = classes_[column.bundle];
    // The holder's class is distinguished; another class takes its smallest row as symbol, so rows
    // 2, 5 and 9 all read 2.
    auto symbol = [&](std::uint32_t i) {
      return static_cast<std::ptrdiff_t>(i) == column.held
                 ? JoinTableau::kDistinguished
                 : classes[i].first;
    };
    const std::vector<Listed>& listed = listed_[column.bundle];
    auto at = std::lower_bound(
        listed.begin(), listed.end(), first,
        [](const Listed& x, std::size_t row) { return x.row < row; });
    for (; at != listed.end() && at->row < last; ++at) {
      cells[(at->row - first) * width] = symbol(at->index);
    }
    for (std::uint32_t i : as_bits_[column.bundle]) {
      const std::uint32_t s = symbol(i);
      const std::uint64_t* bits = classes[i].bits.data();
      // For rows 70 to 99, only word 1 is read: the first mask drops its bits below 6 and the
      // second those from 36 up, leaving 30 rows.
      for (std::size_t w = first / kMaskWordBits; w * kMaskWordBits < last;
           ++w) {
        std::uint64_t word = bits[w];
        // Only the rows from `first` to `last`.
        if (w * kMaskWordBits < first) {
          word &= ~std::uint64_t{0} << (first % kMaskWordBits);
        }
        if ((w + 1) * kMaskWordBits > last) {
          // `last` lies strictly inside this word here, so its bit is not the lowest one and the
          // mask is never empty.
          word &= mask_bit(last) - 1;
        }
        const std::size_t bits_set = popcount(word);
        if (bits_set <= 8 || bits_set >= 56) {
          for_each_bit(word, w,
                       [&](std::size_t r) { cells[(r - first) * width] = s; });
          continue;
        }
        // Many rows of the word: each row chosen without a branch, which
        // rows in no order would mispredict.
        const std::size_t from = std::max(w * kMaskWordBits, first);
        const std::size_t to = std::min((w + 1) * kMaskWordBits, last);
        for (std::size_t r = from; r < to; ++r) {
          std::uint32_t& cell = cells[(r - first) * width];
          // A clear bit writes the cell back unchanged, since it may already hold the symbol of
          // another class of this column.
          cell = ((word >> (r % kMaskWordBits)) & 1) != 0 ? s : cell;
        }
      }
    }
  }
}

}  // namespace fdpreserve::internal
