#include "output/run_outputs.h"

#include <functional>
#include <vector>

#include "base/path_rules.h"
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
  std::string name = path.substr(last_separator(path) + 1);
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  for (char& c : name) {
    bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!keep) c = '_';
  }
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) name.insert(name.begin(), '_');
  return name;
}

const ImageFormat& chosen_format(const Assembly& a) {
  const ImageFormat* format = find_image_format(a.settings.image_format);
  return format ? *format : image_formats().front();
}

// The image: on standard output at once without -o, else returned, as it
// goes in the -o file.
std::string write_image(Assembly& a) {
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
    return {};
  }
  std::string bytes;
  chosen_format(a).write(view, bytes, a.diag);
  return bytes;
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

// One output file: what it is (for messages), where it goes, and how its
// text is made.
struct Output {
  const char* role;
  const std::string& path;
  std::function<void(TextOut&)> write;
};

struct Problem {
  std::string file;
  std::string message;
};

Problem cannot_write(const std::string& path) { return {path, "Cannot write output file " + path}; }

// An output that is another output, or one of the inputs, is refused.
std::optional<Problem> shared_path(FileSink& sink, std::span<const Output> outputs,
                                   std::span<const InputFile> inputs) {
  std::vector<std::optional<FileIdentity>> identities;
  for (const Output& output : outputs) identities.push_back(sink.identify(output.path));
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    if (!identities[k]) continue;
    const Output& output = outputs[k];
    std::string refused = std::string("The ") + output.role + " " + output.path + " is also ";
    for (std::size_t earlier = 0; earlier < k; ++earlier) {
      if (identities[earlier] == identities[k]) {
        return Problem{output.path, refused + "the " + outputs[earlier].role + " " + outputs[earlier].path};
      }
    }
    for (const InputFile& input : inputs) {
      if (input.identity != *identities[k]) continue;
      std::string other = input.path.empty() ? input.role : "the " + std::string(input.role) + " " + input.path;
      return Problem{output.path, refused + other};
    }
  }
  return std::nullopt;
}

bool write_one(OutputFile& file, const Output& output) {
  TextOut out(file);
  output.write(out);
  bool written = out.finish();
  return file.finish() && written;
}

// Writes every output to its own file, then puts them all in place: the
// files that wait for the commit first, then those written as they go
// (which cannot be taken back), so that a failure replaces nothing.
std::optional<Problem> write_files(FileSink& sink, std::span<const Output> outputs) {
  if (outputs.empty()) return std::nullopt;
  std::vector<std::unique_ptr<OutputFile>> files;
  for (const Output& output : outputs) {
    files.push_back(sink.open_file(output.path));
    if (!files.back()) return cannot_write(output.path);
  }
  for (bool waiting : {true, false}) {
    for (std::size_t k = 0; k < files.size(); ++k) {
      if (files[k]->waits_for_commit() == waiting && !write_one(*files[k], outputs[k])) {
        return cannot_write(outputs[k].path);
      }
    }
  }
  if (std::optional<std::size_t> failed = sink.commit_all(files)) return cannot_write(outputs[*failed].path);
  return std::nullopt;
}

// Ends the run without a listing of the failure: nothing was replaced,
// the listing neither.
[[noreturn]] void fail_outputs(Assembly& a, const Problem& problem) {
  a.listing_reached = false;
  a.diag.locate_file(problem.file);
  a.diag.fatal(problem.message);
}

}  // namespace

void write_outputs(Assembly& a, FileSink& sink, std::span<const InputFile> inputs) {
  const Settings& s = a.settings;
  std::string image;
  std::vector<Output> outputs;
  if (!s.output_path.empty()) outputs.push_back({"image file", s.output_path, [&](TextOut& out) { out += image; }});
  if (!s.symbols_path.empty()) {
    const SymbolFormat* found = find_symbol_format(s.symbol_format);
    const SymbolFormat& format = found ? *found : symbol_formats().front();
    outputs.push_back({"symbol file", s.symbols_path, [&](TextOut& out) { write_symbol_file(a, format, out); }});
  }
  if (!s.listing_path.empty()) {
    outputs.push_back({"listing file", s.listing_path, [&](TextOut& out) { write_listing(a, out); }});
  }
  if (std::optional<Problem> refused = shared_path(sink, outputs, inputs)) fail_outputs(a, *refused);
  image = write_image(a);
  if (std::optional<Problem> problem = write_files(sink, outputs)) fail_outputs(a, *problem);
}

void write_text_output(Assembly& a, FileSink& sink, std::span<const InputFile> inputs, const char* role,
                       const std::string& text) {
  const std::string& path = a.settings.output_path;
  if (path.empty()) {
    a.diag.out += text;
    return;
  }
  const Output output{role, path, [&](TextOut& out) { out += text; }};
  if (std::optional<Problem> refused = shared_path(sink, std::span(&output, 1), inputs)) fail_outputs(a, *refused);
  if (std::optional<Problem> problem = write_files(sink, std::span(&output, 1))) fail_outputs(a, *problem);
}

std::optional<std::string> write_failed_listing(Assembly& a, FileSink& sink, std::span<const InputFile> inputs,
                                                std::string_view message) {
  if (a.settings.listing_path.empty()) return std::nullopt;
  const Output listing{"listing file", a.settings.listing_path,
                       [&](TextOut& out) { write_failed_listing(a, message, out); }};
  std::optional<Problem> problem = shared_path(sink, std::span(&listing, 1), inputs);
  if (!problem) problem = write_files(sink, std::span(&listing, 1));
  if (!problem) return std::nullopt;
  return problem->message;
}

}  // namespace tolvar
