#include "run/disassembly_options.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "base/path_rules.h"
#include "base/shown_names.h"
#include "base/streams.h"
#include "disassembly/address_text.h"
#include "disassembly/disassembler.h"
#include "disassembly/identify.h"
#include "disassembly/label_file.h"
#include "disassembly/range_file.h"
#include "run/data_file_search.h"
#include "run/whole_file.h"
#include "edition.h"
#include "output/hex_digits.h"
#include "output/run_outputs.h"
#include "source/assembly.h"
#include "table/data_file.h"

namespace tolvar {
namespace {

constexpr int status_bad_argument = 1;

std::optional<int> refuse(ValueOptionContext& c, const std::string& problem) {
  c.assembly.diag.err += shown_name(problem) + "\n\"tolvar -?\" for help\n";
  return status_bad_argument;
}

ImageBytes read_requested_image(Assembly& a, DataFileOpener& files, const std::string& path) {
  const DisassemblyRequest& request = a.settings.disassembly;
  std::string bytes = read_whole(a, files, path, "image file");
  std::optional<ImageInputFormat> format = image_input_format_named(request.input_format);
  ImageInputFormat chosen = format ? *format : recognised_format(bytes);
  if (chosen != ImageInputFormat::binary && request.origin) {
    a.diag.fatal("--origin places a binary image; the records of " + path + " carry their addresses");
  }
  return read_image(a.diag, bytes, chosen, request.origin.value_or(0), path);
}

// The .dat files of a directory, by name.
std::vector<std::string> tables_in(const std::string& dir) {
  std::vector<std::string> paths;
  std::error_code failed;
  // UTF-8 names both ways, whatever the system's own narrow encoding.
  const std::u8string dir_utf8(dir.begin(), dir.end());
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(dir_utf8), failed)) {
    if (entry.path().extension() != ".dat") continue;
    const std::u8string name = entry.path().filename().u8string();
    paths.push_back(joined_path(dir, std::string(name.begin(), name.end())));
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

struct Ranked {
  std::string table;
  long tenths;          // the score as shown, in tenths
  std::size_t entries;
};

// By the score to the nearest whole point; at the same point the table
// with fewer entries first: a superset that reads a few more bytes of data
// as instructions explains the image no better.
bool ranks_before(const Ranked& x, const Ranked& y) {
  long x_points = (x.tenths + 5) / 10;
  long y_points = (y.tenths + 5) / 10;
  if (x_points != y_points) return x_points > y_points;
  return x.entries < y.entries;
}

// The score of one table; nothing when the table cannot be loaded.
std::optional<Ranked> score_table(const Assembly& a, DataFileOpener& files, const std::string& path,
                                  const ImageBytes& image) {
  auto trial = std::make_unique<Assembly>();
  trial->settings.comment_delimiter = a.settings.comment_delimiter;
  trial->settings.big_endian = a.settings.big_endian;
  try {
    DataFileDeclaration declared = load_data_file(trial->table, trial->diag, files, path);
    if (declared.big_endian) trial->settings.big_endian = true;
    Ranked ranked{path, std::lround(identify_score(*trial, image) * 10), trial->table.size()};
    release_all(*trial);
    return ranked;
  } catch (const FatalError&) {
    release_all(*trial);
    return std::nullopt;
  }
}

// The command that assembles the program again, as comment lines of at
// most 79 characters.
std::vector<std::string> header_lines(const Assembly& a) {
  std::vector<std::string> words = {std::string(edition::program_name), "--extended"};
  for (std::size_t k = 0; k < a.table.data_file_count(); ++k) words.push_back("-f " + a.table.data_file_name(k));
  if (a.settings.big_endian) words.push_back("--big-endian");
  if (a.settings.comment_delimiter != "//") words.push_back("-C " + a.settings.comment_delimiter);
  constexpr std::size_t most = 70;
  std::vector<std::string> lines = {"Assembles with:"};
  std::string line = " ";
  for (const std::string& word : words) {
    if (line.size() + 1 + word.size() > most && line.size() > 1) {
      lines.push_back(line);
      line = "  ";
    }
    line += ' ';
    line.append(word, 0, most);
  }
  lines.push_back(line);
  return lines;
}

}  // namespace

std::optional<int> set_disassembly_image(ValueOptionContext& c, const std::string& path) {
  c.assembly.settings.disassembly.image_path = path;
  return std::nullopt;
}

std::optional<int> set_disassembly_origin(ValueOptionContext& c, const std::string& text) {
  std::optional<std::int32_t> origin = address_value(text);
  if (!origin) return refuse(c, "--origin takes an address from 0 to $FFFF, not " + text);
  c.assembly.settings.disassembly.origin = origin;
  return std::nullopt;
}

std::optional<int> set_disassembly_input_format(ValueOptionContext& c, const std::string& name) {
  if (!image_input_format_named(name)) return refuse(c, "Unknown input format: " + name);
  c.assembly.settings.disassembly.input_format = name;
  return std::nullopt;
}

std::optional<int> set_disassembly_labels(ValueOptionContext& c, const std::string& path) {
  c.assembly.settings.disassembly.labels_path = path;
  return std::nullopt;
}

std::optional<int> set_disassembly_ranges(ValueOptionContext& c, const std::string& path) {
  c.assembly.settings.disassembly.ranges_path = path;
  return std::nullopt;
}

std::optional<int> add_disassembly_entry(ValueOptionContext& c, const std::string& text) {
  std::optional<std::int32_t> entry = address_value(text);
  if (!entry) return refuse(c, "--entry takes an address from 0 to $FFFF, not " + text);
  c.assembly.settings.disassembly.entries.push_back(*entry);
  return std::nullopt;
}

std::optional<int> leave_out_disassembly_addresses(ValueOptionContext& c) {
  c.assembly.settings.disassembly.addresses = false;
  return std::nullopt;
}

// Ranks the tables at once; the run ends after the arguments.
std::optional<int> identify_tables(ValueOptionContext& c, const std::string& path) {
  Assembly& a = c.assembly;
  ImageBytes image = read_requested_image(a, c.opener, path);
  std::vector<Ranked> ranked;
  for (const std::string& dir : c.opener.all_directories()) {
    for (const std::string& table : tables_in(dir)) {
      if (std::optional<Ranked> row = score_table(a, c.opener, table, image)) ranked.push_back(*row);
    }
  }
  std::stable_sort(ranked.begin(), ranked.end(), ranks_before);
  for (const Ranked& row : ranked) a.diag.out += row.table + " " + shown_score(static_cast<double>(row.tenths) / 10) + "\n";
  c.status_after_arguments = c.status_after_arguments.value_or(0);
  return std::nullopt;
}

bool disassembly_requested(const Assembly& a) { return !a.settings.disassembly.image_path.empty(); }

void run_disassembly(Assembly& a, NotingOpener& files, FileSink& sink) {
  const DisassemblyRequest request = a.settings.disassembly;
  files.role = "image file";
  ImageBytes image = read_requested_image(a, files, request.image_path);
  DisassemblyOptions options;
  options.addresses = request.addresses;
  options.header = header_lines(a);
  if (!request.labels_path.empty()) {
    files.role = "label file";
    options.names = read_label_file(a.diag, read_whole(a, files, request.labels_path, "label file"), request.labels_path);
  }
  if (!request.ranges_path.empty()) {
    files.role = "range file";
    options.ranges = read_range_file(a.diag, read_whole(a, files, request.ranges_path, "range file"), request.ranges_path);
  }
  options.entries = request.entries;
  // Proving sets the run up for the extended dialect; a failure is reported
  // as the command line asked. The listing, symbols and image format are
  // the assembler's and write nothing here.
  a.listing_reached = false;
  const Settings asked = a.settings;
  Disassembly result;
  try {
    result = disassemble(a, image, options);
  } catch (const FatalError&) {
    a.settings = asked;
    throw;
  }
  a.settings = asked;
  write_text_output(a, sink, files.opened, "source file", result.program.text);
}

}  // namespace tolvar
