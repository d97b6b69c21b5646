// Which table an image was written for: each table decodes the image, and
// its score says how much of the image became instructions and how many
// of the address operands pointing into the image land where an
// instruction starts.
#pragma once

#include <string>

#include "disassembly/image_input.h"

namespace tolvar {

struct Assembly;

// From 0 to 100: the mean of the share of bytes read as instructions and
// the share of in-image address operands that land on an instruction's
// first byte (100 when there are none).
double identify_score(Assembly& run, const ImageBytes& image);

// "87.5": the score as --identify prints it.
std::string shown_score(double score);

}  // namespace tolvar
