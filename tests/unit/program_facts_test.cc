// The language server's facts of a program, from whole runs in-process:
// what a hover, a definition, references, a rename, the symbols and the
// completion answer at places of a program with global and local labels,
// EQU names, a macro and an INCLUDE, and of one that fails half-way.
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "base/streams.h"
#include "lsp/program_facts.h"
#include "run/run.h"

namespace tolvar {
namespace {

const char* const table = "NOP|00\nLD A,#|3E #\nOUT (#),A|D3 #\nJP $|C3 $\nDJNZ $|10 ^\n";

// The facts of a run of `program` (prog.asm) with the file defs.asm.
ProgramFacts facts_of(const std::string& program, std::vector<std::string> arguments = {"--extended"}) {
  MemoryOpener files;
  files.files["t.dat"] = table;
  files.files["prog.asm"] = program;
  files.files["defs.asm"] = "@COUNT: EQU 3\n";
  ProgramFacts facts;
  StringSource input("");
  MemorySink sink;
  for (std::string argument : {"-f", "t.dat", "--source", "prog.asm"}) arguments.push_back(argument);
  RunHooks hooks;
  hooks.program = &facts;
  run_tolvar(arguments, files, input, sink, {}, nullptr, hooks);
  return facts;
}

const std::string program =
    "@PORT:  EQU $10\n"             // 1
    "        INCLUDE \"defs.asm\"\n"  // 2
    "@START: LD A,@COUNT\n"         // 3
    "@.LOOP: OUT (@PORT),A\n"       // 4
    "        jp @.LOOP\n"           // 5
    "        macro twice v\n"       // 6
    "        ld a,\\v\n"            // 7
    "@.in:   djnz @.in\n"           // 8
    "        endm\n"                // 9
    "        twice @PORT\n"         // 10
    "@END:   JP @START.LOOP\n";     // 11

std::string shown(const std::optional<FactPlace>& place) {
  if (!place) return "none";
  return place->file + ":" + std::to_string(place->line) + ":" + std::to_string(place->first) + "-" +
         std::to_string(place->end);
}

std::string shown(const std::vector<FactPlace>& places) {
  std::string text;
  for (const FactPlace& place : places) {
    if (!text.empty()) text += ' ';
    text += shown(place);
  }
  return text;
}


struct PlaceCase {
  std::uint32_t line;
  std::uint32_t column;
  std::string expected;
};

TEST(ProgramFacts, HoverShowsBytesEntriesAndValues) {
  const ProgramFacts facts = facts_of(program);
  const std::vector<PlaceCase> cases = {
      {3, 9, "`$0100`: `3E 03`, `LD A,#` (t.dat:2)"},  // anywhere on the line but a name
      {3, 15, "`@COUNT` = `$0003`, EQU at defs.asm:1"},
      {1, 0, "`@PORT` = `$0010` (16), EQU at prog.asm:1"},
      {5, 13, "`@START.LOOP` = `$0102` (258), label at prog.asm:4"},  // written @.LOOP
      {5, 2, "`$0104`: `C3 02 01`, `JP $` (t.dat:4)"},               // a fix-up's bytes
      {8, 9, "`$0109`: `10 FE`, `DJNZ $` (t.dat:5)"},                // a body line, as expanded
      {10, 9, "macro `twice`, defined at prog.asm:6\n\n`$0107`: `3E 10`, `LD A,#` (t.dat:2)\n\n"
              "`$0109`: `10 FE`, `DJNZ $` (t.dat:5)"},
      {2, 18, "INCLUDE `defs.asm`"},
      {6, 2, "none"},  // a definition is not assembled
  };
  for (const PlaceCase& c : cases) {
    std::optional<HoverFact> hover = facts.hover("prog.asm", c.line, c.column);
    EXPECT_EQ(hover ? hover->text : "none", c.expected) << c.line << ":" << c.column;
  }
}

TEST(ProgramFacts, DefinitionsAndReferences) {
  const ProgramFacts facts = facts_of(program);
  // The definition, then every reference with the definition.
  const std::vector<std::tuple<std::uint32_t, std::uint32_t, std::string, std::string>> cases = {
      {4, 15, "prog.asm:1:0-5", "prog.asm:1:0-5 prog.asm:4:13-18 prog.asm:10:14-19"},  // an argument's, on the call line
      {3, 16, "defs.asm:1:0-6", "defs.asm:1:0-6 prog.asm:3:13-19"},                      // across the include
      {11, 14, "prog.asm:4:0-6", "prog.asm:4:0-6 prog.asm:5:11-17 prog.asm:11:11-22"},   // a local, written in full
      {8, 15, "prog.asm:8:0-4", "prog.asm:8:0-4 prog.asm:8:13-17"},                      // a macro's local label
      {10, 9, "prog.asm:6:14-19", "prog.asm:6:14-19 prog.asm:10:8-13"},                  // a macro
      {2, 20, "defs.asm:1:0-0", ""},                                                     // the included file
      {3, 9, "t.dat:2:0-0", ""},                                                         // a mnemonic: its entry
      {7, 9, "t.dat:2:0-0", ""},
      {3, 11, "none", ""},
  };
  for (const auto& [line, column, definition, references] : cases) {
    EXPECT_EQ(shown(facts.definition("prog.asm", line, column)), definition) << line << ":" << column;
    EXPECT_EQ(shown(facts.references("prog.asm", line, column, true)), references) << line << ":" << column;
  }
  EXPECT_EQ(shown(facts.references("prog.asm", 1, 2, false)), "prog.asm:4:13-18 prog.asm:10:14-19");
}

std::string shown(const RenameFact& rename) {
  if (!rename.error.empty()) return rename.error;
  std::string text;
  for (const RenameFact::Edit& edit : rename.edits) {
    if (!text.empty()) text += ' ';
    text += shown(edit.place);
    text += '=';
    text += edit.text;
  }
  return text;
}

TEST(ProgramFacts, RenameChangesEveryPlaceOrSaysWhyNot) {
  const ProgramFacts facts = facts_of(program);
  const std::vector<std::tuple<std::uint32_t, std::uint32_t, std::string, std::string>> cases = {
      // A global label, and its local label where that is written in full.
      {3, 2, "@BEGIN", "prog.asm:3:0-6=@BEGIN prog.asm:11:11-22=@BEGIN.LOOP"},
      // A local label, in the form each place is written in.
      {5, 13, "@.L2", "prog.asm:4:0-6=@.L2 prog.asm:5:11-17=@.L2 prog.asm:11:11-22=@START.L2"},
      {4, 2, "@START.L2", "prog.asm:4:0-6=@.L2 prog.asm:5:11-17=@.L2 prog.asm:11:11-22=@START.L2"},
      {10, 15, "@P", "prog.asm:1:0-5=@P prog.asm:4:13-18=@P prog.asm:10:14-19=@P"},
      {3, 2, "@START", ""},
      {4, 2, "@OTHER.L3", "`@OTHER.L3` is no local label of `@START`: write @.NAME"},
      {3, 2, "@.X", "`@.X` is no label name: write @ and up to 63 label characters"},
      {3, 2, "@A B", "`@A B` is no label name: write @ and up to 63 label characters"},
      {3, 2, "START", "`START` is no label name: write @ and up to 63 label characters"},
      {3, 2, "@END", "`@END` is defined already"},
      {8, 2, "@.x", "A label that an expansion makes is renamed in the macro's body"},
      {6, 15, "@P", "There is no label or name here"},
  };
  for (const auto& [line, column, name, expected] : cases) {
    EXPECT_EQ(shown(facts.rename("prog.asm", line, column, name)), expected) << line << ":" << column << " " << name;
  }
  EXPECT_EQ(shown(facts.rename_place("prog.asm", 5, 13)), "prog.asm:5:11-17");
}

std::string shown(const std::vector<SymbolFact>& symbols) {
  std::string text;
  for (const SymbolFact& symbol : symbols) {
    text += symbol.name;
    text += '@';
    text += std::to_string(symbol.place.line);
    if (!symbol.children.empty()) {
      text += '(';
      text += shown(symbol.children);
      text += ')';
    }
    text += ' ';
  }
  return text;
}

TEST(ProgramFacts, SymbolsHoldLocalLabelsBeneathTheirGlobalOne) {
  const ProgramFacts facts = facts_of(program);
  EXPECT_EQ(shown(facts.symbols("prog.asm")), "@PORT@1 @START@3(@START.LOOP@4 ) twice@6 @END@11 ");
  EXPECT_EQ(shown(facts.symbols("defs.asm")), "@COUNT@1 ");
}

TEST(ProgramFacts, CompletionOffersTheTablesNamesInScopeMacrosAndDirectives) {
  auto offered = [](const std::vector<CompletionFact>& items, const std::string& label) {
    for (const CompletionFact& item : items) {
      if (item.label == label) return item.detail;
    }
    return std::string("absent");
  };
  const ProgramFacts facts = facts_of(program);
  const std::vector<CompletionFact> at_five = facts.completion("prog.asm", 5);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"LD A,#", "2 bytes, t.dat:2"}, {"JP $", "3 bytes, t.dat:4"}, {"NOP", "1 byte, t.dat:1"},
      {"LD", "mnemonic"},             {"ORG", "directive"},       {"@COUNT", "EQU $0003"},
      {"@START", "label $0100"},      {"@.LOOP", "@START.LOOP, label $0102"},
      {"twice", "macro"},             {"INCLUDE", "directive"},     {"ENDM", "directive"},
      {"@twice.in.1", "absent"},  // an expansion's own
  };
  for (const auto& [label, detail] : cases) EXPECT_EQ(offered(at_five, label), detail) << label;
  // Before @START, its local labels are out of scope.
  EXPECT_EQ(offered(facts.completion("prog.asm", 2), "@.LOOP"), "absent");
  // The classic dialect has no directives of its own beyond the table's.
  EXPECT_EQ(offered(facts_of("NOP\n", {}).completion("prog.asm", 1), "EQU"), "absent");
}

