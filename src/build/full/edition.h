// The full edition: 32-bit values and constant expressions.
// Every difference between tolvar and tolvar16 is a constant of this header
// and its twin in ../compact/; the shared code reads nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tolvar {
struct RunBase;
class LabelTable;
struct Evaluation;
class KnownNames;
std::int32_t eval_expression(RunBase& run, const LabelTable& labels, std::string_view text);
Evaluation evaluate_expression(std::string_view text, const KnownNames& names);
void expression_ends(std::string_view text, std::size_t at, std::vector<std::size_t>& ends, bool leading_parenthesis);
}  // namespace tolvar

namespace tolvar::edition {

// "$(" ... ")" operands are constant expressions, resolved after the pass.
inline constexpr bool has_expressions = true;
inline constexpr auto expression_evaluator = &eval_expression;

// Operands of the extended dialect are expressions ("@TABLE+1", "*-2").
inline constexpr auto operand_expression_evaluator = &evaluate_expression;
inline constexpr auto operand_expression_ends = &expression_ends;

// Integer widths of the values that the compact edition keeps in 16 bits.
using Literal = std::int32_t;            // result of parse_literal
using Origin = std::int32_t;             // address of image offset 0
using LineAdvance = std::int32_t;        // how far one line moves the position
using ShortDisplacement = std::int32_t;  // 8-bit relative displacement before its range check
using ByteFitSize = std::int32_t;        // how the "#" marker reads a scanned size
inline constexpr std::int32_t byte_fit_max = 255;

// A literal that a 24-bit field takes may use the field's whole range; the
// field holds the value's low 24 bits.
inline constexpr std::int32_t wide_literal_min = -8388608;
inline constexpr std::int32_t wide_literal_max = 16777215;
inline constexpr bool long_field_holds_16_bits = false;

// Addresses in output files: the full build writes 32-bit addresses.
inline constexpr bool sixteen_bit_addresses = false;

// Text limits.
inline constexpr std::size_t operand_buffer_chars = 31;
inline constexpr std::size_t fixup_operand_chars = 70;
// An operand of the extended dialect may be as long as its line.
inline constexpr std::size_t extended_operand_chars = 1024;

// Label characters: the narrow class (digits, letters and #?@_~ DEL).
inline constexpr bool wide_label_class = false;

// Which fatal errors show their text first.
inline constexpr bool literal_error_shows_text = true;
inline constexpr bool redefinition_shows_name = true;

// The executable, as a printed program names what assembles it.
inline constexpr std::string_view program_name = "tolvar";

// Version screen.
inline constexpr unsigned compiler_version = 0x2;
inline constexpr std::string_view memory_model = "unknown";

}  // namespace tolvar::edition
