// What evaluating an operand of the extended dialect comes to: a value
// known now, a value that waits for a name not defined yet, or a fault at
// a part of the text. Evaluation reports nothing itself: the caller knows
// whether a fault ends the run (the encoder) or only rules a reading out
// (the matcher).
#pragma once

#include <cstdint>
#include <string_view>

namespace tolvar {

struct Evaluation {
  enum class Status : std::uint8_t { known, later, failed };
  Status status = Status::known;
  std::int32_t value = 0;
  bool holds_name = false;  // a name took part, known or not
  std::string_view where;   // later: the first name not known; failed: the part at fault
  std::string_view message;  // failed: what is wrong
  std::string_view bare;     // a "$" or "-" without digits, taken for 0, if any

  bool known() const { return status == Status::known; }
  bool failed() const { return status == Status::failed; }
  static Evaluation fault(std::string_view where, std::string_view message) {
    Evaluation e;
    e.status = Status::failed;
    e.where = where;
    e.message = message;
    return e;
  }
};

// The messages of the operand language.
namespace operand_message {
inline constexpr std::string_view literal_too_long = "Numeric literal too long";
inline constexpr std::string_view unknown_escape = "Unknown escape in character literal";
inline constexpr std::string_view operand_expected = "Operand expected in expression";
inline constexpr std::string_view unclosed = "Missing ) in expression";
inline constexpr std::string_view unexpected = "Unexpected character in expression";
inline constexpr std::string_view division_by_zero = "Division by zero in expression";
inline constexpr std::string_view modulo_by_zero = "Modulo by zero in expression";
inline constexpr std::string_view overflow = "Expression overflows 32 bits";
inline constexpr std::string_view shift_count = "Shift count outside 0..31 in expression";
inline constexpr std::string_view nested = "Expression nested too deeply";
inline constexpr std::string_view need_full_build = "Operand expressions need the full build, tolvar";
}  // namespace operand_message

}  // namespace tolvar