TEST(ProgramFacts, TheLinesBeforeAnErrorStillAnswer) {
  const ProgramFacts facts = facts_of("@A:   NOP\n      JP @A\n      BAD\n@B:   NOP\n");
  const std::vector<PlaceCase> cases = {
      {1, 7, "`$0100`: `00`, `NOP` (t.dat:1)"},
      {2, 3, "`$0101`: `C3 ?? ??`, `JP $` (t.dat:4)"},  // the fix-ups never came
      {2, 10, "`@A` = `$0100` (256), label at prog.asm:1"},
      {3, 7, "none"},
      {4, 7, "none"},
  };
  for (const PlaceCase& c : cases) {
    std::optional<HoverFact> hover = facts.hover("prog.asm", c.line, c.column);
    EXPECT_EQ(hover ? hover->text : "none", c.expected) << c.line << ":" << c.column;
  }
  EXPECT_EQ(shown(facts.symbols("prog.asm")), "@A@1 ");
}

TEST(ProgramFacts, ConditionsReferToNamesAndABranchNotTakenDefinesNothing) {
  const ProgramFacts facts = facts_of(
      "@ON:    EQU 1\n"
      "        IFNDEF @ON\n"
      "        macro m\n"
      "        nop\n"
      "        endm\n"
      "        ELSE\n"
      "        macro m\n"
      "        ld a,1\n"
      "        endm\n"
      "        ENDIF\n"
      "        m\n");
  EXPECT_EQ(shown(facts.definition("prog.asm", 11, 8)), "prog.asm:7:14-15");
  EXPECT_EQ(shown(facts.references("prog.asm", 1, 0, true)), "prog.asm:1:0-3 prog.asm:2:15-18");
}

TEST(ProgramFacts, TheClassicDialectToo) {
  const ProgramFacts facts = facts_of("@A: NOP\nJP    @A\n@B:   LD A,5\n", {});
  EXPECT_EQ(shown(facts.references("prog.asm", 2, 7, true)), "prog.asm:1:0-2 prog.asm:2:6-8");
  std::optional<HoverFact> hover = facts.hover("prog.asm", 3, 7);
  EXPECT_EQ(hover ? hover->text : "none", "`$0104`: `3E 05`, `LD A,#` (t.dat:2)");
}

}  // namespace
}  // namespace tolvar
