// --syntax vim end to end, on both executables: the whole file for a small
// table in each dialect (the compact build's label characters differ), the
// dialect as it stands after every argument, default.dat when no table is
// named, and the option's own errors. Standard input holds a program the
// run never reads. That Vim loads the file and highlights with it is
// tests/editors/vim_syntax.sh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

const std::string table = "NOP|00\nLD A,#|3E #\nJP $|C3 $\n";

const std::string head = R"(" Vim syntax file: tolvar assembly
" Made by tolvar --syntax vim from s.dat
if exists("b:current_syntax")
  finish
endif

)";

const std::string extended_head = R"(" Vim syntax file: tolvar assembly, the extended dialect
" Made by tolvar --syntax vim from s.dat
if exists("b:current_syntax")
  finish
endif

)";

const std::string links = R"(
hi def link tolvarMnemonic Statement
hi def link tolvarRegister Type
hi def link tolvarDirective PreProc
hi def link tolvarNumber Number
hi def link tolvarName Identifier
hi def link tolvarLabel Label
hi def link tolvarParameter Special
hi def link tolvarCharacter Character
hi def link tolvarString String
hi def link tolvarComment Comment

let b:current_syntax = "tolvar"
)";

const std::string classic_words = R"(syn case match
syn iskeyword @,48-57,_
syn keyword tolvarDirective BUILD ORG PAD
syn keyword tolvarRegister A
syn keyword tolvarMnemonic JP LD NOP
syn match tolvarNumber "\<\d\+"
syn match tolvarNumber "\$[0-9A-F]\+"
)";

const std::string extended_words = R"(syn case ignore
syn iskeyword @,48-57,_
syn keyword tolvarDirective BUILD DB DS DW ELSE ELSEIF ENDIF ENDM
syn keyword tolvarDirective ENDR EQU EXITM IF IFDEF IFNDEF INCLUDE MACRO
syn keyword tolvarDirective ORG PAD REPT
syn keyword tolvarRegister A
syn keyword tolvarMnemonic JP LD NOP
syn match tolvarNumber "\<\d\+"
syn match tolvarNumber "\$\x\+"
syn match tolvarNumber "%[01]\+"
)";

// The label characters: the full build's narrow class, the compact build's wide one.
const std::string narrow = R"([\x230-9\x3f-Z\x5fa-z\x7e])";
const std::string wide = R"([\x21-\x27\x2a\x2e-9\x3b-Z\x5c\x5e-\x7e])";

std::string classic_file(const std::string& name_chars) {
  return head + classic_words + "syn match tolvarName \"@" + name_chars + "\\+\"\n" +
         "syn match tolvarLabel \"^ *\\zs@[^:]*:\"\n" + "syn match tolvarComment \"\\%x2f\\%x2f.*\"\n" + links;
}

std::string extended_file(const std::string& name_chars) {
  return extended_head + extended_words + "syn match tolvarName \"@\\.\\=" + name_chars + "\\+\\%(\\." + name_chars +
         "\\+\\)*\"\n" + R"(syn match tolvarLabel "^[ \t]*\zs@[^:]*:"
syn match tolvarParameter "\\\h\w*"
syn match tolvarCharacter "\w\@1<!'\%(\\x\x\x\|\\.\|[^\\]\)'"
syn region tolvarString start=+"+ skip=+\\.+ end=+"\|$+
syn match tolvarComment "\%x23.*"
syn match tolvarComment ";.*"
)" + links;
}

std::string from_default(std::string text) {
  text.replace(text.find("from s.dat"), 10, "from default.dat");
  return text;
}

E2ECase syntax_case(std::string name, std::vector<std::string> args, Expected expected,
                    std::optional<Expected> compact = std::nullopt) {
  return with_files(std::move(name), {{"s.dat", table}, {"default.dat", table}}, std::move(args), "NOP\n",
                    std::move(expected), std::move(compact));
}

std::vector<E2ECase> syntax_cases() {
  return {
      syntax_case("classic", {"--syntax", "vim", "-f", "s.dat"}, Expected{classic_file(narrow), "", 0},
                  Expected{classic_file(wide), "", 0}),
      // --extended and -C after --syntax still count: the file is made once
      // the arguments are all read.
      syntax_case("extended_after_the_option", {"--syntax", "vim", "-f", "s.dat", "--extended", "-C", "#"},
                  Expected{extended_file(narrow), "", 0}, Expected{extended_file(wide), "", 0}),
      syntax_case("default_table", {"--syntax", "vim"}, Expected{from_default(classic_file(narrow)), "", 0},
                  Expected{from_default(classic_file(wide)), "", 0}),
      syntax_case("unknown_format", {"-f", "s.dat", "--syntax", "emacs"},
                  rejects_argument("Unknown syntax format: emacs")),
      syntax_case("missing_format", {"-f", "s.dat", "--syntax"},
                  rejects_argument("Missing syntax format after --syntax")),
      // --check ends the run the moment it is met.
      syntax_case("check_first", {"--syntax", "vim", "-f", "s.dat", "--check"}, Expected{"", "", 0}),
  };
}

class VimSyntax : public testing::TestWithParam<E2ECase> {};

TEST_P(VimSyntax, PrintsTheFile) { check_case_on_both(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Syntax, VimSyntax, testing::ValuesIn(syntax_cases()), CaseName());

}  // namespace
}  // namespace tolvar::e2e
