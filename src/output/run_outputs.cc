#include "output/run_outputs.h"

#include "base/streams.h"
#include "output/hex_digits.h"
#include "output/image_formats.h"
#include "output/listing.h"
#include "output/symbol_files.h"
#include "output/text_out.h"
#include "source/assembly.h"

namespace tolvar {
namespace {

// The C array's name: the output file's name without directory and last
// extension, every character but letters and digits made "_" (a leading
// digit gets "_" in front); "image" on standard output.
std::string array_name(const std::string& path) {
  if (path.empty()) return "image";
  std::string name = path.substr(path.rfind('/') + 1);
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  for (char& c : name) {
    bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!keep) c = '_';
  }
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) name.insert(name.begin(), '_');
  return name;
}

// Ends the run: the output file at `path` could not be written.
[[noreturn]] void fail_to_write(Assembly& a, const std::string& path) {
  a.diag.locate_file(path);
  a.diag.fatal("Cannot write output file " + path);
}

void write_file(Assembly& a, FileSink& sink, const std::string& path, std::string_view bytes) {
  if (!sink.write_file(path, bytes)) fail_to_write(a, path);
}

const ImageFormat& chosen_format(const Assembly& a) {
  const ImageFormat* format = find_image_format(a.settings.image_format);
  return format ? *format : image_formats().front();
}

void write_image(Assembly& a, FileSink& sink) {
  const Settings& s = a.settings;
  ImageView view;
  view.bytes = a.image.printed();
  view.origin = output_address(s.origin);
  view.big_endian = s.big_endian;
  view.word_bytes = s.word_bytes;
  view.spaces = s.spaces;
  view.name = array_name(s.output_path);
  if (s.output_path.empty()) {
    chosen_format(a).write(view, a.diag.out, a.diag);
    return;
  }
  std::string bytes;
  chosen_format(a).write(view, bytes, a.diag);
  write_file(a, sink, s.output_path, bytes);
}

}  // namespace

void check_output_settings(Assembly& a, const FileSink& sink) {
  const ImageFormat& format = chosen_format(a);
  if (format.binary && a.settings.output_path.empty() && sink.output_is_terminal()) {
    std::string message = "The ";
    message += format.name;
    message += " format needs -o FILE or a standard output that is not a terminal";
    a.diag.fatal(message);
  }
  if (a.settings.word_bytes != 1 && !format.words) {
    std::string message = "--word-bytes 2 applies to the memh, mif and logisim formats, not to ";
    message += format.name;
    a.diag.fatal(message);
  }
}

namespace {

// Writes a file at `path` through `write`; false when it cannot be written,
// which leaves the file as it was.
template <typename Write>
bool write_text_file(FileSink& sink, const std::string& path, Replacement replacement, Write&& write) {
  std::unique_ptr<OutputFile> file = sink.open_file(path, replacement);
  if (!file) return false;
  TextOut out(*file);
  write(out);
  return out.finish() && file->commit();
}

template <typename Write>
void write_text_file_or_fail(Assembly& a, FileSink& sink, const std::string& path, Replacement replacement,
                             Write&& write) {
  if (!write_text_file(sink, path, replacement, write)) fail_to_write(a, path);
}

}  // namespace

void write_outputs(Assembly& a, FileSink& sink) {
  write_image(a, sink);
  const Settings& s = a.settings;
  if (!s.symbols_path.empty()) {
    const SymbolFormat* found = find_symbol_format(s.symbol_format);
    const SymbolFormat& format = found ? *found : symbol_formats().front();
    // Written only when the run succeeds; an existing file is rewritten in
    // place, as the listing is: replacing it costs more than writing it.
    write_text_file_or_fail(a, sink, s.symbols_path, Replacement::in_place,
                            [&](TextOut& out) { write_symbol_file(a, format, out); });
  }
  if (!s.listing_path.empty()) {
    // The listing is a report, written on every run, failed or not.
    write_text_file_or_fail(a, sink, s.listing_path, Replacement::in_place,
                            [&](TextOut& out) { write_listing(a, out); });
  }
}

bool write_failed_listing(Assembly& a, FileSink& sink, std::string_view message) {
  if (a.settings.listing_path.empty()) return true;
  return write_text_file(sink, a.settings.listing_path, Replacement::in_place, [&](TextOut& out) { write_failed_listing(a, message, out); });
}

}  // namespace tolvar
