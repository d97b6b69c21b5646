/*
 * Walks the code of an image from its entry points and gathers the instructions met on the way.
 * Pending addresses sit on a stack; each one popped is read straight on until a byte is closed to
 * the flow, no line is proved or a flow mark stops it. The bytes claimed are shared by the walks
 * of all entry points, so where two readings would overlap the one read first stands.
 */
#include "disassembly/flow_discovery.h"

#include <algorithm>
#include <span>

#include "table/instruction_table.h"

namespace tolvar {
namespace {

class Discovery {
 public:
  Discovery(const CandidateIndex& index, LineProver& prover, const ImageBytes& image, const std::vector<ByteRole>& roles,
            bool big_endian)
      : index_(index), prover_(prover), image_(image), roles_(roles), big_endian_(big_endian),
        taken_(image.bytes.size()) {}

  // Ends even when the code loops, because each instruction read claims at least one byte and a
  // claimed byte is never opened again.
  void follow(std::int32_t entry) {
    waiting_.push_back(entry);
    while (!waiting_.empty()) {
      std::int32_t address = waiting_.back();
      waiting_.pop_back();
      read_on_from(address);
    }
  }

  std::map<std::int32_t, ChosenInstruction> take() { return std::move(found_); }

 private:
  // An operand can point outside the image, so the range tests must come before the unchecked
  // indexing.
  bool open_to_flow(std::int64_t at) const {
    return at >= 0 && at < static_cast<std::int64_t>(image_.bytes.size()) &&
           image_.present[static_cast<std::size_t>(at)] && roles_[static_cast<std::size_t>(at)] == ByteRole::flow &&
           !taken_[static_cast<std::size_t>(at)];
  }

  // Reads instructions from `address` while the flow goes on; the places
  // their marks send the flow to wait their turn.
  void read_on_from(std::int32_t address) {
    while (true) {
      std::int64_t at = std::int64_t{address} - image_.start;
      if (!open_to_flow(at)) return;
      auto from = static_cast<std::size_t>(at);
      // The bytes offered stop at the first closed one, so no instruction can run into it: from
      // offset 4 with offset 6 taken, two bytes are offered.
      std::size_t end = from;
      while (open_to_flow(static_cast<std::int64_t>(end))) ++end;
      ChosenInstruction chosen =
          choose_instruction(index_, prover_, std::span(image_.bytes).subspan(from, end - from), address, big_endian_);
      if (chosen.length == 0) return;
      std::fill(taken_.begin() + static_cast<std::ptrdiff_t>(from),
                taken_.begin() + static_cast<std::ptrdiff_t>(from + chosen.length), true);
      // Without an entry there is no mark to follow, and FlowMark::none decides.
      FlowMark mark = chosen.entry ? chosen.entry->flow : FlowMark::none;
      if (flow_follows_operands(mark)) {
        for (const TextPiece& piece : chosen.line.pieces) {
          if (piece.address) waiting_.push_back(*piece.address);
        }
      }
      // Copied out because `chosen` is moved into the map before the address advances.
      std::size_t length = chosen.length;
      found_.emplace(address, std::move(chosen));
      if (!flow_goes_on(mark)) return;
      address += static_cast<std::int32_t>(length);
    }
  }

  const CandidateIndex& index_;
  LineProver& prover_;
  const ImageBytes& image_;
  const std::vector<ByteRole>& roles_;
  bool big_endian_;
  std::vector<bool> taken_;  // bytes of the instructions read
  std::vector<std::int32_t> waiting_;
  std::map<std::int32_t, ChosenInstruction> found_;
};

}  // namespace

bool table_marks_flow(const InstructionTable& table) {
  for (const TableEntry& entry : table.search_order()) {
    if (entry.flow != FlowMark::none) return true;
  }
  return false;
}

std::map<std::int32_t, ChosenInstruction> discover_code(const CandidateIndex& index, LineProver& prover,
                                                        const ImageBytes& image, const std::vector<ByteRole>& roles,
                                                        const std::vector<std::int32_t>& entries, bool big_endian) {
  Discovery discovery(index, prover, image, roles, big_endian);
  for (std::int32_t entry : entries) discovery.follow(entry);
  return discovery.take();
}

}  // namespace tolvar
