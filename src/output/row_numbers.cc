#include "output/row_numbers.h"

#include <cstring>

namespace tolvar {
namespace {

// The decimal digits of `number` ending at `end`.
void put_decimal(char* end, std::uint32_t number) {
  static constexpr char pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  while (number >= 100) {
    end -= 2;
    std::memcpy(end, pairs + 2 * (number % 100), 2);
    number /= 100;
  }
  if (number >= 10) {
    end -= 2;
    std::memcpy(end, pairs + 2 * number, 2);
  } else if (number != 0) {
    *--end = static_cast<char>('0' + number);
  }
}

}  // namespace

void put_row_number(char* row, std::uint32_t& shown, std::uint32_t number, std::size_t digits) {
  if (number == shown + 1 && shown != 0) {
    char* digit = row + digits - 1;
    for (; *digit == '9'; --digit) *digit = '0';
    *digit = *digit == ' ' ? '1' : static_cast<char>(*digit + 1);
  } else if (number != shown) {
    std::memset(row, ' ', digits);
    put_decimal(row + digits, number);
  }
  shown = number;
}

}  // namespace tolvar
