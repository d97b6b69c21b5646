// The options of the table tools: --check-ignore KIND, --check and
// --explain TEXT. They only report: the table and the settings stay as they
// are. --check ends the run at once with its status; --explain prints its
// explanation at once, and a run that held one ends after the arguments
// with the worst status of its explanations, without reading a program.
// --syntax vim prints a Vim syntax file for the tables and the dialect as
// they stand after the arguments, and the run ends there too.
#pragma once

#include <optional>
#include <string>

namespace tolvar {

struct ValueOptionContext;

std::optional<int> ignore_check_kind(ValueOptionContext& context, const std::string& kind);
std::optional<int> check_tables(ValueOptionContext& context);
std::optional<int> explain_text(ValueOptionContext& context, const std::string& text);
std::optional<int> choose_syntax(ValueOptionContext& context, const std::string& format);
// The status of a run whose arguments have all been applied, when it ends
// there: --explain's, or 0 once a syntax file has been printed.
std::optional<int> finish_table_tools(ValueOptionContext& context);

}  // namespace tolvar
