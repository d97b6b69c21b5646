/*
 * Hands out expansion frames from a stack whose popped entries are taken up again, and counts the
 * macro calls on it.
 */
#include "expansion/frames.h"

namespace tolvar {

Frame& Frames::push() {
  if (depth_ == frames_.size()) frames_.push_back(std::make_unique<Frame>());
  Frame& frame = *frames_[depth_++];
  frame.macro = nullptr;
  frame.repeated.clear();
  frame.body = nullptr;
  // Arguments, counter, files and call are not reset: a reused frame still holds the previous
  // expansion's.
  frame.values = Substitutions{};
  frame.next = 0;
  frame.round = 0;
  frame.rounds = 1;
  return frame;
}

std::size_t Frames::macro_calls() const {
  std::size_t calls = 0;
  for (std::size_t k = 0; k < depth_; ++k) calls += frames_[k]->macro ? 1 : 0;
  return calls;
}

}  // namespace tolvar
