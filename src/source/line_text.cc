#include "source/line_text.h"

#include "base/case_folding.h"
#include "base/label_chars.h"
#include "base/quoted_text.h"
#include "source/assembly.h"

namespace tolvar {
namespace {

// The name of a line's label ("@NAME" before the first ':'), or empty.
std::string_view line_label(std::string_view text) {
  if (!text.starts_with('@')) return {};
  std::size_t colon = text.find(':');
  return colon == std::string_view::npos ? std::string_view{} : text.substr(0, colon);
}

// Whether the rest of a line after its label is an EQU (the text folded).
bool is_equ(std::string_view text, std::string_view label) {
  std::string_view rest = text.substr(label.size() + 1);
  while (rest.starts_with(' ')) rest.remove_prefix(1);
  return rest == "EQU" || rest.starts_with("EQU ");
}

bool opens_local_name(std::string_view text, std::size_t at) {
  return text[at] == '@' && at + 2 < text.size() && text[at + 1] == '.' && is_label_char(text[at + 2]);
}

// The folded text with each local name in full: `line.rewritten` and, in
// the case written, `line.shown`, with the insertions.
void write_local_names(Assembly& a, LineText& line, std::string_view folded, std::string_view text) {
  std::string_view scope = a.scope.name();
  line.rewritten.clear();
  line.shown.clear();
  line.insertions.clear();
  for (std::size_t i = 0; i < folded.size();) {
    std::size_t kept = 1;
    char c = folded[i];
    if (c == '"' || c == '\'') {
      kept = std::max<std::size_t>(1, quoted_length(folded, i));
    } else if (c == '@') {
      kept = kept_name_length(folded, i);
      if (opens_local_name(folded, i)) {
        if (scope.empty()) a.diag.fatal_showing(folded.substr(i, kept), "Local label without a global label before it");
        line.rewritten += '@';
        line.shown += '@';
        line.insertions.push_back({static_cast<std::uint16_t>(line.rewritten.size()),
                                   static_cast<std::uint16_t>(scope.size() - 1)});
        line.rewritten += scope.substr(1);
        line.shown += scope.substr(1);
        ++i;
        --kept;
      }
    }
    line.rewritten += folded.substr(i, kept);
    line.shown += text.substr(i, kept);
    i += kept;
  }
  if (line.rewritten.size() > 0xFFFF) a.diag.fatal_showing(folded, "Length of input line too long");
}

}  // namespace

std::string_view prepare_extended_line(Assembly& a, std::string_view text) {
  a.sources.enter_text(text);
  std::string_view label = line_label(text);
  if (label.size() > extended_name_chars) a.diag.fatal_showing(label, "Label too long");
  bool fold = has_lower_case(text);
  bool local = text.find("@.") != std::string_view::npos;
  if (!fold && !local) {
    if (!label.empty() && !is_equ(text, label)) a.scope.label_defined(label);
    return text;
  }
  LineText& line = a.line_text;
  line.folded.resize(text.size());
  fold_case(text, line.folded.data());
  std::string_view folded = line.folded;
  line.rewrite = RewrittenText{folded, text, nullptr};
  a.sources.enter_rewritten_text(line.rewrite);
  if (!label.empty() && !is_equ(folded, label)) a.scope.label_defined(label);
  if (!local) return folded;
  write_local_names(a, line, folded, text);
  line.rewrite = RewrittenText{line.rewritten, line.shown, line.insertions.empty() ? nullptr : &line.insertions};
  a.sources.enter_rewritten_text(line.rewrite);
  return line.rewritten;
}

}  // namespace tolvar
