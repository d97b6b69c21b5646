// The lines of the extended dialect that no table entry describes:
// "@NAME: EQU VALUE", which gives the name a value instead of the position,
// and "INCLUDE "FILE"", which the pass carries out.
#pragma once

#include <cstdint>
#include <string_view>

namespace tolvar {

struct Assembly;

// True when `instruction` (the rest of a label's line) is an EQU, which is
// then carried out for `name`.
// `address` is the line's, which "*" stands for.
bool define_constant(Assembly& assembly, std::string_view name, std::string_view instruction, std::int32_t address);

// True when `instruction` is an INCLUDE line; the file it names becomes the
// assembly's include request.
bool request_include(Assembly& assembly, std::string_view instruction);

}  // namespace tolvar
