// Formatting a program: a table of programs of both dialects and their
// laid-out text; each is formatted once more to the same text, and the
// assembler gives the same image, report and status for the program as
// written and as formatted. The bundled example programs keep their images
// too, in every dialect they assemble in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/streams.h"
#include "editing/program_format.h"
#include "run/run.h"

namespace tolvar {
namespace {

const std::string table =
    "NOP|00\n"
    "LD A,#|3E #\n"
    "LD HL,$|21 $\n"
    "JP $|C3 $\n"
    "DJNZ $|10 ^\n";

RunOutput assemble(const std::string& dat, const FormatDialect& dialect, const std::string& program) {
  MemoryOpener files;
  files.files["t.dat"] = dat;
  std::vector<std::string> arguments = {"-f", "t.dat", "-C", std::string(dialect.comment_delimiter)};
  if (dialect.extended) arguments.push_back("--extended");
  StringSource input(program);
  return run_tolvar(arguments, files, input);
}

// The formatted text is `formatted`, formats to itself, and assembles as
// the program does.
void expect_format(const std::string& dat, const FormatDialect& dialect, const std::string& program,
                   const std::string& formatted) {
  std::string once = format_program(program, dialect);
  EXPECT_EQ(once, formatted);
  EXPECT_EQ(format_program(once, dialect), once) << "formatting again changes it";
  RunOutput before = assemble(dat, dialect, program);
  RunOutput after = assemble(dat, dialect, once);
  EXPECT_EQ(after.out, before.out);
  EXPECT_EQ(after.status, before.status) << after.err;
}

struct FormatCase {
  const char* name;
  FormatDialect dialect;
  std::string program;
  std::string formatted;
};

const FormatDialect classic{"//", false};
const FormatDialect extended{"//", true};

std::vector<FormatCase> format_cases() {
  const std::string line_of_79 = "LD HL,@" + std::string(33, 'N') + " //" + std::string(35, 'c');
  return {
      {"labels_instructions_comments", classic,
       "@START: LD A,5 // load\n  LD HL,@START\n@L:DJNZ @L\n   JP   @START   //  back  \n",
       "@START: LD A,5                  // load\n        LD HL,@START\n@L:     DJNZ @L\n"
       "        JP   @START             //  back  \n"},
      {"comment_lines_blank_lines_and_a_label_alone", classic,
       "// header\n   // indented\n@END:\n   \n@LAST:   // the end\nNOP",
       "// header\n        // indented\n@END:\n\n@LAST:                          // the end\n        NOP"},
      {"a_long_label_and_long_code", classic,
       "@VERYLONGNAME: NOP\n LD HL,@VERYLONGNAME @VERYLONG // c\n",
       "@VERYLONGNAME: NOP\n        LD HL,@VERYLONGNAME @VERYLONG // c\n"},
      {"carriage_returns_stay", classic, "NOP\r\n  NOP  \r\n", "        NOP\r\n        NOP\r\n"},
      // A tab is text in the classic dialect: it stays where it is.
      {"classic_tab_is_text", classic, "\tNOP\n@X: NOP\t// c\n", "        \tNOP\n@X:     NOP\t                // c\n"},
      // Aligned, the line would pass the 79 characters a classic line holds.
      {"classic_line_length_kept", classic, line_of_79 + "\n", line_of_79 + "\n"},
      {"semicolon_delimiter", {";", false}, "@A:LD A,5;five\n", "@A:     LD A,5                  ;five\n"},
      // Spaces could begin or end such a delimiter: nothing changes.
      {"delimiter_with_a_space", {"; ", false}, "  NOP ; c\n", "  NOP ; c\n"},
      {"extended_tabs_strings_and_locals", extended,
       "@MAIN:\tld a,';'\t; semi\n\tdb \"a;b  c\" ; str // too\n@.next:\tjp @.next\n",
       "@MAIN:  ld a,';'                ; semi\n        db \"a;b  c\"             ; str // too\n"
       "@.next: jp @.next\n"},
      {"extended_macros_and_conditions", extended,
       "  macro put ch\n ld a,\\ch\n  endm\n@P: equ 1\n  if @P\n put 5 ; call\n  else\n\tnop\n  endif\n",
       "        macro put ch\n        ld a,\\ch\n        endm\n@P:     equ 1\n        if @P\n"
       "        put 5                   ; call\n        else\n        nop\n        endif\n"},
      // The spaces at the end belong to the string that is not closed.
      {"unclosed_string_kept", extended, "  db \"ab  \n", "  db \"ab  \n"},
      {"label_without_colon_kept", classic, "  @X NOP\n", "  @X NOP\n"},
  };
}

TEST(ProgramFormat, LaysOutEachProgramAsExpected) {
  for (const FormatCase& c : format_cases()) {
    SCOPED_TRACE(c.name);
    expect_format(table, c.dialect, c.program, c.formatted);
  }
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(ProgramFormat, TheExampleProgramsKeepTheirImages) {
  const std::filesystem::path root = TOLVAR_SOURCE_DIR;
  int compared = 0;
  for (const auto& folder : std::filesystem::directory_iterator(root / "examples")) {
    std::string family = folder.path().filename().string();
    std::filesystem::path dat = root / "tables" / (family + ".dat");
    if (!std::filesystem::exists(dat)) dat = folder.path() / (family + ".dat");
    if (!std::filesystem::exists(dat)) continue;
    std::string table_text = read_file(dat);
    for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
      if (file.path().extension() != ".asm") continue;
      std::string program = read_file(file.path());
      for (const FormatDialect& dialect : {classic, extended}) {
        if (assemble(table_text, dialect, program).status != 0) continue;
        SCOPED_TRACE(file.path().string() + (dialect.extended ? " --extended" : ""));
        std::string formatted = format_program(program, dialect);
        EXPECT_EQ(format_program(formatted, dialect), formatted);
        RunOutput after = assemble(table_text, dialect, formatted);
        EXPECT_EQ(after.out, assemble(table_text, dialect, program).out);
        EXPECT_EQ(after.status, 0) << after.err;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 0) << "no example program assembled";
}

}  // namespace
}  // namespace tolvar
