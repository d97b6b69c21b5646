#include "table/encoding_steps.h"

#include "base/literals.h"
#include "table/template_fields.h"

namespace tolvar {
namespace {

void add_step(EncodingSteps& steps, EncodingStep::Kind kind, char marker) {
  steps.steps[steps.step_count++] = EncodingStep{kind, marker, 0, 0};
}

// Appends the byte to the run of fixed bytes that ends the steps, or to a
// new one.
void add_fixed(EncodingSteps& steps, std::uint8_t& byte_count, std::uint8_t byte) {
  if (steps.step_count == 0 || steps.steps[steps.step_count - 1].kind != EncodingStep::Kind::fixed) {
    steps.steps[steps.step_count++] = EncodingStep{EncodingStep::Kind::fixed, 0, byte_count, 0};
  }
  steps.bytes[byte_count++] = byte;
  ++steps.steps[steps.step_count - 1].count;
}

}  // namespace

EncodingSteps compile_encoding(std::string_view encoding, bool extended) {
  encoding = encoding.substr(0, EncodingSteps::max_steps);
  EncodingSteps steps;
  std::uint8_t byte_count = 0;
  for (std::size_t k = 0; k < encoding.size();) {
    char c = encoding[k];
    if (is_field_marker(c, extended)) {
      add_step(steps, EncodingStep::Kind::field, c);
      k += 1;
    } else if (c == skip_marker && extended) {
      add_step(steps, EncodingStep::Kind::skip, c);
      k += 1;
    } else if (digit_value(c) >= 0) {
      add_fixed(steps, byte_count, static_cast<std::uint8_t>(hex_pair_value(encoding.substr(k, 2))));
      k += 2;
    } else {
      k += 1;
    }
  }
  return steps;
}

std::size_t placed_bytes(const EncodingSteps& steps) {
  std::size_t bytes = 0;
  for (std::size_t k = 0; k < steps.step_count; ++k) {
    const EncodingStep& step = steps.steps[k];
    if (step.kind == EncodingStep::Kind::fixed) bytes += step.count;
    if (step.kind == EncodingStep::Kind::field) bytes += step.marker == '$' || step.marker == '%' ? 2 : 1;
  }
  return bytes;
}

}  // namespace tolvar
