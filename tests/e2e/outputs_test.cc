// Output files end to end: the options' messages, the image on standard
// output in every format, golden listings and symbol files of the
// examples (both builds), failed runs beside existing output files, files
// replaced whole (permissions, links, outputs that cannot be written,
// outputs refused on another output or an input), and runs interrupted
// while they write.
// Set TOLVAR_UPDATE_GOLDEN=1 to rewrite the golden files from the builds.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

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
  // A file name is never empty, however late it comes.
  const std::pair<const char*, const char*> empty[] = {
      {"-o", "output file name"},         {"--output", "output file name"}, {"--listing", "listing file name"},
      {"--symbols", "symbol file name"}, {"--source", "file name"},
  };
  n = 0;
  for (auto [option, value] : empty) {
    cases.push_back(on_stdout("empty_value_" + std::to_string(n++), {"-o", "x.bin", option, ""},
                              rejects_argument(std::string("Empty ") + value + " after " + option)));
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
  // "-o -" is standard output, also after another -o.
  cases.push_back(on_stdout("dash_is_standard_output", {"-o", "x.bin", "-o", "-", "--format", "c"},
                            {c_array_text("image", "[] = {\n  0xff\n};\n", "1", "0x0100"), "", 0},
                            std::nullopt, "HALT\n"));
  cases.push_back(on_stdout("dash_bin_on_a_pipe", {"-o", "-", "--format", "bin"}, {"\xFF", "", 0}, std::nullopt,
                            "HALT\n"));
  // Line ends, and the byte that ends a text file on some systems, go out
  // as they are: no stream translates them.
  cases.push_back(on_stdout("bin_keeps_line_end_bytes", {"--format", "bin"}, {"\n\r\x1A\r\n\n", "", 0},
                            std::nullopt, "DB 10\nDB 13\nDB 26\nDB 13\nDB 10\nDB 10\n"));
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

// What a path holds after a run: its contents (nothing when it does not
// exist) and what it is ("0644", "link to X", "none").
struct After {
  std::string path;
  std::optional<std::string> contents;
  std::string kind;
};

// A run beside existing files: its standard error and status, and every
// file it must leave (the working directory holds exactly `names`, so no
// new file stays behind).
struct FileCase {
  std::string name;
  std::vector<CaseFile> files;
  std::vector<std::string> args;
  std::string source;
  std::string err;
  int status;
  std::vector<After> after;
  std::vector<std::string> names;
};

// The permissions of a file made new: 0666 less the umask the runs inherit.
std::string new_file_kind() {
  mode_t mask = umask(0);
  umask(mask);
  char octal[8];
  std::snprintf(octal, sizeof octal, "%04o", 0666u & ~static_cast<unsigned>(mask));
  return octal;
}

const std::string new_image = "\nFF \n";
const char* const new_listing = "tolvar listing of <stdin>\n\n"
                                "line  addr  offs  bytes                    source\n"
                                "   1  0100  0000  FF                       @A: HALT\n\n"
                                "labels by name:\n  @A  $0100\n\nlabels by value:\n  @A  $0100\n";

std::vector<FileCase> replacement_cases() {
  const CaseFile dat{data_name, made_up_dat};
  const CaseFile old_image{"k.bin", "old image"};
  const CaseFile old_listing{"k.lst", "old listing"};
  const CaseFile old_symbols{"k.sym", "old symbols"};
  const std::string fresh = new_file_kind();
  const After image_kept{"k.bin", "old image", "0644"};
  const After listing_kept{"k.lst", "old listing", "0644"};
  const std::string no_dev_full = "Fatal error: Cannot write output file /dev/full\n";
  const std::string program = "@A: HALT\n";
  const std::string p_asm = "@A: HALT\n";
  return {
      // One output that cannot be written: none is replaced, and one line
      // names it, also when two outputs fail.
      {"symbols_on_dev_full",
       {dat, old_image, old_listing},
       {"-f", data_name, "-o", "k.bin", "--format", "hex", "--symbols", "/dev/full", "--listing", "k.lst"},
       program, no_dev_full, 1, {image_kept, listing_kept}, {"k.bin", "k.lst", data_name}},
      {"listing_on_dev_full",
       {dat, old_image, old_symbols},
       {"-f", data_name, "-o", "k.bin", "--symbols", "k.sym", "--listing", "/dev/full"},
       program, no_dev_full, 1, {image_kept, {"k.sym", "old symbols", "0644"}}, {"k.bin", "k.sym", data_name}},
      {"two_outputs_on_dev_full",
       {dat, old_image},
       {"-f", data_name, "-o", "k.bin", "--symbols", "/dev/full", "--listing", "/dev/full"},
       program, no_dev_full, 1, {image_kept}, {"k.bin", data_name}},
      {"listing_in_an_unwritable_directory",
       {dat, old_image},
       {"-f", data_name, "-o", "k.bin", "--listing", "/proc/k.lst"},
       program, "Fatal error: Cannot write output file /proc/k.lst\n", 1, {image_kept}, {"k.bin", data_name}},
      {"gnu_form_names_the_file",
       {dat, old_image},
       {"--gnu-errors", "-f", data_name, "-o", "k.bin", "--symbols", "/dev/full"},
       program, "/dev/full: error: Cannot write output file /dev/full\n", 1, {image_kept}, {"k.bin", data_name}},
      // Devices are written as they are, one device as two outputs too.
      {"dev_null_twice", {dat}, {"-f", data_name, "-o", "/dev/null", "--listing", "/dev/null"}, program, "", 0, {},
       {data_name}},
      // A replaced file keeps its permissions; a new one gets the usual.
      {"mode_kept",
       {dat, {"k.bin", "old image", false, "", 0600}},
       {"-f", data_name, "-o", "k.bin", "--listing", "new.lst"},
       program, "", 0, {{"k.bin", new_image, "0600"}, {"new.lst", new_listing, fresh}}, {"k.bin", "new.lst", data_name}},
      // A link stays a link: the file it points at is replaced, or made.
      {"through_a_link",
       {dat, old_image, {"link.bin", "", false, "k.bin"}},
       {"-f", data_name, "-o", "link.bin"},
       program, "", 0, {{"link.bin", new_image, "link to k.bin"}, {"k.bin", new_image, "0644"}},
       {"k.bin", "link.bin", data_name}},
      {"dangling_link_makes_its_file",
       {dat, {"a/d.bin", "", false, "../b/none.bin"}, {"b", "", true}},
       {"-f", data_name, "-o", "a/d.bin"},
       program, "", 0, {{"a/d.bin", new_image, "link to ../b/none.bin"}, {"b/none.bin", new_image, fresh}},
       {"a", "b", data_name}},
      {"dangling_link_into_no_directory",
       {dat, {"a/e.bin", "", false, "../nowhere/x.bin"}},
       {"-f", data_name, "-o", "a/e.bin"},
       program, "Fatal error: Cannot write output file a/e.bin\n", 1, {{"a/e.bin", std::nullopt, "link to ../nowhere/x.bin"}},
       {"a", data_name}},
      // Two outputs on one file, or an output on an input, are refused
      // before anything is written.
      {"two_outputs_one_path",
       {dat},
       {"-f", data_name, "-o", "s.out", "--listing", "s.out"},
       program, "Fatal error: The listing file s.out is also the image file s.out\n", 1, {}, {data_name}},
      {"two_outputs_one_file_through_a_link",
       {dat, old_image, {"link.bin", "", false, "k.bin"}},
       {"-f", data_name, "-o", "k.bin", "--symbols", "link.bin"},
       program, "Fatal error: The symbol file link.bin is also the image file k.bin\n", 1, {image_kept},
       {"k.bin", "link.bin", data_name}},
      {"two_new_outputs_through_a_dangling_link",
       {dat, {"a/d.bin", "", false, "../b/none.bin"}, {"b", "", true}},
       {"-f", data_name, "-o", "a/d.bin", "--listing", "b/none.bin"},
       program, "Fatal error: The listing file b/none.bin is also the image file a/d.bin\n", 1,
       {{"b/none.bin", std::nullopt, "none"}}, {"a", "b", data_name}},
      {"symbols_over_the_source",
       {dat, {"p.asm", p_asm}},
       {"-f", data_name, "--source", "p.asm", "--symbols", "p.asm", "--listing", "out.lst"},
       "", "Fatal error: The symbol file p.asm is also the source file p.asm\n", 1, {{"p.asm", p_asm, "0644"}},
       {"p.asm", data_name}},
      {"listing_over_the_source",
       {dat, {"p.asm", p_asm}},
       {"-f", data_name, "--source", "p.asm", "--listing", "p.asm"},
       "", "Fatal error: The listing file p.asm is also the source file p.asm\n", 1, {{"p.asm", p_asm, "0644"}},
       {"p.asm", data_name}},
      {"image_over_the_source",
       {dat, {"p.asm", p_asm}},
       {"-f", data_name, "--source", "p.asm", "-o", "p.asm"},
       "", "Fatal error: The image file p.asm is also the source file p.asm\n", 1, {{"p.asm", p_asm, "0644"}},
       {"p.asm", data_name}},
      {"image_over_the_data_file",
       {dat},
       {"-f", data_name, "-o", data_name},
       program, "Fatal error: The image file t.dat is also the data file t.dat\n", 1,
       {{data_name, made_up_dat, "0644"}}, {data_name}},
      {"symbols_over_an_included_file",
       {dat, {"inc.asm", "@B: HALT\n"}},
       {"--extended", "--no-gnu-errors", "-f", data_name, "--symbols", "inc.asm"},
       "INCLUDE \"inc.asm\"\n", "Fatal error: The symbol file inc.asm is also the included file inc.asm\n", 1,
       {{"inc.asm", "@B: HALT\n", "0644"}}, {"inc.asm", data_name}},
      {"image_over_standard_input",
       {dat},
       {"-f", data_name, "-o", "../capture/stdin"},
       program, "Fatal error: The image file ../capture/stdin is also standard input\n", 1, {}, {data_name}},
      // A failed run writes only its listing, and not over an input either.
      {"failed_run_listing_over_the_source",
       {dat, {"p.asm", "LOAD @MISSING\n"}},
       {"-f", data_name, "--source", "p.asm", "-o", "k.bin", "--listing", "p.asm"},
       "",
       "Line: |@MISSING|\nFatal error: No match for label\n"
       "Fatal error: The listing file p.asm is also the source file p.asm\n",
       1, {{"p.asm", "LOAD @MISSING\n", "0644"}}, {"p.asm", data_name}},
  };
}

class OutputReplacement : public ::testing::TestWithParam<FileCase> {};
TEST_P(OutputReplacement, BothBuilds) {
  const FileCase& c = GetParam();
  std::vector<std::string> collect;
  for (const After& after : c.after) collect.push_back(after.path);
  for (const char* executable : {full_binary(), compact_binary()}) {
    SCOPED_TRACE(executable);
    ProcessResult result = run_with_files(executable, c.args, c.files, c.source, collect);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
    for (std::size_t k = 0; k < c.after.size(); ++k) {
      EXPECT_EQ(result.collected[k], c.after[k].contents) << c.after[k].path;
      EXPECT_EQ(result.collected_kinds[k], c.after[k].kind) << c.after[k].path;
    }
    std::vector<std::string> names = c.names;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(result.names_after, names);
  }
}
void PrintTo(const FileCase& c, std::ostream* stream) { *stream << c.name; }
INSTANTIATE_TEST_SUITE_P(Cases, OutputReplacement, ::testing::ValuesIn(replacement_cases()),
                         [](const auto& info) { return info.param.name; });

// A run whose listing goes to a FIFO that is opened but never read: the
// image and the symbol file are complete in their new files and the run
// waits on the full FIFO, where the test interrupts it.
class WaitingRun {
 public:
  WaitingRun(const char* executable) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvar-signal-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    std::string source;
    for (int k = 0; k < 4000; ++k) source += "@L" + std::to_string(k) + ": HALT\n";
    std::ofstream(dir_ / data_name) << made_up_dat;
    std::ofstream(dir_ / "p.asm") << source;
    std::ofstream(dir_ / "k.bin") << "old image";
    if (mkfifo((dir_ / "fifo").c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    reader_ = open((dir_ / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    pid_ = fork();
    if (pid_ == 0) {
      signal(SIGPIPE, SIG_IGN);  // as the e2e runner leaves it
      int null = open("/dev/null", O_RDWR);
      if (chdir(dir_.c_str()) != 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(126);
      execl(executable, executable, "-f", data_name, "--source", "p.asm", "-o", "k.bin", "--symbols", "k.sym",
            "--listing", "fifo", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~WaitingRun() {
    if (reader_ >= 0) close(reader_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  WaitingRun(const WaitingRun&) = delete;
  WaitingRun& operator=(const WaitingRun&) = delete;

  // True once the listing has begun to arrive in the FIFO (within 10 s).
  bool listing_arrives() const {
    for (int waited = 0; waited < 10000; ++waited) {
      int held = 0;
      if (ioctl(reader_, FIONREAD, &held) == 0 && held > 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  }
  void signal_run(int number) const { kill(pid_, number); }
  void stop_reading() {
    close(reader_);
    reader_ = -1;
  }
  int wait_status() const {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }
  std::string image() const { return source_file_at(dir_ / "k.bin"); }

 private:
  static std::string source_file_at(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
  }
  std::filesystem::path dir_;
  int reader_ = -1;
  pid_t pid_ = -1;
};

const std::vector<std::string> names_before = {"fifo", "k.bin", "p.asm", data_name};

// SIGINT, SIGTERM or SIGHUP while the outputs are written: the new files
// are removed, the old image stays, and the run ends by the signal.
TEST(InterruptedRun, SignalRemovesTheNewFiles) {
  for (const char* executable : {full_binary(), compact_binary()}) {
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(executable) + " signal " + std::to_string(number));
      WaitingRun run(executable);
      ASSERT_TRUE(run.listing_arrives());
      std::vector<std::string> during = run.names();
      EXPECT_EQ(std::count_if(during.begin(), during.end(), [](const std::string& n) { return n.starts_with(".tolvar-"); }),
                2);
      run.signal_run(number);
      int status = run.wait_status();
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << status;
      EXPECT_EQ(run.names(), names_before);
      EXPECT_EQ(run.image(), "old image");
    }
  }
}

// A reader that goes away (a broken pipe) fails the run the same way.
TEST(InterruptedRun, BrokenPipeRemovesTheNewFiles) {
  for (const char* executable : {full_binary(), compact_binary()}) {
    SCOPED_TRACE(executable);
    WaitingRun run(executable);
    ASSERT_TRUE(run.listing_arrives());
    run.stop_reading();
    int status = run.wait_status();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(run.names(), names_before);
    EXPECT_EQ(run.image(), "old image");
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

// An existing listing or symbol file longer than the new one is replaced
// whole; the listing's labels are sorted by name, and by value with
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

// A whole run's listing writes most rows straight from the line records;
// a failed run's listing writes every row the plain way. On generated
// programs (labels, code of one to three bytes, blank and commented lines,
// tabs, ORG, line numbers past 9, 99 and 999) the rows agree.
TEST(OutputFiles, ListingQuickRowsAgreeWithThePlainOnes) {
  const char* lines[] = {"@L{}:", "@L{}: NOP", " LOAD 300", "\tLOAD 5\t// five", " DB 7", " DW 1234", "",
                         "// a comment", " HALT    ", "@L{}:\tHALT", " ORG $2{}0", "   "};
  std::mt19937 random(26);
  for (int round = 0; round < 3; ++round) {
    std::string program;
    for (int k = 0; k < 1500; ++k) {
      std::string line = lines[random() % std::size(lines)];
      if (std::size_t hole = line.find("{}"); hole != std::string::npos) {
        line = line.substr(0, hole) + std::to_string(line.starts_with("@L") ? k : k % 10) + line.substr(hole + 2);
      }
      program += line + '\n';
    }
    for (const char* executable : {full_binary(), compact_binary()}) {
      SCOPED_TRACE(std::string(executable) + " round " + std::to_string(round));
      ProcessResult good = run_with_files(executable, {"--extended", "-f", data_name, "--listing", "p.lst"},
                                          {{data_name, made_up_dat}}, program, {"p.lst"});
      ProcessResult failed = run_with_files(executable, {"--extended", "-f", data_name, "--listing", "p.lst"},
                                            {{data_name, made_up_dat}}, program + " BOGUS\n", {"p.lst"});
      ASSERT_EQ(good.status, 0) << good.err;
      ASSERT_NE(failed.status, 0);
      ASSERT_TRUE(good.collected[0].has_value() && failed.collected[0].has_value());
      // The rows and the empty line after them, before the labels or the
      // report.
      std::string rows = good.collected[0]->substr(0, good.collected[0]->find("\nlabels by name:\n") + 1);
      EXPECT_EQ(failed.collected[0]->substr(0, rows.size()), rows);
    }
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
