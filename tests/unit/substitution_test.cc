// Substitution into body lines: references are tokens (strings and
// character literals hold none), a reference of another expansion's kind
// stands as written, and the pieces of an expanded line tell where each
// place of it was written, also when a line expanded once is expanded
// again (a REPT body inside a macro).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expansion/argument_split.h"
#include "expansion/macro_table.h"
#include "expansion/substitution.h"

namespace tolvar::test {
namespace {

struct Expanded {
  std::string text;
  std::vector<ReplacedPiece> pieces;
};

Expanded expand(std::string_view text, const Substitutions& values, std::span<const ReplacedPiece> own = {}) {
  Expanded out;
  if (!substitute(text, own, values, out.text, out.pieces)) out.text = "(unchanged)";
  return out;
}

Macro macro_with(std::vector<std::string> parameters) {
  Macro macro;
  macro.name = "PRINT";
  for (std::string& name : parameters) macro.parameters.push_back(MacroParameter{std::move(name), ""});
  return macro;
}

TEST(Substitution, ReplacesTokensOnly) {
  Macro macro = macro_with({"X", "x"});
  std::vector<std::string> arguments = {"(IX+1)", "7"};
  Substitutions values;
  values.macro = &macro;
  values.arguments = arguments;
  values.expansion = "3";
  struct Case {
    std::string_view text;
    std::string_view expanded;
  };
  const Case cases[] = {
      {"LD A,\\X", "LD A,(IX+1)"},
      {"DB \\x,\\X", "DB 7,(IX+1)"},
      {"DB \"\\X\",'\\n'", "(unchanged)"},
      {"@.L: JR @.L", "@PRINT.L.3: JR @PRINT.L.3"},
      {"DB \\Y", "(unchanged)"},                  // no parameter: the definition refused it
      {"EX AF,AF'\nLD A,\\x", "EX AF,AF'\nLD A,7"},  // a lone quote starts no literal
      {"LD A,@I", "(unchanged)"},                 // no REPT counter here
  };
  for (const Case& each : cases) EXPECT_EQ(expand(each.text, values).text, each.expanded) << each.text;
}

TEST(Substitution, PiecesPointBackAtTheReferences) {
  Macro macro = macro_with({"LONGNAME"});
  std::vector<std::string> arguments = {"1"};
  Substitutions in_macro;
  in_macro.macro = &macro;
  in_macro.arguments = arguments;
  in_macro.expansion = "1";
  // "DB @I,\LONGNAME,300": the macro's expansion first...
  Expanded once = expand("DB @I,\\LONGNAME,300", in_macro);
  ASSERT_EQ(once.text, "DB @I,1,300");
  EXPECT_EQ(written_offset(once.pieces, 6, false), 6u);    // the argument: at its "\LONGNAME"
  EXPECT_EQ(written_offset(once.pieces, 7, true), 15u);    // ... which ends there
  EXPECT_EQ(written_offset(once.pieces, 8, false), 16u);   // "300" after it
  // ... then the REPT round's, on the expanded text.
  Substitutions in_round;
  in_round.counter = "@I";
  in_round.round = "12";
  Expanded twice = expand(once.text, in_round, once.pieces);
  ASSERT_EQ(twice.text, "DB 12,1,300");
  EXPECT_EQ(written_offset(twice.pieces, 3, false), 3u);   // "12" at "@I"
  EXPECT_EQ(written_offset(twice.pieces, 6, false), 6u);   // "1" at "\LONGNAME"
  EXPECT_EQ(written_offset(twice.pieces, 8, false), 16u);  // "300" where it was written
}

TEST(ArgumentSplit, CommasInsideStringsLiteralsAndParenthesesSeparateNothing) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> parts;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"1", {"1"}},
      {"1, 2", {"1", "2"}},
      {"A,", {"A", ""}},
      {"\"a,b\", ','", {"\"a,b\"", "','"}},
      {"(IX+1,2), 3", {"(IX+1,2)", "3"}},
      {"AF', B", {"AF'", "B"}},
      {"\"a\\\",b\", c", {"\"a\\\",b\"", "c"}},
  };
  std::vector<std::string_view> parts;
  for (const Case& each : cases) {
    split_arguments(each.text, parts);
    EXPECT_EQ(parts, each.parts) << each.text;
  }
}

}  // namespace
}  // namespace tolvar::test
