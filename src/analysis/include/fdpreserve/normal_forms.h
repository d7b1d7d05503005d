// normal_forms.h: the keys of a set of names and the normal form it is in,
// with certificates.
//
// Closures are those of the rest of the tool: taken under the whole
// dependency list, the closure of the empty set is empty, and a dependency
// with an empty left side adds its right side to the closure of every
// non-empty set. For a set R of names, a part X of R is a superkey of R
// when closure(X) holds R; a key is a superkey none of whose proper parts
// is one; a name is prime when some key holds it. For X a part of R and A
// a name of (closure(X) & R) - X: R is in BCNF when every such X is a
// superkey; in 3NF when each such X is a superkey or A is prime; in 2NF
// when no such X is a proper part of a key with A not prime. Every R is in
// 1NF.
//
// Exact: for R of at most `exact_width` names whose dependencies that can
// fire (those whose left side lies in closure(R)) are few enough that
// 2^|R| times their total size stays within `exact_work`, every part of R
// is closed once and everything is decided. Past that, only what is
// certain: keys are found by shrinking superkeys (each one found is a
// key), and the list is complete only when a search that finds every key
// when R's dependencies stay inside R finished within its budget; a
// violation found is a certificate; the form is given only where a
// theorem or the keys settle it, else it is not decided. No list of keys
// is longer than `max_keys`. Nothing here fails except by running out of
// memory.
#ifndef FDPRESERVE_NORMAL_FORMS_H_
#define FDPRESERVE_NORMAL_FORMS_H_

#include <cstddef>
#include <memory>
#include <vector>

#include "fdpreserve/schema.h"

namespace fdpreserve {

enum class NormalForm { kFirst, kSecond, kThird, kBoyceCodd };

// A certificate that R misses `form`: X = `left` and A = `right` as above,
// with X not a superkey (and, below 3NF, A not prime; below 2NF, X a proper
// part of a key).
struct FormViolation {
  NormalForm form = NormalForm::kBoyceCodd;
  std::vector<AttributeId> left;  // sorted ids
  AttributeId right = 0;
};

struct RelationForms {
  // Keys, each as sorted ids, the smaller first, then by their ids.
  std::vector<std::vector<AttributeId>> keys;
  bool keys_complete = true;
  // When not decided, `form` means nothing and `violations` holds the
  // certificates found.
  bool decided = true;
  NormalForm form = NormalForm::kBoyceCodd;
  // One certificate for each form missed, BCNF first.
  std::vector<FormViolation> violations;
  bool exact = true;  // every part was closed
};

// Where exactness ends, and how far the searches past it go.
struct NormalFormLimits {
  std::size_t exact_width = 20;
  std::size_t exact_work = std::size_t{1} << 28;
  std::size_t max_keys = 1000;
  // Names the searches' closures may visit, in all.
  std::size_t search_work = std::size_t{1} << 26;
};

// The keys and the normal form of `relation` (sorted, duplicate-free ids)
// under `dependencies`.
RelationForms normal_form(const std::vector<AttributeId>& relation,
                          const DependencyList& dependencies,
                          const NormalFormLimits& limits = NormalFormLimits());

// The same for many sets under one list, which it indexes once, so that
// each set costs what lies near it in the list rather than the whole list:
// the dependencies that can fire and lead back to a narrow set, found
// forward or backward from it, whichever ends first; past the exact width
// (or the exact work), those that can fire from it. The answers are
// normal_form()'s. One set at a time: it keeps scratch between them.
class NormalForms {
 public:
  // For `dependencies`, which it must not outlive.
  explicit NormalForms(const DependencyList& dependencies,
                       const NormalFormLimits& limits = NormalFormLimits());
  ~NormalForms();
  NormalForms(const NormalForms&) = delete;
  NormalForms& operator=(const NormalForms&) = delete;

  RelationForms of(const std::vector<AttributeId>& relation);

 private:
  struct Rep;
  std::unique_ptr<Rep> rep_;
};

}  // namespace fdpreserve

#endif  // FDPRESERVE_NORMAL_FORMS_H_
