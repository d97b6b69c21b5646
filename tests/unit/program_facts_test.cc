// The language server's facts of a program, from whole runs in-process:
// what a hover, a definition, references, a rename, the symbols and the
// completion answer at places of a program with global and local labels,
// EQU names, a macro and an INCLUDE, and of one that fails half-way.
#include <string>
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
  for (const FactPlace& place : places) text += (text.empty() ? "" : " ") + shown(place);
  return text;
}

TEST(ProgramFacts, Dump) {
  ProgramFacts facts = facts_of(program);
  for (std::uint32_t line = 1; line <= 11; ++line) {
    for (std::uint32_t column = 0; column < 24; column += 3) {
      auto hover = facts.hover("prog.asm", line, column);
      std::printf("%u:%u hover %s | def %s | refs %s\n", line, column, hover ? hover->text.c_str() : "none",
                  shown(facts.definition("prog.asm", line, column)).c_str(),
                  shown(facts.references("prog.asm", line, column, true)).c_str());
    }
  }
}

}  // namespace
}  // namespace tolvar
