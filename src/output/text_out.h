// Text written to an output file through a buffer of fixed size, so that a
// long listing is never held whole in memory: the buffer goes to the file
// each time it fills.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tolvar {

class OutputFile;

class TextOut {
 public:
  static constexpr std::size_t capacity = std::size_t{1} << 16;

  explicit TextOut(OutputFile& file);
  ~TextOut();
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;

  void append(std::string_view piece);
  void append(char c) {
    if (size_ == capacity) flush();
    chars_[size_++] = c;
  }
  TextOut& operator+=(std::string_view piece) {
    append(piece);
    return *this;
  }
  TextOut& operator+=(char c) {
    append(c);
    return *this;
  }

  // Room for `count` characters (at most `capacity`) written in place;
  // advance() then says how many were written.
  char* room(std::size_t count) {
    if (capacity - size_ < count) flush();
    return chars_.get() + size_;
  }
  void advance(std::size_t count) { size_ += count; }

  // Hands the rest to the file; false when a write has failed.
  bool finish();

 private:
  void flush();

  OutputFile& file_;
  std::unique_ptr<char[]> chars_;
  std::size_t size_ = 0;
  bool written_ = true;
};

}  // namespace tolvar
