// Text written to an output file through a buffer of fixed size, so that a
// long listing is never held whole in memory: the buffer goes to the file
// each time it fills.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "output/hex_digits.h"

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

// A piece of at most `most` characters (at most TextOut::capacity) written
// straight into the output's buffer: cheaper than appending short pieces
// one by one. The output takes what was written when this ends.
class InPlaceText {
 public:
  InPlaceText(TextOut& out, std::size_t most) : out_(out), start_(out.room(most)), at_(start_) {}
  ~InPlaceText() { out_.advance(static_cast<std::size_t>(at_ - start_)); }
  InPlaceText(const InPlaceText&) = delete;
  InPlaceText& operator=(const InPlaceText&) = delete;

  InPlaceText& operator+=(std::string_view piece) {
    std::memcpy(at_, piece.data(), piece.size());
    at_ += piece.size();
    return *this;
  }
  InPlaceText& operator+=(char c) {
    *at_++ = c;
    return *this;
  }
  // 4 or 8 upper-case hex digits of the low bits of `value`.
  void hex(std::uint64_t value, std::size_t digits) {
    put_hex_digits(at_, value, digits);
    at_ += digits;
  }

 private:
  TextOut& out_;
  char* start_;
  char* at_;
};

}  // namespace tolvar
