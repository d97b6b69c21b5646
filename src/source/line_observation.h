// What the pass tells a program observer, when the run has one: the
// tables, each line assembled (its label or EQU name, its bytes and the
// entry it matched, the names it refers to), the lines the expander takes
// (macro definitions and calls, the names of conditions and counts) and
// the files included.
#pragma once

#include <cstdint>
#include <string_view>

namespace tolvar {

struct Assembly;

// The dialect and every entry of the loaded tables.
void observe_table(Assembly& assembly);

// A line assembled from `position`, which moved it by `advance`, with the
// origin `origin` in force before it; its text as matched is still the
// current text. Its label or EQU name is defined, its bytes are placed, and
// it refers to the names in the rest.
void observe_line(Assembly& assembly, std::int32_t position, std::int64_t advance, std::int32_t origin);

// A line that the expander is about to take, outside a definition's body:
// IF, ELSEIF, IFDEF, IFNDEF and REPT refer to names.
void observe_directive_line(Assembly& assembly, std::string_view text);
// A line that the expander took, after which it reads a definition's body:
// a MACRO line has defined a macro. Its text is still the current text.
void observe_definition_line(Assembly& assembly, std::string_view text);
// A line that the expander has found to be a macro call, its text still
// the current text.
void observe_call(Assembly& assembly, std::string_view text);

// The INCLUDE of the line just assembled, whose quoted name is `shown`,
// has opened file number `file`.
void observe_include(Assembly& assembly, std::string_view shown, std::uint16_t file);

// The run is over: the image, and the fields that wait for fix-ups when
// the pass did not get to its end.
void observe_end(Assembly& assembly);

}  // namespace tolvar
