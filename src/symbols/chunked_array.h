// Records appended in chunks of a fixed count that never move: growing
// allocates one more chunk and copies nothing, so a record stays where it
// was put, and its index finds it with a shift.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace tolvar {

template <typename Record, std::size_t per_chunk>
class ChunkedArray {
  static_assert((per_chunk & (per_chunk - 1)) == 0, "a power of two");

 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Record& operator[](std::size_t index) const { return chunks_[index / per_chunk][index % per_chunk]; }
  // Appends `record`; throws std::bad_alloc when memory runs out.
  void push_back(const Record& record) {
    if (size_ % per_chunk == 0) chunks_.push_back(std::unique_ptr<Record[]>(new Record[per_chunk]));
    chunks_.back()[size_ % per_chunk] = record;
    ++size_;
  }
  void clear() {
    chunks_.clear();
    size_ = 0;
  }

 private:
  std::vector<std::unique_ptr<Record[]>> chunks_;
  std::size_t size_ = 0;
};

// Walks a list that is read by index, in order; `*` gives what the list's
// operator[] gives.
template <typename List>
class IndexIterator {
 public:
  IndexIterator(const List& list, std::size_t index) : list_(&list), index_(index) {}
  decltype(auto) operator*() const { return (*list_)[index_]; }
  IndexIterator& operator++() {
    ++index_;
    return *this;
  }
  bool operator==(const IndexIterator& other) const { return index_ == other.index_; }

 private:
  const List* list_;
  std::size_t index_;
};

}  // namespace tolvar
