/*
 * Assembles one line at offset 0 of the run's own image and compares the outcome with the bytes
 * expected. Each proof first drops the labels and fix-ups of the one before, and afterwards cuts
 * the reports back to their earlier length, so failed tries leave no messages.
 */
#include "disassembly/line_prover.h"

#include "source/assembly.h"
#include "disassembly/operand_spelling.h"
#include "source/line_assembler.h"

namespace tolvar {
namespace {

// Fills the fields of names spelt forward, as the pass fills them once it
// has met their EQU lines; false for any other fix-up.
bool fill_forward_names(Assembly& a) {
  if (a.fixups.records().empty()) return true;
  for (const Fixup& fixup : a.fixups.records()) {
    std::optional<std::int32_t> value = forward_name_value(fixup.operand);
    if (!value || fixup.kind != FIXUP_WORD) return false;
    // Two operands of the same value share one name, which is defined only once.
    if (!a.labels.find_label(fixup.operand)) a.labels.define_label(a.diag, fixup.operand, *value);
  }
  resolve_fixups(a, a.fixups, a.labels);
  return true;
}

}  // namespace

// The settings are changed in the run itself and not put back.
LineProver::LineProver(Assembly& run) : run_(run) {
  Settings& s = run_.settings;
  s.extended = true;
  s.gnu_errors_chosen = true;
  s.gnu_errors = false;
  s.strict = false;
  s.quiet = false;
  s.debug_piped = false;
  s.listing_path.clear();
  run_.records.wanted = false;
  run_.sources.keep_text = false;
}

LineProver::Proof LineProver::prove(const std::string& text, std::int32_t address,
                                    std::span<const std::uint8_t> bytes) {
  Assembly& a = run_;
  std::size_t err_before = a.diag.err.size();
  std::size_t warnings_before = a.diag.warnings.size();
  a.labels.release_labels();
  a.fixups.release_fixups();
  a.settings.origin = static_cast<edition::Origin>(address);
  a.line_entry = nullptr;
  // The image is primed with the complement of each byte, so one the assembler never writes cannot
  // match: for $3E expected it holds $C1.
  for (std::size_t k = 0; k < bytes.size(); ++k) a.image.poke(static_cast<std::int32_t>(k), static_cast<std::uint8_t>(~bytes[k]));
  line_ = text;
  Proof proof;
  try {
    edition::LineAdvance advance = assemble_line(a, 0, line_);
    proof.entry = a.line_entry;
    // The forward names are filled before the reports are counted, so a warning raised while
    // resolving them also fails the proof.
    proof.proved = static_cast<std::int64_t>(advance) == static_cast<std::int64_t>(bytes.size()) &&
                   fill_forward_names(a) && a.diag.warnings.size() == warnings_before &&
                   a.diag.err.size() == err_before && a.include_request.empty();
    for (std::size_t k = 0; proof.proved && k < bytes.size(); ++k) {
      proof.proved = a.image.at(static_cast<std::int32_t>(k)) == bytes[k];
    }
  } catch (const FatalError&) {
    proof.proved = false;
  }
  a.include_request.clear();
  a.diag.err.resize(err_before);
  a.diag.warnings.resize(warnings_before);
  return proof;
}

}  // namespace tolvar
