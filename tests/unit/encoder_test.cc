// The template interpreter: hex pairs, the four markers by operand form,
// placeholders and fix-ups, both byte orders, and the image bounds.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "codegen/encoder.h"
#include "support/core_fixture.h"

namespace tolvar::test {
namespace {

struct Recorded {
  std::string operand;
  std::int32_t position;
  FixupKind kind;
  bool operator==(const Recorded&) const = default;
};

void PrintTo(const Recorded& r, std::ostream* os) {
  *os << "{" << r.operand << " at " << r.position << ", kind " << int(r.kind) << "}";
}

// What one call placed: the bytes from its position up to the position it
// returned, and the fix-ups it recorded; or how it ended the run.
struct Emitted {
  std::vector<int> bytes = {};
  std::vector<Recorded> fixups = {};
  std::optional<Failure> failure = std::nullopt;
  bool operator==(const Emitted&) const = default;
};

void PrintTo(const Emitted& e, std::ostream* os) {
  if (e.failure) {
    PrintTo(*e.failure, os);
    return;
  }
  *os << ::testing::PrintToString(e.bytes) << " fix-ups " << ::testing::PrintToString(e.fixups);
}

Emitted fails(std::string message, std::string err) { return Emitted{{}, {}, Failure{message, "", err}}; }

struct EmitCase {
  const char* name;
  const char* encoding;
  std::string text;
  Emitted full;
  std::optional<Emitted> compact = std::nullopt;
  bool big_endian = false;
  std::int32_t position = 0;
  std::int32_t origin = 0x100;
};
// A case prints as its name, in the test's name and in its failures.
void PrintTo(const EmitCase& test_case, std::ostream* stream) { *stream << test_case.name; }

const std::string label24 = "@" + std::string(23, 'L');

const EmitCase emit_cases[] = {
    {"Nop", "00", "NOP", {{0x00}}},
    {"ByteLiteral", "1C #", "LOAD 200", {{0x1C, 0xC8}}},
    {"WordLiteral", "2C $", "LOAD 300", {{0x2C, 0x2C, 0x01}}},
    {"WordLiteralBigEndian", "2C $", "LOAD 300", {{0x2C, 0x01, 0x2C}}, {}, true},
    {"WordLabelLeavesTheField", "2C $", "LOAD @DATA", {{0x2C, 0, 0}, {{"@DATA", 1, FIXUP_WORD}}}},
    {"ShortLiteralToItself", "4E ^", "BACK $100", {{0x4E, 0xFE}}},
    {"LongLiteral", "3F %", "JUMP $100", {{0x3F, 0xFD, 0xFF}}},
    {"LongLiteralBigEndian", "3F %", "JUMP $100", {{0x3F, 0xFF, 0xFD}}, {}, true},
    {"LongLabelPlaceholders", "3F %", "JUMP @TOP", {{0x3F, 0xFF, 0xFF}, {{"@TOP", 1, FIXUP_REL_WORD}}}},
    {"ShortLabelPlaceholder", "4E ^", "BACK @TOP", {{0x4E, 0xFF}, {{"@TOP", 1, FIXUP_REL_BYTE}}}},
    {"ByteExpression", "1C #", "LOAD $(2*3)", {{0x1C, 0}, {{"$(2*3)", 1, FIXUP_BYTE}}}, Emitted{{0x1C, 0}}},
    {"WordExpression", "C3 $", "JP $(@E-1)", {{0xC3, 0, 0}, {{"$(@E-1)", 1, FIXUP_WORD}}},
     Emitted{{0xC3, 0, 0}}},
    {"OperandOneInsideRegisterName", "3E #", "LD R1,5", {{0x3E, 0x01}}},
    {"LabelUnderByteMarker", "76 #", "MOV @R0,7", fails("Cannot convert label to byte", shown("MOV @R0,7"))},
    {"EmptyTemplate", "", "LOAD 5", {{}}},
    {"SpaceAndDotSkipped", "A9 # .", "LDA 5", {{0xA9, 0x05}}},
    {"LowerCaseFirstDigitSkipped", "c9", "RET", {{0x09}}},
    {"PairTakesTheSpace", "1 C", "X", {{0xD9, 0x0C}}},
    {"MarkerAsSecondDigitTakesNoOperand", "1#", "X", {{0xDC}}},
    {"CarriageReturnAtTheEnd", "1C #\r", "LOAD 5", {{0x1C, 0x05}}},
    {"ShortPlus127", "4E ^", "BACK $181", {{0x4E, 0x7F}}},
    {"ShortPlus128", "4E ^", "BACK $182", fails("Short jump over more than 128 bytes", "")},
    {"ShortMinus127", "4E ^", "BACK $83", {{0x4E, 0x81}}},
    {"ShortMinus128", "4E ^", "BACK $82", fails("Short jump over more than 128 bytes", "")},
    {"ShortUsesTheOriginInForce", "^", "BACK $210", {{0xFF}}, {}, false, 0x10, 0x200},
    // The byte after the field has the address $FFF5; the compact build
    // counts the distance modulo 65536.
    {"ShortAcrossTheTopOfMemory", "^", "BRA $0005", fails("Short jump over more than 128 bytes", ""),
     Emitted{{0x10}}, false, 4, 0xFFF0},
    {"LongCountsFromBehindItsField", "3F % 00", "JUMP $100", {{0x3F, 0xFD, 0xFF, 0x00}}},
    {"LongBehindItsFieldBigEndian", "3F % 00", "JUMP $100", {{0x3F, 0xFF, 0xFD, 0x00}}, {}, true},
    {"NegativeByte", "#", "X -5", {{0xFB}}},
    {"NegativeWord", "$", "X -1", {{0xFF, 0xFF}}},
    {"ByteKeepsLowBits", "# $", "X 300,$FFFF", {{0x2C, 0xFF, 0xFF}}},
    {"OperandsInTemplateOrder", "40 # 41 # 42", "MOV 1,2", {{0x40, 0x01, 0x41, 0x02, 0x42}}},
    {"MarkersOfAllFormsInOneLine", "21 $ #", "LD @X,5", {{0x21, 0, 0, 0x05}, {{"@X", 1, FIXUP_WORD}}}},
    {"FixupsInTemplateOrder", "$ %", "X @A,@B",
     {{0, 0, 0xFF, 0xFF}, {{"@A", 0, FIXUP_WORD}, {"@B", 2, FIXUP_REL_WORD}}}},
    {"MoreMarkersThanOperands", "1C # #", "LOAD 5", fails("Missing operand", shown("LOAD 5"))},
    {"LabelOf24Characters", "C3 $", "JP " + label24, {{0xC3, 0, 0}, {{label24, 1, FIXUP_WORD}}}},
    {"OperandOver24Characters", "C3 $", "JP " + label24 + "L",
     fails("Operand too long", shown(label24 + "L"))},
    {"LiteralOutOfRange", "2C $", "LOAD $10000", fails("Numeric literal too long", shown("$10000")),
     fails("Numeric literal too long", "")},
    {"PositionIsReturnedRelative", "AA BB", "X", {{0xAA, 0xBB}}, {}, false, 100},
};

class EmitEncodingTest : public CoreTest, public ::testing::WithParamInterface<EmitCase> {
 protected:
  Emitted emit(const EmitCase& c) {
    a.settings.big_endian = c.big_endian;
    a.settings.origin = static_cast<edition::Origin>(c.origin);
    TableEntry entry{"", c.encoding, {}};
    Emitted result;
    try {
      std::int32_t end = emit_encoding(a, a.fixups, entry, c.position, c.text);
      result.bytes = image_bytes(a, c.position, end);
    } catch (const FatalError& error) {
      return Emitted{{}, {}, Failure{error.message, a.diag.out, a.diag.err}};
    }
    for (const Fixup& f : a.fixups.records()) result.fixups.push_back({f.operand, f.position, f.kind});
    return result;
  }
};

TEST_P(EmitEncodingTest, PlacesTheBytes) {
  const EmitCase& c = GetParam();
  EXPECT_EQ(emit(c), compact_edition && c.compact ? *c.compact : c.full);
}

INSTANTIATE_TEST_SUITE_P(Templates, EmitEncodingTest, ::testing::ValuesIn(emit_cases),
                         [](const auto& info) { return std::string(info.param.name); });

class EmitBoundsTest : public CoreTest {
 protected:
  std::int32_t emit(const char* encoding, std::string_view text, std::int32_t position) {
    TableEntry entry{"", encoding, {}};
    return emit_encoding(a, a.fixups, entry, position, text);
  }
};

TEST_F(EmitBoundsTest, FieldsLeftToFixupsKeepWhatTheImageHolds) {
  for (std::int32_t p = 0; p < 4; ++p) a.image.poke(p, 0xAA);
  EXPECT_EQ(emit("2C $", "LOAD @DATA", 0), 3);
  EXPECT_EQ(image_bytes(a, 0, 4), (std::vector<int>{0x2C, 0xAA, 0xAA, 0xAA}));
}

TEST_F(EmitBoundsTest, LastByteOfTheImage) {
  EXPECT_EQ(emit("AA", "X", CodeImage::max_position), CodeImage::capacity);
  EXPECT_EQ(emit("^", "BRA @L", CodeImage::max_position), CodeImage::capacity);
  EXPECT_EQ(a.image.at(CodeImage::max_position), 0xFF);
  EXPECT_EQ(a.fixups.records().size(), 1u);
}

TEST_F(EmitBoundsTest, NoByteAndNoFieldBeyondTheImage) {
  Failure too_large{"Program too large for memory", "", ""};
  EXPECT_EQ(failure_of([&] { emit("AA BB", "X", CodeImage::max_position); }), too_large);
  EXPECT_EQ(a.image.at(CodeImage::max_position), 0xAA);  // bytes before the failing one stay
  a.image.poke(CodeImage::max_position, 0);
  EXPECT_EQ(failure_of([&] { emit("$", "X 1", CodeImage::max_position); }), too_large);
  EXPECT_EQ(failure_of([&] { emit("%", "X 1", CodeImage::max_position); }), too_large);
  EXPECT_EQ(a.image.at(CodeImage::max_position), 0);
  EXPECT_EQ(failure_of([&] { emit("$", "X @L", CodeImage::max_position); }), too_large);
  EXPECT_EQ(failure_of([&] { emit("^", "X @L", CodeImage::capacity); }), too_large);
  EXPECT_TRUE(a.fixups.records().empty());
}

TEST_F(EmitBoundsTest, NoByteBeforeTheImage) {
  EXPECT_EQ(failure_of([&] { emit("AA", "X", -1); }), (Failure{"Position before start of memory", "", ""}));
  EXPECT_EQ(failure_of([&] { emit("$", "X @L", -1); }), (Failure{"Position before start of memory", "", ""}));
  EXPECT_TRUE(a.fixups.records().empty());
}

}  // namespace
}  // namespace tolvar::test
