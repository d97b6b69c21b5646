// The expansions under way, innermost last: a macro call or a REPT, each
// going through its body line by line (a REPT round after round), with the
// values its body's references take and the buffer its current line is
// written into. Frames once used are kept for the next expansion, so that
// expanding a line allocates nothing once the buffers have grown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "expansion/kept_body.h"
#include "expansion/opening.h"
#include "expansion/substitution.h"

namespace tolvar {

struct Macro;

struct Frame {
  const Macro* macro = nullptr;  // null for a REPT
  KeptBody repeated;             // a REPT's body
  const KeptBody* body = nullptr;
  std::vector<std::string> arguments;  // a macro's, by parameter
  std::string counter;                 // a REPT's counter name, or empty
  Substitutions values;
  std::size_t next = 0;           // the body line to give next
  std::int64_t round = 0;         // a REPT's round, from 0
  std::int64_t rounds = 1;
  std::size_t files = 0;          // the files open when it began
  SourceSpot call;                // the macro's name or the REPT word on the line that began it
  std::size_t call_length = 0;
  std::string line;               // the current line, when references were replaced
  std::vector<ReplacedPiece> pieces;
};

class Frames {
 public:
  std::size_t size() const { return depth_; }
  bool empty() const { return depth_ == 0; }
  Frame& top() { return *frames_[depth_ - 1]; }
  const Frame& top() const { return *frames_[depth_ - 1]; }
  const Frame& at(std::size_t k) const { return *frames_[k]; }  // 0 the outermost
  Frame& push();
  void pop() { --depth_; }
  // The macro calls among them.
  std::size_t macro_calls() const;

 private:
  std::vector<std::unique_ptr<Frame>> frames_;  // a frame stays where it is while lines above it expand
  std::size_t depth_ = 0;
};

}  // namespace tolvar
