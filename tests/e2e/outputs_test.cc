// Output files end to end: the options' messages, the image on standard
// output in every format, golden listings and symbol files of the
// examples (both builds), and failed runs beside existing output files.
// Set TOLVAR_UPDATE_GOLDEN=1 to rewrite the golden files from the builds.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

std::string source_file(const std::string& relative) {
  std::ifstream stream(std::string(TOLVAR_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return bytes.str();
}

const std::string golden_dir = std::string(TOLVAR_SOURCE_DIR) + "/tests/e2e/golden/";

void check_golden(const std::string& name, const std::optional<std::string>& actual) {
  ASSERT_TRUE(actual.has_value()) << name << " was not written";
  if (std::getenv("TOLVAR_UPDATE_GOLDEN")) {
    std::ofstream(golden_dir + name, std::ios::binary) << *actual;
    return;
  }
  std::string expected = source_file("tests/e2e/golden/" + name);
  EXPECT_FALSE(expected.empty()) << "no golden file " << name;
  EXPECT_EQ(expected, *actual) << "golden file " << name << " differs";
}

const char* const program = "@TOP:   LOAD 300        // the word form\n"
                            "@LOOP:  LOAD 5\n"
                            "        BACK @LOOP\n"
                            "        JUMP @TOP\n"
                            "        PAD 4, NOP\n"
                            "@END:   HALT\n";

E2ECase on_stdout(std::string name, std::vector<std::string> args, Expected expected,
                  std::optional<Expected> compact = std::nullopt, std::string source = program) {
  args.insert(args.begin(), {"-f", data_name});
  return with_files(std::move(name), {{data_name, made_up_dat}}, std::move(args), std::move(source),
                    std::move(expected), std::move(compact));
}

std::vector<E2ECase> option_cases() {
  std::vector<E2ECase> cases;
  const std::pair<const char*, const char*> missing[] = {
      {"-o", "output file name"},      {"--output", "output file name"},   {"--format", "format name"},
      {"--word-bytes", "word width"},  {"--listing", "listing file name"}, {"--symbols", "symbol file name"},
      {"--symbol-format", "format name"},
  };
  int n = 0;
  for (auto [option, value] : missing) {
    cases.push_back(on_stdout("missing_value_" + std::to_string(n++), {option},
                              rejects_argument(std::string("Missing ") + value + " after " + option)));
  }
  cases.push_back(on_stdout("unknown_format", {"--format", "elf"}, rejects_argument("Unknown output format: elf")));
  cases.push_back(
      on_stdout("unknown_symbol_format", {"--symbol-format", "x"}, rejects_argument("Unknown symbol format: x")));
  cases.push_back(
      on_stdout("word_bytes_three", {"--word-bytes", "3"}, rejects_argument("--word-bytes takes 1 or 2, not 3")));
  cases.push_back(on_stdout("word_bytes_for_hex", {"--word-bytes", "2"},
                            fails("--word-bytes 2 applies to the memh, mif and logisim formats, not to hex")));
  return cases;
}

// The C output of an array NAME: its declaration from the brackets on,
// then the length and the origin, under the include guard.
std::string c_array_text(const std::string& name, const std::string& array, const std::string& length,
                         const std::string& origin) {
  return "#ifndef TOLVAR_C_ARRAY_" + name + "\n#define TOLVAR_C_ARRAY_" + name + "\nstatic const unsigned char " +
         name + array + "static const unsigned int " + name + "_len = " + length + ";\nstatic const unsigned long " +
         name + "_origin = " + origin + ";\n#endif\n";
}

std::vector<E2ECase> format_cases() {
  std::vector<E2ECase> cases;
  cases.push_back(on_stdout("hex_by_name", {"--format", "hex"}, prints("2C 2C 01 1C 05 4E FC 3F F6 FF 00 00 FF")));
  cases.push_back(on_stdout("bin_on_a_pipe", {"--format", "bin"},
                            {std::string("\x2C\x2C\x01\x1C\x05\x4E\xFC\x3F\xF6\xFF\x00\x00\xFF", 13), "", 0}));
  cases.push_back(on_stdout("ihex", {"--format", "ihex"}, {":0D0100002C2C011C054EFC3FF6FF0000FFFB\n:00000001FF\n", "", 0}));
  cases.push_back(on_stdout("srec_big_endian", {"-b", "--format", "srec"},
                            {"S0090000746F6C7661725E\nS11001002C012C1C054EFC3FFFF6000"
                             "0FFF7\nS5030001FB\nS9030100FB\n",
                             "", 0}));
  cases.push_back(on_stdout("memh_words", {"--format", "memh", "--word-bytes", "2"},
                            {"// tolvar image: 13 bytes at $0100\n@00000080\n2C2C\n1C01\n4E05\n3FFC\nFFF6\n0000\n00FF\n",
                             "", 0}));
  cases.push_back(on_stdout("logisim", {"--format", "logisim"},
                            {"v2.0 raw\n\n256*0 2c 2c 1 1c 5 4e fc 3f f6 ff 0 0 ff\n", "", 0}));
  cases.push_back(on_stdout("c_array", {"--format", "c"},
                            {c_array_text("image",
                                          "[] = {\n  0x2c, 0x2c, 0x01, 0x1c, 0x05, 0x4e, 0xfc, 0x3f, 0xf6, "
                                          "0xff, 0x00, 0x00,\n  0xff\n};\n",
                                          "13", "0x0100"),
                             "", 0}));
  cases.push_back(on_stdout("c_array_empty", {"--format", "c"},
                            {c_array_text("image", "[1] = {0};  /* the image is empty */\n", "0", "0x0100"), "", 0},
                            std::nullopt, "// nothing\n"));
  cases.push_back(on_stdout("mif_empty", {"--format", "mif"},
                            {"-- tolvar image: 0 bytes at $0100\nWIDTH=8;\nDEPTH=256;\nADDRESS_RADIX=HEX;\n"
                             "DATA_RADIX=HEX;\nCONTENT BEGIN\nEND;\n",
                             "", 0},
                            std::nullopt, "// nothing\n"));
  // The compact build's addresses are 16 bits: ORG -16 is $FFF0.
  cases.push_back(on_stdout("negative_origin", {"--format", "ihex"},
                            fails("Image addresses -$0010 to -$0010 do not fit the ihex format (0 to $FFFFFFFF)"),
                            Expected{":01FFF000FF11\n:00000001FF\n", "", 0}, "ORG -16\nHALT\n"));
  cases.push_back(on_stdout("odd_origin_for_words", {"--format", "mif", "--word-bytes", "2"},
                            fails("Origin $0101 is not the address of a 16-bit word (mif with --word-bytes 2)"),
                            std::nullopt, "ORG $101\nHALT\n"));
  cases.push_back(on_stdout("compact_image_past_64k", {"--format", "srec"},
                            {"S0090000746F6C7661725E\nS20700FFFFFF1C13CC\nS5030001FB\nS80400FFFFFD\n",
                             "", 0},
                            fails("Image addresses $FFFF to $00010001 do not fit the srec format (0 to $FFFF)"),
                            "ORG $FFFF\nHALT\nLOAD 19\n"));
  return cases;
}

class OutputOptions : public ::testing::TestWithParam<E2ECase> {};
TEST_P(OutputOptions, BothBuilds) { check_case_on_both(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Cases, OutputOptions, ::testing::ValuesIn(joined({option_cases(), format_cases()})),
                         CaseName());

ProcessResult run_with_files(const char* executable, std::vector<std::string> args, std::vector<CaseFile> files,
                             std::string source, std::vector<std::string> collect) {
  Invocation invocation;
  invocation.executable = executable;
  invocation.args = std::move(args);
  invocation.files = std::move(files);
  invocation.stdin_bytes = std::move(source);
  invocation.collect = std::move(collect);
  return run_process(invocation);
}

struct Example {
  const char* name;
  const char* dat;  // relative to the source tree
  const char* source;
};

// The examples' listings and symbol files, as the golden files hold them.
TEST(OutputFiles, GoldenListingsAndSymbolFiles) {
  const Example examples[] = {
      {"made-up", "examples/made-up/made-up.dat", "examples/made-up/hello.asm"},
      {"z80", "tables/z80.dat", "examples/z80/hello.asm"},
      {"6502", "tables/6502.dat", "examples/6502/hello.asm"},
  };
  for (const Example& example : examples) {
    for (const char* build : {"full", "compact"}) {
      const char* executable = std::string(build) == "full" ? full_binary() : compact_binary();
      for (const char* format : {"plain", "vice", "sym", "mlb"}) {
        SCOPED_TRACE(std::string(example.name) + " " + build + " " + format);
        ProcessResult result = run_with_files(
            executable,
            {"-f", std::string(TOLVAR_SOURCE_DIR) + "/" + example.dat, "--source", "hello.asm", "-o", "hello.bin",
             "--listing", "hello.lst", "--symbols", "hello.sym", "--symbol-format", format},
            {{"hello.asm", source_file(example.source)}}, "", {"hello.lst", "hello.sym", "hello.bin"});
        std::string stem = std::string(example.name) + "." + build;
        if (result.status != 0) {
          // A failed run writes its listing and nothing else.
          EXPECT_EQ(result.collected[1], std::nullopt);
          EXPECT_EQ(result.collected[2], std::nullopt);
          check_golden(stem + ".failed.lst", result.collected[0]);
          break;
        }
        EXPECT_EQ(result.out, "");
        if (std::string(format) == "plain") check_golden(stem + ".lst", result.collected[0]);
        check_golden(stem + "." + format, result.collected[1]);
      }
    }
  }
}

// A failed run leaves the image and symbol files as they were, writes the
// listing of the failure, and leaves no file behind.
TEST(OutputFiles, FailedRunKeepsExistingFiles) {
  const char* source = "@A:  LOAD 5\n     JUMP @B\n     LOAD @MISSING\n@B:  HALT\n";
  for (const char* executable : {full_binary(), compact_binary()}) {
    ProcessResult result = run_with_files(
        executable, {"-f", data_name, "-o", "p.bin", "--listing", "p.lst", "--symbols", "p.sym"},
        {{data_name, made_up_dat}, {"p.bin", "old image"}, {"p.sym", "old symbols"}, {"p.lst", "old listing"}},
        source, {"p.bin", "p.sym", "p.lst"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Line: |@MISSING|\nFatal error: No match for label\n");
    EXPECT_EQ(result.collected[0], "old image");
    EXPECT_EQ(result.collected[1], "old symbols");
    EXPECT_EQ(result.collected[2],
              "tolvar listing of <stdin>\n\n"
              "line  addr  offs  bytes                    source\n"
              "   1  0100  0000  1C 05                    @A:  LOAD 5\n"
              "   2  0102  0002  3F ?? ??                      JUMP @B\n\n"
              "<stdin>:3:11: error: No match for label\n"
              "     LOAD @MISSING\n"
              "          ^~~~~~~~\n\n"
              "The run failed: no image and no symbol file were written.\n");
    EXPECT_EQ(result.names_after, (std::vector<std::string>{"p.bin", "p.lst", "p.sym", data_name}));
  }
}

// The C array is named after the output file, made a C identifier that is
// no keyword.
TEST(OutputFiles, CArrayNameIsAnIdentifier) {
  const std::pair<const char*, const char*> names[] = {
      {"int.c", "int_"},     {"dir.x/main.h", "main_"}, {"_Bool.c", "_Bool_"}, {"typeof.c", "typeof_"},
      {"3d-view.c", "_3d_view"}, {"ints.c", "ints"},   {"a.b.c", "a_b"},
  };
  for (const char* executable : {full_binary(), compact_binary()}) {
    for (auto [path, name] : names) {
      SCOPED_TRACE(std::string(executable) + " " + path);
      ProcessResult result =
          run_with_files(executable, {"-f", data_name, "--format", "c", "-o", path},
                         {{data_name, made_up_dat}, {"dir.x", "", true}}, "HALT\n", {path});
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.collected[0], c_array_text(name, "[] = {\n  0xff\n};\n", "1", "0x0100"));
    }
  }
}

// A file that cannot be written ends the run naming it, leaves nothing
// behind and writes nothing on standard output.
TEST(OutputFiles, UnwritableFileIsAFatalError) {
  for (const char* executable : {full_binary(), compact_binary()}) {
    ProcessResult result =
        run_with_files(executable, {"-f", data_name, "-o", "sub"}, {{data_name, made_up_dat}, {"sub", "", true}},
                       "HALT\n", {});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Fatal error: Cannot write output file sub\n");
    EXPECT_EQ(result.names_after, (std::vector<std::string>{"sub", data_name}));
    result = run_with_files(executable, {"-f", data_name, "--gnu-errors", "-o", "no/such/dir/p.bin"},
                            {{data_name, made_up_dat}}, "HALT\n", {});
    EXPECT_EQ(result.err, "no/such/dir/p.bin: error: Cannot write output file no/such/dir/p.bin\n");
  }
}

// Each output file is written in full when the run succeeds, and the image
// goes there instead of standard output.
TEST(OutputFiles, SuccessfulRunReplacesFiles) {
  for (const char* executable : {full_binary(), compact_binary()}) {
    ProcessResult result = run_with_files(executable, {"-f", data_name, "--output", "p.hex", "--symbols", "p.sym"},
                                          {{data_name, made_up_dat}, {"p.hex", "old"}}, "@A: HALT\n",
                                          {"p.hex", "p.sym"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.collected[0], "\nFF \n");
    EXPECT_EQ(result.collected[1], "@A $0100\n");
  }
}

// An existing listing or symbol file is rewritten in place and cut to the
// new length; the listing's labels are sorted by name, and by value with
// ties by name; the byte that BUILD 1 leaves out of the image shows "--".
TEST(OutputFiles, ListingAndSymbolsRewriteLongerOnes) {
  const char* source = "@Z: HALT\n@Y:\n@X: HALT\n BUILD 1\n@W:\n";
  for (const char* executable : {full_binary(), compact_binary()}) {
    ProcessResult result = run_with_files(
        executable, {"-f", data_name, "--listing", "p.lst", "--symbols", "p.sym"},
        {{data_name, made_up_dat}, {"p.lst", std::string(5000, 'x')}, {"p.sym", std::string(70000, 'y')}}, source,
        {"p.lst", "p.sym"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.collected[1], "@Z $0100\n@Y $0101\n@X $0101\n@W $0101\n");
    EXPECT_EQ(result.collected[0],
              "tolvar listing of <stdin>\n\n"
              "line  addr  offs  bytes                    source\n"
              "   1  0100  0000  FF                       @Z: HALT\n"
              "   2  0101  0001                           @Y:\n"
              "   3  0101  0001  --                       @X: HALT\n"
              "   4  0102  0002  position $0001            BUILD 1\n"
              "   5  0101  0001                           @W:\n\n"
              "labels by name:\n  @W  $0101\n  @X  $0101\n  @Y  $0101\n  @Z  $0100\n\n"
              "labels by value:\n  @Z  $0100\n  @W  $0101\n  @X  $0101\n  @Y  $0101\n");
  }
}

// The listing's bytes column shows what the final image holds: "--" for
// a byte that a BUILD back left out of it (and the byte a later line put
// in its place); the source column expands tabs to stops of 8 columns from
// the line's start, a UTF-8 character taking one, as in the label sections
// (the extended dialect, whose lines may hold tabs).
TEST(OutputFiles, ListingShowsTheImageAndExpandsTabs) {
  const char* source = "@A:\tLOAD 300\n\tHALT\t// end\n BUILD 1\n@\xC3\x89:\tNOP\n";
  const std::string listing =
      "tolvar listing of <stdin>\n\n"
      "line  addr  offs  bytes                    source\n"
      "   1  0100  0000  2C 00 --                 @A:     LOAD 300\n"
      "   2  0103  0003  --                               HALT    // end\n"
      "   3  0104  0004  position $0001            BUILD 1\n"
      "   4  0101  0001  00                       @\xC3\x89:     NOP\n\n"
      "labels by name:\n  @A  $0100\n  @\xC3\x89  $0101\n\n"
      "labels by value:\n  @A  $0100\n  @\xC3\x89  $0101\n";
  for (const char* executable : {full_binary(), compact_binary()}) {
    SCOPED_TRACE(executable);
    ProcessResult result =
        run_with_files(executable, {"--extended", "-f", data_name, "--listing", "p.lst"}, {{data_name, made_up_dat}},
                       source, {"p.lst"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "\n2C 00 \n");
    EXPECT_EQ(result.collected[0], listing);
  }
}

// Plain names are written as they are, UTF-8 included, but for control
// characters; Mesen keeps one label an address, so mlb leaves out every
// label but the first at one, with a note.
TEST(OutputFiles, SymbolFileNamesAsTheFormatHoldsThem) {
  struct Case {
    const char* format;
    const char* source;
    const char* symbols;
    const char* err;
  };
  const Case cases[] = {
      {"plain", "@\xC3\x84: HALT\n@A\x7F" "B: HALT\n", "@\xC3\x84 $0100\n@A_x7FB $0101\n", ""},
      {"mlb", "@A:\n@B: HALT\n@C:\n@D: HALT\n", "R:0100:A\nR:0101:C\n",
       "tolvar: note: label @B is left out of the mlb symbols: the format keeps one label an address, and $0100 has "
       "@A\ntolvar: note: label @D is left out of the mlb symbols: the format keeps one label an address, and $0101 "
       "has @C\n"},
      {"vice", "@A:\n@B: HALT\n", "al C:0100 .A\nal C:0100 .B\n", ""},
  };
  for (const char* executable : {full_binary(), compact_binary()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(executable) + " " + c.format);
      ProcessResult result =
          run_with_files(executable, {"-f", data_name, "-o", "p.hex", "--symbols", "p.sym", "--symbol-format", c.format},
                         {{data_name, made_up_dat}}, c.source, {"p.sym"});
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.err, c.err);
      EXPECT_EQ(result.collected[0], c.symbols);
    }
  }
}

// Names that share their first eight bytes are sorted by the whole name, in
// both label sections.
TEST(OutputFiles, ListingSortsLongNamesWhole) {
  const char* source = "@LONGNAME_B: HALT\n@LONGNAME_A2:\n@LONGNAME_A1: HALT\n@LONG: HALT\n";
  for (const char* executable : {full_binary(), compact_binary()}) {
    ProcessResult result =
        run_with_files(executable, {"-f", data_name, "--listing", "p.lst"}, {{data_name, made_up_dat}}, source, {"p.lst"});
    ASSERT_TRUE(result.collected[0].has_value());
    const std::string& listing = *result.collected[0];
    EXPECT_NE(listing.find("labels by name:\n  @LONG         $0102\n  @LONGNAME_A1  $0101\n  @LONGNAME_A2  $0101\n"
                           "  @LONGNAME_B   $0100\n"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("labels by value:\n  @LONGNAME_B   $0100\n  @LONGNAME_A1  $0101\n  @LONGNAME_A2  $0101\n"
                           "  @LONG         $0102\n"),
              std::string::npos)
        << listing;
  }
}

// Labels that BUILD leaves out of address order are sorted by value, ties in
// the order of definition; labels already in order are written as they are.
TEST(OutputFiles, SymbolFileSortsLabelsByValue) {
  struct Case {
    const char* source;
    const char* symbols;
  };
  const Case cases[] = {
      {"@A: HALT\n BUILD 10\n@B: HALT\n BUILD 2\n@C: HALT\n@E:\n@D:\n",
       "@A $0100\n@C $0102\n@E $0103\n@D $0103\n@B $010A\n"},
      {"@Z: HALT\n@Y:\n@X: HALT\n", "@Z $0100\n@Y $0101\n@X $0101\n"},
  };
  for (const char* executable : {full_binary(), compact_binary()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.source);
      ProcessResult result = run_with_files(executable, {"-f", data_name, "-o", "p.hex", "--symbols", "p.sym"},
                                            {{data_name, made_up_dat}}, c.source, {"p.sym"});
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.collected[0], c.symbols);
    }
  }
}

// A label whose address a format cannot hold is left out with a note, and
// so is a name that, escaped, would be another label's name; the others
// are written. The compact build's addresses are 16 bits: none is out of
// range there.
TEST(OutputFiles, SymbolFileLeavesOutWhatItCannotHold) {
  const char* source = "@A.B: HALT\n@A_x2EB: HALT\n ORG -16\n@FAR: HALT\n";
  const std::string clash =
      "tolvar: note: label @A.B is left out of the vice symbols: written as A_x2EB it would be another label's name\n";
  struct Case {
    const char* executable;
    std::string symbols;
    std::string err;
  };
  const Case cases[] = {
      {full_binary(), "al C:0101 .A_x2EB\n",
       "tolvar: note: label @FAR (-$000E) is left out of the vice symbols: the format holds addresses $0000 to $FFFF\n" +
           clash},
      {compact_binary(), "al C:0101 .A_x2EB\nal C:FFF2 .FAR\n", clash},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.executable);
    ProcessResult result =
        run_with_files(c.executable, {"-f", data_name, "-o", "p.hex", "--symbols", "p.sym", "--symbol-format", "vice"},
                       {{data_name, made_up_dat}}, source, {"p.sym"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.collected[0], c.symbols);
  }
}

}  // namespace
}  // namespace tolvar::e2e
