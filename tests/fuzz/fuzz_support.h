// What every fuzz target checks beyond "no crash": a whole in-process run
// is repeated and must give the same output; the status is 0, 1 or 9; a
// failed run leaves at most the debugger script on standard output and ends
// standard error with a known message; a complete run prints a well-formed
// image of at most 59999 bytes. A broken rule aborts, which libFuzzer reports.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/run.h"
#include "base/streams.h"

namespace tolvar::fuzz {

[[noreturn]] inline void broken(const char* rule, const RunOutput& run) {
  std::fprintf(stderr, "fuzz invariant broken: %s\nstatus %d\n--- stdout (%zu bytes)\n%s\n--- stderr\n%s\n", rule,
               run.status, run.out.size(), run.out.c_str(), run.err.c_str());
  std::abort();
}

inline void require(bool holds, const char* rule, const RunOutput& run) {
  if (!holds) broken(rule, run);
}

// Bytes held in memory, handed out a few at a time (1, 2, 3, 5, 8, 13, 1,
// ...) the way a pipe may deliver them, so that every read boundary falls
// somewhere inside the text.
class ChunkedSource : public ByteSource {
 public:
  explicit ChunkedSource(std::string_view bytes) : bytes_(bytes) {}
  // Bytes of the file known as `identity`, as MemoryOpener names its files.
  ChunkedSource(std::string_view bytes, FileIdentity identity) : bytes_(bytes), identity_(std::move(identity)) {}
  std::optional<FileIdentity> identity() const override { return identity_; }
  std::size_t read_some(char* buffer, std::size_t capacity) override {
    static constexpr std::size_t sizes[] = {1, 2, 3, 5, 8, 13};
    std::size_t count = std::min({capacity, sizes[reads_++ % std::size(sizes)], bytes_.size() - offset_});
    std::copy_n(bytes_.data() + offset_, count, buffer);
    offset_ += count;
    return count;
  }
  void rewind() override { offset_ = 0; }

 private:
  std::string_view bytes_;
  std::optional<FileIdentity> identity_;
  std::size_t offset_ = 0;
  std::size_t reads_ = 0;
};

class ChunkedOpener : public DataFileOpener {
 public:
  explicit ChunkedOpener(const std::map<std::string, std::string>& files) : files_(files) {}
  std::unique_ptr<ByteSource> open(const std::string& name) override {
    auto found = files_.find(name);
    if (found == files_.end()) return nullptr;
    return std::make_unique<ChunkedSource>(found->second, FileIdentity{0, 0, name});
  }

