#include "source/line_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/case_folding.h"
#include "base/label_chars.h"
#include "base/quoted_text.h"
#include "source/assembly.h"

namespace tolvar {

// Sixteen characters at a time where the processor has it (a line of 8 to
// 15 in two overlapping halves, the last piece of a longer one overlapping
// the piece before): most lines need neither, and a walk character by
// character would cost a tenth of a run.
LineNeeds line_needs(std::string_view text) {
  const char* p = text.data();
  std::size_t size = text.size();
#if defined(__SSE2__)
  if (size >= 8) {
    const __m128i below_a = _mm_set1_epi8('a' - 1);
    const __m128i above_z = _mm_set1_epi8('z' + 1);
    unsigned letters = 0;
    unsigned locals = 0;
    // `carry`: a '@' ended the piece before; `ats_kept`: the '@'s that
    // count (the last of a low half is no neighbour of the high half).
    auto take = [&](__m128i chunk, unsigned carry, unsigned ats_kept) {
      letters |= static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(chunk, below_a), _mm_cmplt_epi8(chunk, above_z))));
      auto ats = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('@')))) & ats_kept;
      auto dots = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('.'))));
      locals |= ((ats << 1) | carry) & dots;
      return (ats >> 15) & 1;
    };
    if (size < 16) {
      __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
      __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + size - 8));
      take(_mm_unpacklo_epi64(low, high), 0, 0xFF7F);
    } else {
      unsigned carry = 0;
      std::size_t k = 0;
      for (; k + 16 <= size; k += 16) carry = take(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)), carry, 0xFFFF);
      // Every pair of neighbours not seen yet lies in the last sixteen.
      if (k < size) take(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + size - 16)), 0, 0xFFFF);
    }
    return {letters != 0, locals != 0};
  }
#endif
  bool lower = false;
  bool local = false;
  for (std::size_t k = 0; k < size; ++k) {
    lower = lower || static_cast<unsigned char>(p[k] - 'a') < 26;
    local = local || (p[k] == '.' && k > 0 && p[k - 1] == '@');
  }
  return {lower, local};
}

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
  auto [fold, local] = line_needs(text);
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
