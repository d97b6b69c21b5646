// Logisim's memory image, "v2.0 raw": the header, an empty line, then the
// words from address 0 in lower-case hex, 16 a line; a run of four or more
// equal words is written as COUNT*WORD (COUNT in decimal), which also
// covers the words below the origin. Logisim memories have at most 2^24
// words.
#include "output/image_formats.h"

#include "output/hex_digits.h"

namespace tolvar {
namespace {

constexpr std::int64_t highest_word = (std::int64_t{1} << 24) - 1;
constexpr std::size_t min_run = 4;
constexpr int items_per_line = 16;

void append_word(std::string& out, std::uint16_t word) {
  int digits = word > 0xFFF ? 4 : word > 0xFF ? 3 : word > 0xF ? 2 : 1;
  append_hex(out, word, digits, true);
}

class ItemWriter {
 public:
  explicit ItemWriter(std::string& out) : out_(out) {}
  void run(std::uint64_t count, std::uint16_t word) {
    if (count == 0) return;
    separate();
    if (count >= min_run) {
      out_ += std::to_string(count) + "*";
      append_word(out_, word);
      return;
    }
    append_word(out_, word);
    for (std::uint64_t k = 1; k < count; ++k) {
      separate();
      append_word(out_, word);
    }
  }
  void finish() {
    if (items_ % items_per_line != 0) out_ += '\n';
  }

 private:
  void separate() {
    if (items_ > 0) out_ += items_ % items_per_line == 0 ? '\n' : ' ';
    ++items_;
  }
  std::string& out_;
  int items_ = 0;
};

}  // namespace

void write_logisim(const ImageView& image, std::string& out, Diagnostics& diag) {
  ImageWords memory = image_words(image, "logisim", diag);
  ImageView in_words = image;
  in_words.origin = memory.first_address;
  in_words.bytes = in_words.bytes.first(memory.words.size());
  require_addresses(in_words, highest_word, "logisim", diag);
  out += "v2.0 raw\n\n";
  ItemWriter items(out);
  items.run(static_cast<std::uint64_t>(memory.first_address), 0);
  const std::vector<std::uint16_t>& words = memory.words;
  for (std::size_t i = 0; i < words.size();) {
    std::size_t j = i;
    while (j < words.size() && words[j] == words[i]) ++j;
    items.run(j - i, words[i]);
    i = j;
  }
  items.finish();
}

}  // namespace tolvar
