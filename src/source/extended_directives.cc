#include "source/extended_directives.h"

#include "base/strings.h"
#include "codegen/values.h"
#include "source/assembly.h"
#include "source/known_labels.h"

namespace tolvar {

bool define_constant(Assembly& a, std::string_view name, std::string_view instruction, std::int32_t address) {
  if (instruction != "EQU" && !instruction.starts_with("EQU ")) return false;
  std::string_view value_text = instruction.substr(3);
  if (!value_text.empty()) value_text.remove_prefix(1);
  if (value_text.empty()) a.diag.fatal_showing(instruction, "Missing operand");
  if (name.size() > Label::full_name_chars) a.diag.fatal_showing(name, "Label too long");
  KnownLabels names(a.labels, address);
  std::int32_t value = value_required_now(a, names, a.labels, value_text);
  a.labels.define_label(a.diag, name, value);
  return true;
}

bool request_include(Assembly& a, std::string_view instruction) {
  constexpr std::string_view keyword = "INCLUDE ";
  if (!instruction.starts_with(keyword)) return false;
  std::string_view operand = instruction.substr(keyword.size());
  std::size_t length = 0;
  if (!operand.starts_with('"')) a.diag.fatal_showing(instruction, "INCLUDE needs a file name in quotes");
  std::string name = parse_string(a.diag, operand, length);
  if (length != operand.size() || name.empty() || name.find('\0') != std::string::npos) a.diag.fatal_showing(instruction, "INCLUDE needs a file name in quotes");
  a.include_request = std::move(name);
  a.include_shown = operand;
  return true;
}

}  // namespace tolvar
