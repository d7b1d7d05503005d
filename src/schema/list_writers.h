// list_writers.h: where the parser puts the ids, ends and left sizes it
// parses.
//
// The parser writes through one shape, a list writer, so that the same
// code fills the whole dependency list or one share's room in it:
//   size()         how many elements it holds;
//   data()         its first element;
//   append(value)  adds one at the end;
//   truncate(n)    drops all but the first n (n at most size()).
// GrowingList grows a vector of the whole list as needed. ShareRoom
// writes into room set aside for one share, which only a file changed
// between the counting and the parsing can overflow: an append past the
// room is dropped and marks it overflowed.
#ifndef FDPRESERVE_SCHEMA_LIST_WRITERS_H_
#define FDPRESERVE_SCHEMA_LIST_WRITERS_H_

#include <cstddef>
#include <cstdint>

#include "fdpreserve/attribute_names.h"
#include "fdpreserve/schema.h"
#include "fdpreserve/unfilled_vector.h"
#include "schema/schema_lists_internal.h"

namespace fdpreserve::internal {

template <typename Vector>
class GrowingList {
 public:
  using value_type = typename Vector::value_type;
  explicit GrowingList(Vector* vector) : vector_(vector) {}
  std::size_t size() const { return vector_->size(); }
  value_type* data() const { return vector_->data(); }
  void append(value_type value) { vector_->push_back(value); }
  void truncate(std::size_t size) { vector_->resize(size); }

 private:
  Vector* vector_;
};

template <typename T>
class ShareRoom {
 public:
  using value_type = T;
  // The room is first[0, capacity).
  void place(T* first, std::size_t capacity) {
    first_ = first;
    capacity_ = capacity;
  }
  std::size_t size() const { return size_; }
  T* data() const { return first_; }
  void append(T value) {
    if (size_ == capacity_) {
      overflowed_ = true;
      return;
    }
    first_[size_++] = value;
  }
  void truncate(std::size_t size) { size_ = size; }
  bool overflowed() const { return overflowed_; }

 private:
  T* first_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  bool overflowed_ = false;
};

// What the parser writes a run of dependency lines into: the names to
// intern them in, and the list's arrays, each through a list writer of the
// kind `List`. Ends count from the first id the writer holds.
template <template <typename> class List>
struct DependencyWriter {
  AttributeNames* names = nullptr;
  List<AttributeId> ids;
  List<std::uint32_t> ends;
  List<std::uint8_t> left_sizes;
  LongLefts* long_lefts = nullptr;
};

template <typename T>
using WholeList = GrowingList<UnfilledVector<T>>;
using WholeListWriter = DependencyWriter<WholeList>;

// The writer that appends to the whole of *list, its names in *names.
inline WholeListWriter whole_list_writer(DependencyList* list,
                                         AttributeNames* names) {
  return {names, WholeList<AttributeId>(&SchemaListsInternal::ids(list)),
          WholeList<std::uint32_t>(&SchemaListsInternal::ends(list)),
          WholeList<std::uint8_t>(&SchemaListsInternal::left_sizes(list)),
          &SchemaListsInternal::long_lefts(list)};
}

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_SCHEMA_LIST_WRITERS_H_
