// redundant_pairs.cpp: a long list sifted against the pairs kept so far,
// then each pair in turn left out when the rest imply it.
#include "analysis/textbook/redundant_pairs.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/textbook/pair_closures.h"
#include "fdpreserve/bit_mask.h"

namespace fdpreserve::internal {

namespace {

// Closures under the pairs kept so far, asked whether they give one name
// to a left side: first by the closures of the left side's single names,
// each taken once while the pairs stay the same (up to kKeptSingles ids),
// which answer most questions of a list whose single names reach far;
// else by a closure of the whole left side.
class KeptClosures {
 public:
  explicit KeptClosures(AttributeId fresh)
      : fresh_(fresh),
        words_(std::size_t{fresh} <= kKeptSingles ? mask_words(fresh) : 0) {}

  // The pairs kept changed to `kept`.
  void renew(const PairList& kept) {
    closures_ = std::make_unique<PairClosures>(kept, fresh_);
    if (words_ != 0 && singles_.empty()) {  // when first renewed
      singles_.assign(words_ * fresh_, 0);
      taken_.assign(fresh_, 0);
    }
    ++turn_;  // every kept closure taken before is stale
  }

  bool give(AttributeSet left, AttributeId right) {
    for (AttributeId a : left) {
      if (words_ != 0 && mask_test(single(a), right)) return true;
    }
    return closures_->give(left, right);
  }

 private:
  static constexpr std::size_t kKeptSingles = 4096;

  const MaskWord* single(AttributeId a) {
    MaskWord* closed = singles_.data() + std::size_t{a} * words_;
    if (taken_[a] != turn_) {
      std::fill(closed, closed + words_, 0);
      for (AttributeId b : closures_->closure_of(a)) mask_set(closed, b);
      taken_[a] = turn_;
    }
    return closed;
  }

  AttributeId fresh_;
  std::size_t words_;
  std::unique_ptr<PairClosures> closures_;
  std::vector<MaskWord> singles_;
  // The turn of the pairs each kept closure was taken under.
  std::vector<std::uint32_t> taken_;
  std::uint32_t turn_ = 0;
};

}  // namespace

PairList sifted(const PairList& pairs, AttributeId fresh) {
  constexpr std::size_t kFirstBlock = 256;
  PairList kept;
  KeptClosures closures(fresh);
  bool changed = true;
  for (std::size_t start = 0; start < pairs.size();) {
    const std::size_t end =
        std::min(pairs.size(), start + std::max(kFirstBlock, kept.size() / 4));
    if (changed) closures.renew(kept);
    std::vector<std::size_t> taken;
    for (std::size_t k = start; k < end; ++k) {
      if (kept.size() == 0 || !closures.give(pairs.left(k), pairs.right(k))) {
        taken.push_back(k);
      }
    }
    for (std::size_t k : taken) {
      kept.add(pairs.left(k), pairs.right(k), pairs.source(k));
    }
    changed = !taken.empty();
    start = end;
  }
  return kept;
}

PairList without_redundant(const PairList& pairs, AttributeId fresh) {
  const PairList few = sifted(pairs, fresh);
  PairClosures closures(few, fresh);
  std::vector<std::uint8_t>& off = closures.off();
  for (std::size_t k = 0; k < few.size(); ++k) {
    off[k] = 1;
    if (!closures.give(few.left(k), few.right(k))) off[k] = 0;
  }
  PairList kept;
  for (std::size_t k = 0; k < few.size(); ++k) {
    if (off[k] == 0) kept.add(few.left(k), few.right(k), few.source(k));
  }
  return kept;
}

}  // namespace fdpreserve::internal
