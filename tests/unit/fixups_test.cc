// Resolving fix-ups after the pass: the field kinds with their byte order
// and range check, quiet mode's fallback, and the order of resolution.
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/core_fixture.h"

namespace tolvar::test {
namespace {

// What a field receives, or how the resolution ends the run.
struct Resolved {
  std::vector<int> bytes = {};
  std::optional<Failure> failure = std::nullopt;
  bool operator==(const Resolved&) const = default;
};

void PrintTo(const Resolved& r, std::ostream* os) {
  if (r.failure)
    PrintTo(*r.failure, os);
  else
    *os << ::testing::PrintToString(r.bytes);
}

Resolved fails(std::string message, std::string out, std::string err) { return {{}, Failure{message, out, err}}; }
Resolved short_jump(std::string distance_line) { return fails("Short jump > 128 bytes", "", distance_line); }

struct FixupCase {
  const char* name;
  std::vector<std::pair<std::string, std::int32_t>> labels;  // in definition order
  const char* operand;
  std::int32_t position;
  FixupKind kind;
  Resolved full;
  std::optional<Resolved> compact = std::nullopt;
  bool big_endian = false;
  bool quiet = false;
  bool debug_piped = false;
};
// A case prints as its name, in the test's name and in its failures.
void PrintTo(const FixupCase& test_case, std::ostream* stream) { *stream << test_case.name; }

const FixupCase fixup_cases[] = {
    {"RelByteBackwards", {{"@L", 0x100}}, "@L", 0x10, FIXUP_REL_BYTE, {{0xEF}}},
    {"RelBytePlus127", {{"@L", 0x180}}, "@L", 0, FIXUP_REL_BYTE, {{0x7F}}},
    {"RelByteMinus127", {{"@L", 0x82}}, "@L", 0, FIXUP_REL_BYTE, {{0x81}}},
    {"RelBytePlus128", {{"@L", 0x181}}, "@L", 0, FIXUP_REL_BYTE, short_jump("|@L| 128 bytes\n")},
    {"RelByteMinus128", {{"@L", 0x81}}, "@L", 0, FIXUP_REL_BYTE, short_jump("|@L| -128 bytes\n")},
    {"RelByteFar", {{"@FAR", 0x1C9}}, "@FAR", 0, FIXUP_REL_BYTE, short_jump("|@FAR| 200 bytes\n")},
    {"RelByteDistanceIn16BitsForCompact", {{"@L", 50000 + 0x100}}, "@L", 10000, FIXUP_REL_BYTE,
     short_jump("|@L| 39999 bytes\n"), short_jump("|@L| -25537 bytes\n")},
    {"RelByteWrapsIn16BitsForCompact", {{"@L", 0x10000 + 0x101 + 5}}, "@L", 0, FIXUP_REL_BYTE,
     short_jump("|@L| 65541 bytes\n"), Resolved{{0x05}}},
    {"RelWord", {{"@L", 0x1234}}, "@L", 0, FIXUP_REL_WORD, {{0x32, 0x11}}},
    {"RelWordBigEndian", {{"@L", 0x1234}}, "@L", 0, FIXUP_REL_WORD, {{0x11, 0x32}}, {}, true},
    {"RelWordHasNoRangeCheck", {{"@L", 0}}, "@L", 0, FIXUP_REL_WORD, {{0xFE, 0xFE}}},
    {"WordKeepsLow16Bits", {{"@L", 0x12345}}, "@L", 0, FIXUP_WORD, {{0x45, 0x23}}},
    {"WordOfMinusOne", {{"@L", -1}}, "@L", 0, FIXUP_WORD, {{0xFF, 0xFF}}},
    {"WordBigEndian", {{"@L", 0x1234}}, "@L", 0, FIXUP_WORD, {{0x12, 0x34}}, {}, true},
    {"UndefinedLabel", {{"@L", 1}}, "@NONE", 0, FIXUP_WORD, fails("No match for label", "", shown("@NONE"))},
    {"UndefinedLabelDebugPiped", {{"@L", 1}}, "@NONE", 0, FIXUP_WORD,
     fails("No match for label", "a\n@NONE\n\nu\nq\n", ""), {}, false, false, true},
    {"QuietTakesTheLatestLabel", {{"@A", 5}, {"@B", 0x300}}, "@NONE", 0, FIXUP_WORD, {{0x00, 0x03}}, {}, false, true},
    {"QuietWithoutAnyLabel", {}, "@NONE", 0, FIXUP_WORD, fails("No match for label", "", shown("@NONE")), {}, false,
     true},
    {"QuietFallbackIsRangeChecked", {{"@B", 0x300}}, "@NONE", 0, FIXUP_REL_BYTE, short_jump("|@NONE| 511 bytes\n"),
     {}, false, true},
    {"DistanceLineStaysOnStandardError", {{"@L", 0x181}}, "@L", 0, FIXUP_REL_BYTE, short_jump("|@L| 128 bytes\n"),
     {}, false, false, true},
};

class ResolveFixupsTest : public CoreTest, public ::testing::WithParamInterface<FixupCase> {
 protected:
  Resolved resolve(const FixupCase& c) {
    for (const auto& [name, value] : c.labels) a.labels.define_label(a.diag, name, value);
    a.settings.big_endian = c.big_endian;
    a.settings.quiet = c.quiet;
    a.settings.debug_piped = c.debug_piped;
    a.fixups.add_fixup(c.operand, c.position, c.kind);
    try {
      resolve_fixups(a, a.fixups, a.labels);
    } catch (const FatalError& error) {
      return fails(error.message, a.diag.out, a.diag.err);
    }
    int width = c.kind == FIXUP_REL_BYTE || c.kind == FIXUP_BYTE ? 1 : 2;
    return Resolved{image_bytes(a, c.position, c.position + width)};
  }
};

TEST_P(ResolveFixupsTest, FillsTheField) {
  const FixupCase& c = GetParam();
  EXPECT_EQ(resolve(c), compact_edition && c.compact ? *c.compact : c.full);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ResolveFixupsTest, ::testing::ValuesIn(fixup_cases),
                         [](const auto& info) { return std::string(info.param.name); });

class FixupOrderTest : public CoreTest {};

TEST_F(FixupOrderTest, WithoutFixupsTheImageStaysAsItIs) {
  a.image.poke(0, 0x3E);
  resolve_fixups(a, a.fixups, a.labels);
  EXPECT_EQ(image_bytes(a, 0, 2), (std::vector<int>{0x3E, 0x00}));
}

TEST_F(FixupOrderTest, TheFixupRecordedFirstIsAppliedLast) {
  a.labels.define_label(a.diag, "@A", 0x1111);
  a.labels.define_label(a.diag, "@B", 0x2222);
  a.image.poke(0, 0xAA);  // what a later line wrote there during the pass
  a.fixups.add_fixup("@A", 0, FIXUP_WORD);
  a.fixups.add_fixup("@B", 0, FIXUP_WORD);
  resolve_fixups(a, a.fixups, a.labels);
  EXPECT_EQ(image_bytes(a, 0, 2), (std::vector<int>{0x11, 0x11}));
}

TEST_F(FixupOrderTest, TheFixupRecordedLastIsReportedFirst) {
  a.fixups.add_fixup("@FIRST", 0, FIXUP_WORD);
  a.fixups.add_fixup("@SECOND", 2, FIXUP_WORD);
  EXPECT_EQ(failure_of([&] { resolve_fixups(a, a.fixups, a.labels); }), (Failure{"No match for label", "", shown("@SECOND")}));
}

TEST_F(FixupOrderTest, RelativeFieldsUseTheOriginAtTheEndOfThePass) {
  a.labels.define_label(a.diag, "@L", 0x210);
  a.fixups.add_fixup("@L", 0, FIXUP_REL_BYTE);  // recorded under the origin 0x100
  a.fixups.add_fixup("@L", 1, FIXUP_REL_WORD);
  a.settings.origin = 0x200;
  resolve_fixups(a, a.fixups, a.labels);
  EXPECT_EQ(image_bytes(a, 0, 3), (std::vector<int>{0x0F, 0x0D, 0x00}));
}

TEST_F(FixupOrderTest, OperandTextIsCutToItsField) {
  const std::string operand = "@" + std::string(99, 'O');
  a.fixups.add_fixup(operand, 0, FIXUP_WORD);
  EXPECT_EQ(a.fixups.records().at(0).operand, operand.substr(0, compact_edition ? 25 : 70));
}

}  // namespace
}  // namespace tolvar::test
