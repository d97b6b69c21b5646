// The disassembler's promise over the images the end-to-end cases build:
// after a case that assembles a program passes, its image is made again
// as a binary, disassembled with the case's own data files and byte order,
// and the program printed is assembled in the extended dialect; the image
// must come back byte for byte.
#pragma once

#include "e2e/e2e_runner.h"

namespace tolvar::e2e {

// Records a gtest failure when the case's image does not come back. Cases
// that make no image (errors, screens, table tools, the disassembler's
// own) are passed over.
void check_image_round_trip(const E2ECase& test_case, const char* executable, const Expected& expected);

}  // namespace tolvar::e2e
