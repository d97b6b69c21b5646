// Operand values in the extended dialect. A literal, a name defined on an
// earlier line, "*", "<X" or ">X" of such an X and (full build) an
// expression of them are known while the line is assembled; one that
// needs a name defined later, and a constant expression, is resolved after
// the pass.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "operand/evaluation.h"

namespace tolvar {

struct RunBase;
class KnownNames;
class LabelTable;

// The operand's evaluation (operand/operand_value.h); a fault ends the run,
// and so does a bare "$" or "-" in strict mode. Not for "$( )".
Evaluation evaluate_checked(RunBase& run, const KnownNames& names, std::string_view operand);

// The value if it is known now, else nothing (the field becomes a fix-up).
std::optional<std::int32_t> value_known_now(RunBase& run, const KnownNames& names, std::string_view operand);

// The value that EQU and DS need at once: as above, and in the full build a
// constant expression evaluated now. A name not defined yet ends the run.
std::int32_t value_required_now(RunBase& run, const KnownNames& names, const LabelTable& labels,
                                std::string_view operand);

}  // namespace tolvar
