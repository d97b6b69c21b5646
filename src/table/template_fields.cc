#include "table/template_fields.h"

#include "base/literals.h"

namespace tolvar {

int TemplateField::bytes(std::string_view encoding) const {
  switch (kind) {
    case Kind::pair:
    case Kind::lone_digit:
      return 1;
    case Kind::operand:
      return operand_field_bytes(encoding[at]);
    default:
      return 0;
  }
}

std::vector<TemplateField> template_fields(std::string_view encoding, bool extended) {
  using Kind = TemplateField::Kind;
  std::vector<TemplateField> fields;
  for (std::size_t k = 0; k < encoding.size();) {
    char c = encoding[k];
    if (is_field_marker(c, extended)) {
      fields.push_back({Kind::operand, k, 1});
    } else if (c == skip_marker && extended) {
      fields.push_back({Kind::skip_operand, k, 1});
    } else if (digit_value(c) >= 0) {
      bool last = k + 1 == encoding.size();
      fields.push_back({last ? Kind::lone_digit : Kind::pair, k, last ? std::size_t{1} : std::size_t{2}});
    } else {
      fields.push_back({Kind::skipped, k, 1});
    }
    k += fields.back().length;
  }
  return fields;
}

}  // namespace tolvar
