// A C array of the image bytes in the shape "xxd -i" prints (12 bytes a
// line, lower-case hex, NAME_len), with NAME_origin, the address of the
// first byte. Every name is a static constant under an include guard, so
// that any number of translation units may include the file. An empty
// image is one 0 byte with NAME_len 0: C has no empty initializer.
#include <algorithm>
#include <array>
#include <string_view>

#include "output/image_formats.h"

#include "output/hex_digits.h"

namespace tolvar {
namespace {

constexpr std::size_t bytes_per_line = 12;

// The keywords of C (up to C23), and main, which no array may be named.
constexpr std::array<std::string_view, 59> reserved_names = {
    "_Alignas", "_Alignof", "_Atomic", "_BitInt", "_Bool", "_Complex", "_Decimal128", "_Decimal32", "_Decimal64",
    "_Generic", "_Imaginary", "_Noreturn", "_Static_assert", "_Thread_local", "alignas", "alignof", "auto", "bool",
    "break", "case", "char", "const", "constexpr", "continue", "default", "do", "double", "else", "enum", "extern",
    "false", "float", "for", "goto", "if", "inline", "int", "long", "main", "nullptr", "register", "restrict",
    "return", "short", "signed", "sizeof", "static", "static_assert", "struct", "switch", "thread_local", "true",
    "typedef", "typeof", "typeof_unqual", "union", "unsigned", "void", "volatile"};
static_assert(std::is_sorted(reserved_names.begin(), reserved_names.end()));

// The name the array is given: a keyword (the output file "int.c") gets
// "_" behind it.
std::string array_identifier(const std::string& name) {
  bool reserved = std::binary_search(reserved_names.begin(), reserved_names.end(), std::string_view(name));
  return reserved ? name + "_" : name;
}

}  // namespace

void write_c_array(const ImageView& image, std::string& out, Diagnostics& diag) {
  require_addresses(image, 0xFFFFFFFF, "c", diag);
  std::span<const std::uint8_t> bytes = image.bytes;
  const std::string name = array_identifier(image.name);
  out += "#ifndef TOLVAR_C_ARRAY_" + name + "\n#define TOLVAR_C_ARRAY_" + name + "\n";
  if (bytes.empty()) {
    out += "static const unsigned char " + name + "[1] = {0};  /* the image is empty */\n";
  } else {
    out += "static const unsigned char " + name + "[] = {\n";
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += i % bytes_per_line == 0 ? "  " : " ";
    out += "0x";
    append_hex(out, bytes[i], 2, true);
    if (i + 1 < bytes.size()) out += ',';
    if (i % bytes_per_line == bytes_per_line - 1 || i + 1 == bytes.size()) out += '\n';
  }
  if (!bytes.empty()) out += "};\n";
  out += "static const unsigned int " + name + "_len = " + std::to_string(bytes.size()) + ";\n";
  out += "static const unsigned long " + name + "_origin = 0x";
  append_hex(out, static_cast<std::uint64_t>(image.origin), address_digits(image.origin, image.origin), true);
  out += ";\n#endif\n";
}

}  // namespace tolvar
