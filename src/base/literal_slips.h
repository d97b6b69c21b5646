// Numbers written the way other assemblers write them ("0FFH", "0x1F",
// "$ff", a character 'A'): the literal this system reads instead, for the
// notes of error reports.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvar {

// The note for "$(" in the compact build, which has no constant expressions.
inline constexpr std::string_view expressions_need_full_build = "constant expressions $( ) need the full build, tolvar";

// The literal meant by `word` ("$FF" for "0FFH", "65" for "'A'"), or nothing
// when it is no such slip.
std::optional<std::string> meant_literal(std::string_view word);

// The note for a literal this system does not read: what to write instead,
// or that constant expressions need the full build. Nothing when no slip
// explains it.
std::optional<std::string> literal_slip_note(std::string_view text);

}  // namespace tolvar
