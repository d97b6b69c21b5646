// Which table an image was written for: each table decodes the image, and
// its score says how much of the image became instructions and how many
// of the address operands pointing into the image land where an
// instruction starts.
#pragma once

#include <string>

#include "disassembly/image_input.h"

namespace tolvar {

struct Assembly;

// From 0 to 100, the mean of three shares: the bytes read as
// instructions; the in-image address operands that land on an
// instruction's first byte (one landing counted in advance, so that an
// image with none scores 100 here); and the landings against one every 16
// bytes, at most all. A table that reads everything as instructions whose
// operands point nowhere in the image does not win.
double identify_score(Assembly& run, const ImageBytes& image);

// "87.5": the score as --identify prints it.
std::string shown_score(double score);

}  // namespace tolvar
