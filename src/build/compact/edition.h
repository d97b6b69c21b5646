// The compact edition (tolvar16): 16-bit literals, origin, line advance and
// short displacements, a wider label class, no constant expressions.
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
using ExpressionEvaluator = std::int32_t (*)(RunBase&, const LabelTable&, std::string_view);
using OperandExpressionEvaluator = Evaluation (*)(std::string_view, const KnownNames&);
using OperandExpressionEnds = void (*)(std::string_view, std::size_t, std::vector<std::size_t>&, bool);
}  // namespace tolvar

namespace tolvar::edition {

// "$(" is an ordinary "$" literal followed by ordinary characters.
inline constexpr bool has_expressions = false;
inline constexpr ExpressionEvaluator expression_evaluator = nullptr;
// Operands of the extended dialect are single literals, names, "*" or "<X".
inline constexpr OperandExpressionEvaluator operand_expression_evaluator = nullptr;
inline constexpr OperandExpressionEnds operand_expression_ends = nullptr;

using Literal = std::int16_t;
using Origin = std::int16_t;
using LineAdvance = std::int16_t;
using ShortDisplacement = std::int16_t;
using ByteFitSize = std::int16_t;
inline constexpr std::int32_t byte_fit_max = 127;

// Values stay 16 bits: a 24-bit field takes literals of the word's range
// and holds a value's low 16 bits, with 0xFF above them for an operand
// written with a minus sign and a negative value, 0 otherwise.
inline constexpr std::int32_t wide_literal_min = -32767;
inline constexpr std::int32_t wide_literal_max = 65535;
inline constexpr bool long_field_holds_16_bits = true;

// Addresses in output files are 16 bits: ORG $8000 reads as -32768 and means $8000.
inline constexpr bool sixteen_bit_addresses = true;

inline constexpr std::size_t operand_buffer_chars = 24;
inline constexpr std::size_t fixup_operand_chars = 25;
inline constexpr std::size_t extended_operand_chars = 1024;

// Label characters: every character from 0x21 to 0x7F except ()[],:+-
inline constexpr bool wide_label_class = true;

inline constexpr bool literal_error_shows_text = false;
inline constexpr bool redefinition_shows_name = false;

// The executable, as a printed program names what assembles it.
inline constexpr std::string_view program_name = "tolvar16";

inline constexpr unsigned compiler_version = 0x201;
inline constexpr std::string_view memory_model = "Large";

}  // namespace tolvar::edition
