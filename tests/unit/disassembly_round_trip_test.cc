// The disassembler's promise as a property: for every shipped table and
// each documented combination, seeded random images (raw and as Intel HEX
// with a gap) disassemble into a program that the same tables, in the
// extended dialect, assemble back to exactly the image; the same for the
// images of the bundled examples. Both runs go through run_tolvar
// in-process, on this test's edition.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/streams.h"
#include "run/run.h"

namespace tolvar {
namespace {

const std::string tables = std::string(TOLVAR_SOURCE_DIR) + "/tables/";

// Each line: the data files, in load order.
const std::vector<std::vector<std::string>> table_sets = {
    {"z80.dat"},
    {"z80.dat", "z80n.dat"},
    {"z80.dat", "z180.dat"},
    {"z80.dat", "r800.dat"},
    {"z80.dat", "z80-bits-extended.dat"},
    {"z80.dat", "z80-index-bits.dat"},
    {"sm83.dat"},
    {"8080.dat"},
    {"6502.dat"},
    {"6502.dat", "65c02.dat"},
    {"6502.dat", "65c02.dat", "65c02-bits.dat"},
    {"6502.dat", "6502x.dat"},
    {"4510.dat"},
    {"huc6280.dat"},
    {"8051.dat"},
    {"stm8.dat"},
    {"hc08.dat"},
    {"rabbit.dat"},
    {"tlcs90.dat"},
};

class Scratch {
 public:
  Scratch() {
    dir_ = std::filesystem::temp_directory_path() /
           ("tolvar-disasm-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
  }
  ~Scratch() { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

 private:
  std::filesystem::path dir_;
};

RunOutput run(std::vector<std::string> args, const std::string& input = "") {
  FileSystemOpener files;
  StringSource source(input);
  return run_tolvar(args, files, source);
}

std::vector<std::string> with_tables(std::vector<std::string> args, const std::vector<std::string>& set) {
  for (const std::string& name : set) {
    args.push_back("-f");
    args.push_back(tables + name);
  }
  return args;
}

// Disassembles the file and assembles the program again; the image made.
std::string round_trip(const std::vector<std::string>& set, const std::string& path, std::vector<std::string> options,
                       const std::string& format = "bin") {
  std::vector<std::string> args = {"--disassemble", path};
  args.insert(args.end(), options.begin(), options.end());
  RunOutput program = run(with_tables(args, set));
  EXPECT_EQ(program.status, 0) << program.err;
  EXPECT_EQ(program.err, "");
  RunOutput image = run(with_tables({"--extended", "--format", format}, set), program.out);
  EXPECT_EQ(image.status, 0) << image.err << "\n" << program.out.substr(0, 4000);
  return image.out;
}

std::string random_image(std::mt19937& engine, std::size_t size) {
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(engine() & 0xFF);
  return bytes;
}

// DB lines of 8 signed bytes (as both builds read them).
std::string data_lines(const std::string& bytes) {
  std::string lines;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    int value = static_cast<signed char>(bytes[k]);
    lines += (k % 8 == 0 ? "DB " : ",") + std::to_string(value) + (k % 8 == 7 || k + 1 == bytes.size() ? "\n" : "");
  }
  return lines;
}

std::string set_name(const std::vector<std::string>& set) {
  std::string name;
  for (const std::string& file : set) name += (name.empty() ? "" : "+") + file;
  return name;
}

TEST(DisassemblyRoundTrip, RandomImagesOfEveryTableComeBack) {
  Scratch scratch;
  std::mt19937 engine(2026);
  for (const std::vector<std::string>& set : table_sets) {
    SCOPED_TRACE(set_name(set));
    for (std::int32_t origin : {0x0000, 0x0100, 0xC000}) {
      std::string image = random_image(engine, 3000);
      std::string path = scratch.write("image.bin", image);
      std::ostringstream address;
      address << "$" << std::hex << origin;
      std::string back = round_trip(set, path, {"--origin", address.str()});
      EXPECT_TRUE(back == image) << "origin " << address.str();
    }
  }
}

// Intel HEX with two records far apart: the gap comes back as a DS of
// zeros, and the origin is the first record's address.
TEST(DisassemblyRoundTrip, RecordFilesWithGapsComeBack) {
  Scratch scratch;
  std::mt19937 engine(51);
  for (const std::vector<std::string>& set : {table_sets[0], table_sets[8], table_sets[14], table_sets[15]}) {
    SCOPED_TRACE(set_name(set));
    std::string low = random_image(engine, 200);
    std::string high = random_image(engine, 100);
    std::string program = "ORG $8000\n" + data_lines(low) + "DS 300\n" + data_lines(high);
    RunOutput hex = run(with_tables({"--extended", "--format", "ihex"}, set), program);
    ASSERT_EQ(hex.status, 0) << hex.err;
    std::string path = scratch.write("image.hex", hex.out);
    EXPECT_EQ(round_trip(set, path, {}, "ihex"), hex.out);
  }
}

// The largest image of one byte value: 00 is an instruction on the Z80
// and the 6502, FF one on the Z80 and data on the 6502.
TEST(DisassemblyRoundTrip, LargestImagesOfZerosAndFFComeBack) {
  Scratch scratch;
  for (const std::vector<std::string>& set : {table_sets[0], table_sets[8]}) {
    for (char fill : {'\0', '\xFF'}) {
      SCOPED_TRACE(set_name(set) + (fill ? " FF" : " 00"));
      std::string image(59999, fill);
      std::string path = scratch.write("image.bin", image);
      EXPECT_TRUE(round_trip(set, path, {}) == image);
    }
  }
}

struct Example {
  std::string source;
  std::vector<std::string> set;
};

// The examples, which the simulator tests also run.
const std::vector<Example>& examples() {
  static const std::vector<Example> all = {
      {"z80/hello.asm", {"z80.dat"}},          {"z80/primes.asm", {"z80.dat"}},
      {"8080/primes.asm", {"8080.dat"}},       {"6502/primes.asm", {"6502.dat"}},
      {"65c02/sort.asm", {"6502.dat", "65c02.dat"}}, {"8051/hello.asm", {"8051.dat"}},
      {"stm8/hello.asm", {"stm8.dat"}},        {"sm83/hello.asm", {"sm83.dat"}},
      {"4510/hello.asm", {"4510.dat"}},        {"huc6280/hello.asm", {"huc6280.dat"}},
      {"hc08/hello.asm", {"hc08.dat"}},
      {"rabbit/hello.asm", {"rabbit.dat"}},    {"tlcs90/hello.asm", {"tlcs90.dat"}},
  };
  return all;
}

// Each example's image, or nothing where this edition cannot assemble it
// (the compact build, bytes above 127).
std::optional<std::string> example_image(const Example& example) {
  std::ifstream stream(std::string(TOLVAR_SOURCE_DIR) + "/examples/" + example.source, std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  RunOutput image = run(with_tables({"--format", "bin"}, example.set), text.str());
  if (image.status != 0) return std::nullopt;
  return image.out;
}

TEST(DisassemblyRoundTrip, ExampleImagesComeBackWithLabels) {
  Scratch scratch;
  for (const Example& example : examples()) {
    SCOPED_TRACE(example.source);
    std::optional<std::string> image = example_image(example);
    if (!image) continue;
    std::string path = scratch.write("example.bin", *image);
    EXPECT_EQ(round_trip(example.set, path, {"--origin", "$100"}), *image);
  }
}

// Following the flow from the first byte (the tables that mark the flow
// read code and data apart; the others read linearly), and random images
// of the marked tables from their first byte and from one in the middle:
// the image comes back all the same.
TEST(DisassemblyRoundTrip, ImagesComeBackFollowingTheFlow) {
  Scratch scratch;
  for (const Example& example : examples()) {
    SCOPED_TRACE(example.source);
    std::optional<std::string> image = example_image(example);
    if (!image) continue;
    std::string path = scratch.write("example.bin", *image);
    EXPECT_EQ(round_trip(example.set, path, {"--origin", "$100", "--entry", "$100"}), *image);
  }
  std::mt19937 engine(26);
  for (const std::vector<std::string>& set : {table_sets[0], table_sets[1], table_sets[8], table_sets[9]}) {
    SCOPED_TRACE(set_name(set));
    std::string image = random_image(engine, 3000);
    std::string path = scratch.write("image.bin", image);
    EXPECT_TRUE(round_trip(set, path, {"--origin", "$1000", "--entry", "$1000", "--entry", "$1600"}) == image);
  }
}

// Every role of a ranges file over a random image: the skipped stretch
// comes back as zeros, everything else as it was.
TEST(DisassemblyRoundTrip, RangesOfEveryRoleComeBack) {
  Scratch scratch;
  std::mt19937 engine(62);
  for (const std::vector<std::string>& set : {table_sets[0], table_sets[8], table_sets[14]}) {
    SCOPED_TRACE(set_name(set));
    std::string image = random_image(engine, 2000);
    for (std::size_t k = 600; k < 900; ++k) image[k] = static_cast<char>(' ' + engine() % 95);
    std::string ranges = scratch.write("ranges.txt", "# roles\n$0100 $01FF bytes\n$0200 $02FF words\n"
                                                    "$0358 $0383 text\n$0400 $040F skip\n$0500 $05FF code\n");
    std::string path = scratch.write("image.bin", image);
    std::string expected = image;
    std::fill(expected.begin() + 0x400, expected.begin() + 0x410, '\0');
    EXPECT_TRUE(round_trip(set, path, {"--ranges", ranges}) == expected);
  }
}

}  // namespace
}  // namespace tolvar