 private:
  const std::map<std::string, std::string>& files_;
};

enum class Reads { whole, chunked };

// One whole run over in-memory files and standard input; output files
// (-o, --listing, --symbols) are collected in memory, never written.
inline RunOutput run_in_memory(const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& files, std::string_view input,
                               Reads reads = Reads::whole) {
  if (reads == Reads::chunked) {
    ChunkedOpener opener(files);
    ChunkedSource source(input);
    MemorySink sink;
    return run_tolvar(std::span<const std::string>(arguments), opener, source, sink);
  }
  MemoryOpener opener;
  opener.files = files;
  StringSource source(input);
  MemorySink sink;
  return run_tolvar(std::span<const std::string>(arguments), opener, source, sink);
}

// The script of show_line in debug-piped mode: "a", the text, "", "u", "q".
inline bool is_debug_script(std::string_view out) {
  constexpr std::string_view head = "a\n";
  constexpr std::string_view tail = "\n\nu\nq\n";
  if (out.size() < head.size() + tail.size() || !out.starts_with(head) || !out.ends_with(tail)) return false;
  std::string_view text = out.substr(head.size(), out.size() - head.size() - tail.size());
  return text.find('\n') == std::string_view::npos;
}

inline bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// The number of bytes of a printed image, or -1 when `out` is no image.
inline long image_bytes(std::string_view out, bool spaces) {
  if (!spaces) {
    if (out.size() % 2 != 0) return -1;
    for (char c : out)
      if (!is_hex_digit(c)) return -1;
    return static_cast<long>(out.size() / 2);
  }
  if (out.empty() || out.back() != '\n') return -1;
  long count = 0;
  std::size_t i = 0;
  for (; i + 1 < out.size(); count++) {
    if (count % 16 == 0 && out[i++] != '\n') return -1;
    if (i + 3 > out.size() || !is_hex_digit(out[i]) || !is_hex_digit(out[i + 1]) || out[i + 2] != ' ') return -1;
    i += 3;
  }
  return i + 1 == out.size() ? count : -1;
}

// Every message a run can end with after "Fatal error: ".
inline bool is_known_fatal_message(std::string_view message) {
  static constexpr std::string_view messages[] = {
      "Not enough memory",
      "Cannot locate data file",
      "Length of input line too long",
      "Label without terminating :",
      "Illegal opcode",
      "Program too large for memory",
      "Position before start of memory",
      "Numeric literal too long",
      "Cannot convert label to byte",
      "Short jump over more than 128 bytes",
      "Redefinition of label",
      "No match for label",
      "Short jump > 128 bytes",
      "Why are we parsing this constant expression?",
      "Mismatched constant expression",
      "Unterminated constant expression",
      "Weird constant expression",
      "Missing operand in constant expression",
      "Unknown label in constant expression",
      "Division by zero in constant expression",
      "Constant expression nested too deeply",
      "Operand too long",
      "Missing operand",
      "Label too long",
      "Local label without a global label before it",
      "PAD operand is zero",
      "Value out of range for a byte field",
      "Value out of range for a word field",
      "Value out of range for a 24-bit field",
      "Byte placed twice",
      "Value out of range for a signed byte field",
      "Number expected after $",
      "Number expected after -",
      "Minus sign lost before a hexadecimal number",
      "Operand expected after <",
      "Operand expected after >",
      // The extended dialect.
      "Name not defined on an earlier line",
      "String without closing quote",
      "Unknown escape in string",
      "A string in DW",
      "Bad data item",
      "DS count is negative",
      "DS takes a count and a fill byte",
      "INCLUDE needs a file name in quotes",
      "Includes nested more than 16 deep",
      // Operand expressions and the literals of the extended dialect.
      "Unknown escape in character literal",
      "Operand expected in expression",
      "Missing ) in expression",
      "Unexpected character in expression",
      "Division by zero in expression",
      "Modulo by zero in expression",
      "Expression overflows 32 bits",
      "Shift count outside 0..31 in expression",
      "Expression nested too deeply",
      "Operand expressions need the full build, tolvar",
      // Macros, conditional assembly and repetition.
      "MACRO needs a name",
      "Bad macro name",
      "Macro name is a directive",
      "Macro name is a mnemonic",
      "Redefinition of macro",
      "MACRO inside a macro definition",
      "Bad parameter name",
      "Duplicate parameter",
      "Unknown parameter",
      "Too many arguments",
      "Unexpected operand",
      "ENDM without MACRO",
      "ENDR without REPT",
      "ENDIF without IF",
      "ELSE without IF",
      "ELSEIF without IF",
      "ELSE after ELSE",
      "ELSEIF after ELSE",
      "MACRO without ENDM",
      "REPT without ENDR",
      "IF without ENDIF",
      "EXITM outside a macro",
      "IFDEF needs a name",
      "IFNDEF needs a name",
      "Negative REPT count",
      "REPT counter must be a name",
      "Macro calls nested more than 64 deep",
      "More than 1000000 lines expanded",
      "Expanded line longer than 65535 characters",
  };
  // Messages that name a file or a word of the input.
  static constexpr std::string_view prefixes[] = {
      "Cannot open source file ",
      "Cannot read source file ",
      "Cannot open include file ",
      "Cannot read include file ",
      "Cannot open argument file ",
      "Cannot read argument file ",
      "Include cycle: ",
      "Too many includes (limit ",
      "Unknown word in the extended declaration: ",
      "Label before ",
      // The output files and formats.
      "Cannot write output file ",
      "Image addresses ",
      "--word-bytes 2 applies to the memh, mif and logisim formats, not to ",
      // The disassembler's image and label files.
      "Cannot open image file ",
      "Cannot read image file ",
      "Cannot open label file ",
      "Cannot read label file ",
      "Bad checksum on line ",
      "Bad Intel HEX record on line ",
      "Bad S-record on line ",
      "Address $",
      "Image of ",
      "--origin places a binary image; ",
      "No symbol format reads line ",
      "Not a label name: ",
      "No line of the tables places the byte ",
      "The disassembly does not assemble back to the image",
      // The disassembler's range file and the data files' flow marks.
      "Cannot open range file ",
      "Cannot read range file ",
      "A range is START END ROLE on line ",
      "Unknown range role ",
      "Not an address from 0 to $FFFF: ",
      "The range ends before it starts on line ",
      "The range overlaps the range ",
      "Unknown flow mark ",
  };
  for (std::string_view known : messages)
    if (message == known) return true;
  for (std::string_view prefix : prefixes)
    if (message.starts_with(prefix)) return true;
  // Messages that name a format or an address in their middle.
  if (message.starts_with("The ") && message.ends_with(" format needs -o FILE or a standard output that is not a terminal"))
    return true;
  // An output refused on another output or an input: "The listing file X
  // is also the image file Y".
  for (std::string_view output : {"The image file ", "The symbol file ", "The listing file ", "The source file "}) {
    if (message.starts_with(output) && message.find(" is also ") != std::string_view::npos) return true;
  }
  return message.starts_with("Origin ") && message.find(" is not the address of a 16-bit word (") != std::string_view::npos;
}

// The gnu form: "PLACE: error: MESSAGE", where MESSAGE may carry a detail in
// parentheses; the source line, the caret line and notes may follow.
inline bool is_gnu_failure_report(std::string_view err) {
  constexpr std::string_view error = ": error: ";
  if (!err.ends_with('\n')) return false;
  // A file name may hold ": error: " or a line feed itself: any occurrence
  // may be the one.
  for (std::size_t at = err.find(error); at != std::string_view::npos; at = err.find(error, at + 1)) {
    std::string_view message = err.substr(at + error.size());
    message = message.substr(0, message.find('\n'));
    if (is_known_fatal_message(message)) return true;
    std::size_t detail = message.rfind(" (");
    if (detail != std::string_view::npos && message.ends_with(')') &&
        is_known_fatal_message(message.substr(0, detail)))
      return true;
  }
  return false;
}

// A classic report whose "Fatal error: " line starts at `at`.
inline bool is_classic_failure_report(std::string_view err, std::size_t at, std::optional<bool> debug_piped) {
  constexpr std::string_view fatal = "Fatal error: ";
  if (!is_known_fatal_message(err.substr(at + fatal.size(), err.size() - at - fatal.size() - 1))) return false;
  std::string_view before = err.substr(0, at);
  if (before.empty()) return true;
  if (before.find('\n') != before.size() - 1) return false;
  if (before.starts_with("Line: |")) return debug_piped != true && before.ends_with("|\n");
  return before.starts_with("|") && before.ends_with(" bytes\n");
}

// The length of the warnings that open standard error: a signed byte
// field's value out of range, in the classic form ("Line: |...|" then
// "Warning: ...") or the gnu form (the warning, its line, its caret, its
// notes), and the note on bytes a BUILD back left out. A run that warns
// goes on, so they may precede anything.
inline std::size_t warnings_length(std::string_view err) {
  constexpr std::string_view warning = "Value out of range for a signed byte field";
  auto line_at = [&](std::size_t at) {
    std::size_t end = err.find('\n', at);
    return end == std::string_view::npos ? std::string_view() : err.substr(at, end + 1 - at);
  };
  std::size_t at = 0;
  for (;;) {
    std::string_view first = line_at(at);
    if (first.starts_with("Line: |")) {
      std::string_view second = line_at(at + first.size());
      if (second != "Warning: " + std::string(warning) + "\n") return at;
      at += first.size() + second.size();
    } else if (first.starts_with("tolvar: note: the image ends at offset ")) {
      // Bytes a BUILD back left out of the image, told once after the pass.
      at += first.size();
    } else if (first.find(": warning: " + std::string(warning)) != std::string_view::npos) {
      at += first.size();
      // The shown line and its caret, then the notes.
      for (int shown = 0; shown < 2 && at < err.size() && err.find(": note: ", at) != at; ++shown) {
        std::string_view next = line_at(at);
        if (next.empty() || next.find(": warning: ") != std::string_view::npos ||
            next.find(": error: ") != std::string_view::npos)
          break;
        at += next.size();
      }
      while (line_at(at).find(": note: ") != std::string_view::npos) at += line_at(at).size();
    } else {
      return at;
    }
  }
}

// Standard error of a failed run: at most one "Line: |...|" line (not in
// debug-piped mode) or one short-jump distance line, then the fatal error;
// or a command-line complaint followed by the help hint.
inline bool is_report_of_failure(std::string_view err, std::optional<bool> debug_piped) {
  constexpr std::string_view hint = "\"tolvar -?\" for help\n";
  if (err.ends_with(hint)) {
    std::string_view problem = err.substr(0, err.size() - hint.size());
    return problem == "Unrecognized empty argument\n" ||
           ((problem.starts_with("Missing ") || problem.starts_with("Empty ")) &&
            problem.find(" after -") != std::string_view::npos && problem.ends_with('\n') &&
            problem.find('\n') == problem.size() - 1) ||
           (problem.starts_with("Unrecognized argument: ") && problem.ends_with('\n')) ||
           // A value that an option does not take ("Unknown output format: X",
           // "Unknown check kind: X", ...).
           (((problem.starts_with("Unknown ") && problem.find(": ") != std::string_view::npos) ||
             problem.starts_with("--word-bytes takes 1 or 2, not ") ||
             problem.starts_with("--origin takes an address from 0 to $FFFF, not ") ||
             problem.starts_with("--entry takes an address from 0 to $FFFF, not ")) &&
            problem.ends_with('\n'));
  }
  if (is_gnu_failure_report(err)) return true;
  if (!err.ends_with('\n')) return false;
  // A failed run whose listing cannot be written, or is refused, says so
  // on a line of its own after its report.
  std::size_t last = err.rfind('\n', err.size() - 2);
  if (last != std::string_view::npos && err.substr(last + 1).starts_with("Fatal error: ") &&
      is_classic_failure_report(err.substr(last + 1), 0, false) &&
      is_report_of_failure(err.substr(0, last + 1), debug_piped))
    return true;
  // The shown text or a file name may hold "Fatal error: " itself: any
  // occurrence may begin the last line.
  constexpr std::string_view fatal = "Fatal error: ";
  for (std::size_t at = err.find(fatal); at != std::string_view::npos; at = err.find(fatal, at + 1)) {
    if (is_classic_failure_report(err, at, debug_piped)) return true;
  }
  return false;
}

// The same, after any warnings that opened standard error (a report whose
// text only looks like a warning is tried as it stands first).
inline bool is_failure_report(std::string_view err, std::optional<bool> debug_piped) {
  if (is_report_of_failure(err, debug_piped)) return true;
  std::size_t warnings = warnings_length(err);
  return warnings > 0 && is_report_of_failure(err.substr(warnings), debug_piped);
}

// What is known about a run's arguments when checking its output.
struct Expectation {
  std::optional<bool> spaces = true;  // unknown: either form of the image
  std::optional<bool> debug_piped = false;  // unknown: either form of a failure
  bool screens_possible = false;  // the arguments may print a help or version screen
  // The arguments hold --check, --explain or --syntax: their reports (or
  // the syntax file) mix with the screens and the errors of later
  // arguments in too many ways to name here (the end-to-end tables pin
  // them down), so only the status and the sameness of repeated runs are
  // checked.
  bool table_tools = false;
  // The arguments hold --disassemble or --identify: a complete run prints
  // a program or a ranking of tables, lines of text, not an image.
  bool disassembly = false;
};

// A disassembly's program or --identify's ranking: lines of at most 79
// characters, each ended.
inline bool is_disassembly_text(std::string_view out) {
  if (!out.empty() && !out.ends_with('\n')) return false;
  for (std::size_t start = 0; start < out.size();) {
    std::size_t end = out.find('\n', start);
    if (end - start > 79) return false;
    start = end + 1;
  }
  return true;
}

// The help, version and extensions screens, and the version number alone.
inline bool is_screen(std::string_view out) {
  bool version_number = !out.empty() && out.back() == '\n' &&
                        out.find_first_not_of("0123456789.") == out.size() - 1 && out.size() > 1;
  // What --explain shows of a line that assembles stands for the run, too.
  bool explanation = out.starts_with("line '");
  return out.starts_with("Tolvar\n  ") || out.starts_with("Tolvar: options beyond the classic set") || version_number ||
         explanation;
}

// What "--check" writes on standard error: lines "PLACE: warning: ..." and
// "PLACE: note: ..." (a data file's name may hold neither ": " nor a line
// feed in the fuzzers' file sets).
inline bool is_check_report(std::string_view err) {
  if (err.empty() || !err.ends_with('\n')) return false;
  for (std::size_t start = 0; start < err.size();) {
    std::size_t end = err.find('\n', start);
    std::string_view line = err.substr(start, end - start);
    if (line.find(": warning: ") == std::string_view::npos && line.find(": note: ") == std::string_view::npos)
      return false;
    start = end + 1;
  }
  return true;
}

// Runs twice, the second time with every file read in small pieces, and
// checks that both give the same result and that it is well-formed.
inline RunOutput run_checked(const std::vector<std::string>& arguments,
                             const std::map<std::string, std::string>& files, std::string_view input,
                             const Expectation& expect) {
  RunOutput first = run_in_memory(arguments, files, input);
  RunOutput second = run_in_memory(arguments, files, input, Reads::chunked);
  require(first.out == second.out && first.err == second.err && first.status == second.status,
          "the same input gives the same output, however it is read", second);
  const RunOutput& run = first;
  require(run.status == 0 || run.status == 1 || run.status == 9, "status is 0, 1 or 9", run);
  if (expect.table_tools) return first;
  if (run.status == 0) {
    if (expect.screens_possible && is_screen(run.out)) return first;
    // "--check" of tables with notes only.
    if (expect.screens_possible && run.out.empty() && is_check_report(run.err)) return first;
    if (expect.disassembly && !(expect.screens_possible && is_screen(run.out))) {
      require(is_disassembly_text(run.out), "a disassembly prints lines of at most 79 characters", run);
      return first;
    }
    require(warnings_length(run.err) == run.err.size(), "a complete run writes at most warnings on standard error",
            run);
    long bytes = expect.spaces ? image_bytes(run.out, *expect.spaces)
                               : std::max(image_bytes(run.out, true), image_bytes(run.out, false));
    require(bytes >= 0, "a complete run prints a well-formed image", run);
    require(bytes <= 59999, "the image holds at most 59999 bytes", run);
  } else if (run.status == 1) {
    // --explain of a line that does not assemble, or explanations before a
    // later argument failed: the explanations, and any report on standard
    // error.
    if (expect.screens_possible && run.out.starts_with("line '")) {
      require(run.err.empty() || is_failure_report(run.err, expect.debug_piped), "an explanation ends cleanly", run);
      return first;
    }
    // "--check" of tables with a warning.
    if (expect.screens_possible && run.out.empty() && is_check_report(run.err)) return first;
    if (expect.disassembly && !(expect.screens_possible && is_screen(run.out))) {
      require(is_disassembly_text(run.out), "a disassembly prints lines of at most 79 characters", run);
      return first;
    }
    require(run.out.empty() || (expect.debug_piped != false && is_debug_script(run.out)),
            "a failed run leaves at most the debugger script on standard output", run);
    require(is_failure_report(run.err, expect.debug_piped), "a failed run ends with a known report", run);
  } else {
    require(run.out.empty(), "status 9 writes nothing on standard output", run);
  }
  return first;
}

}  // namespace tolvar::fuzz
