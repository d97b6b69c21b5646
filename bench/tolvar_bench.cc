// Microbenchmarks: entry choice through the index and by the plain walk,
// operand scanning, literals, operand extraction, loading a table, a whole
// run of a 20,000-line program, --check of a table, disassembling an image
// against assembling the program printed, and the language server's time
// from an edit to its diagnostics, all against the real tables.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/known_names.h"
#include "lsp/message_framing.h"
#include "lsp/server.h"
#include "base/literals.h"
#include "codegen/operands.h"
#include "source/assembly.h"
#include "run/run.h"
#include "base/streams.h"
#include "table/data_file.h"
#include "table/matcher.h"

namespace tolvar {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string table_text(const std::string& cpu) { return read_file(std::string(TOLVAR_SOURCE_DIR) + "/tables/" + cpu + ".dat"); }

// One line for every entry of the table, its markers filled with small
// numbers, in file order (DB, DW, then the instructions).
std::vector<std::string> lines_for_entries(const std::string& table) {
  std::vector<std::string> lines;
  std::istringstream in(table);
  for (std::string row; std::getline(in, row);) {
    if (row.empty() || row[0] == '*' || row.find('|') == std::string::npos) continue;
    std::string line;
    for (char c : row.substr(0, row.find('|'))) line += (c == '#') ? "5" : (c == '$') ? "$1234" : std::string(1, c);
    lines.push_back(line);
  }
  return lines;
}

// A program of `count` lines cycling through the entries; a branch refers
// to a label on its own line, so that every distance is in reach.
std::string program_for(const std::string& table, std::size_t count) {
  std::vector<std::string> lines = lines_for_entries(table);
  std::string program;
  for (std::size_t k = 0; k < count; ++k) {
    std::string line = lines[k % lines.size()];
    bool branch = line.starts_with('J') ? line.starts_with("JR") : line.starts_with('B') && line.ends_with("$1234");
    if (branch || line.starts_with("DJNZ")) {
      std::string label = "@B" + std::to_string(k);
      line = label + ": " + line.substr(0, line.rfind("$1234")) + label;
    }
    program += "        " + line + "  // a comment\n";
  }
  return program;
}

struct LoadedTable {
  explicit LoadedTable(const std::string& cpu) {
    MemoryOpener opener;
    opener.files["t.dat"] = table_text(cpu);
    load_data_file(a.table, a.diag, opener, "t.dat");
    lines = lines_for_entries(opener.files["t.dat"]);
  }
  Assembly a;
  std::vector<std::string> lines;
};

using Chooser = const TableEntry* (*)(const InstructionTable&, std::string_view);

// Per line: one line for each entry of the table in turn.
void BM_ChooseEntry(benchmark::State& state, const char* cpu, Chooser choose) {
  LoadedTable loaded(cpu);
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(choose(loaded.a.table, loaded.lines[k]));
    if (++k == loaded.lines.size()) k = 0;
  }
}
BENCHMARK_CAPTURE(BM_ChooseEntry, z80_indexed, "z80", &find_best_entry);
BENCHMARK_CAPTURE(BM_ChooseEntry, z80_walk, "z80", &find_best_entry_linear);
BENCHMARK_CAPTURE(BM_ChooseEntry, 6502_indexed, "6502", &find_best_entry);
BENCHMARK_CAPTURE(BM_ChooseEntry, 6502_walk, "6502", &find_best_entry_linear);

// The extended dialect's choice, per line, on the same lines: every
// operand of a classic shape, or (with_expression) each marker's operand
// written as an expression of the same value ("2+3", "$1230+4").
class NoNames : public KnownNames {
 public:
  std::optional<std::int32_t> value_of(std::string_view) const override { return std::nullopt; }
  std::optional<std::int32_t> line_address() const override { return 0x100; }
};

void BM_ChooseExtended(benchmark::State& state, const char* cpu, bool with_expression) {
  LoadedTable loaded(cpu);
  if (with_expression) {
    for (std::string& line : loaded.lines) {
      for (std::size_t at = 0; (at = line.find("$1234", at)) != std::string::npos; at += 8) line.replace(at, 5, "$1230+4");
      std::size_t five = line.rfind('5');
      if (five != std::string::npos && line.find('+', five) == std::string::npos) line.replace(five, 1, "2+3");
    }
  }
  NoNames names;
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(find_best_entry(loaded.a.table, loaded.lines[k], names));
    if (++k == loaded.lines.size()) k = 0;
  }
}
BENCHMARK_CAPTURE(BM_ChooseExtended, z80_classic_shapes, "z80", false);
BENCHMARK_CAPTURE(BM_ChooseExtended, z80_expressions, "z80", true);
BENCHMARK_CAPTURE(BM_ChooseExtended, 6502_classic_shapes, "6502", false);
BENCHMARK_CAPTURE(BM_ChooseExtended, 6502_expressions, "6502", true);

const std::vector<std::string> operands = {"5", "255", "$FF", "$1234", "-128", "@LOOP", "$(@L+2)", "65535"};

void BM_ScanOperand(benchmark::State& state) {
  std::size_t k = 0;
  for (auto _ : state) {
    std::size_t index = 0;
    benchmark::DoNotOptimize(scan_operand(operands[k], index));
    if (++k == operands.size()) k = 0;
  }
}
BENCHMARK(BM_ScanOperand);

void BM_ParseLiteral(benchmark::State& state) {
  const std::vector<std::string> literals = {"5", "255", "$FF", "$1234", "-128", "65535", "1A", "-$10"};
  Settings settings;
  SourceMap sources;
  Diagnostics diag(settings, sources);
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(parse_literal(diag, literals[k]));
    if (++k == literals.size()) k = 0;
  }
}
BENCHMARK(BM_ParseLiteral);

void BM_ExtractOperand(benchmark::State& state) {
  const std::vector<std::string> texts = {"LD (IX+5),$12", "LDA $1234,X", "JR NZ,@LOOP", "DB 1,2,3,4,5,6,7,8"};
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(extract_operand(texts[k], 2));
    if (++k == texts.size()) k = 0;
  }
}
BENCHMARK(BM_ExtractOperand);

void BM_LoadTable(benchmark::State& state, const char* cpu) {
  MemoryOpener opener;
  opener.files["t.dat"] = table_text(cpu);
  for (auto _ : state) {
    Assembly a;
    load_data_file(a.table, a.diag, opener, "t.dat");
    // The index is built at the first lookup.
    benchmark::DoNotOptimize(find_best_entry(a.table, "NOP"));
  }
}
BENCHMARK_CAPTURE(BM_LoadTable, z80, "z80");
BENCHMARK_CAPTURE(BM_LoadTable, 6502, "6502");

// How a whole run reads the program: as written, under --extended, or
// under --extended in lower case with ';' comments (every line folded).
enum class Spelling { classic, extended, extended_lower_case };

std::string lower_case_with_semicolons(const std::string& program) {
  std::string spelled;
  spelled.reserve(program.size());
  for (std::size_t at = 0; at < program.size(); ++at) {
    if (program.compare(at, 2, "//") == 0) {
      spelled += ';';
      ++at;
    } else {
      spelled += static_cast<char>(std::tolower(static_cast<unsigned char>(program[at])));
    }
  }
  return spelled;
}

// Whole runs of a program that places 20,000 lines, until the time is up.
void run_whole(benchmark::State& state, MemoryOpener& opener, const std::string& program,
               const std::vector<std::string>& arguments) {
  for (auto _ : state) {
    StringSource input(program);
    RunOutput result = run_tolvar(arguments, opener, input);
    if (result.status != 0) {
      state.SkipWithError(result.err.c_str());
      break;
    }
    benchmark::DoNotOptimize(result.out.data());
  }
  state.SetItemsProcessed(state.iterations() * 20000);
}

void BM_WholeRun(benchmark::State& state, const char* cpu, Spelling spelling = Spelling::classic) {
  MemoryOpener opener;
  opener.files["t.dat"] = table_text(cpu);
  std::string program = program_for(opener.files["t.dat"], 20000);
  std::vector<std::string> arguments = {"-f", "t.dat"};
  if (spelling != Spelling::classic) arguments.insert(arguments.begin(), "--extended");
  if (spelling == Spelling::extended_lower_case) program = lower_case_with_semicolons(program);
  run_whole(state, opener, program, arguments);
  state.SetLabel("items: source lines");
}
BENCHMARK_CAPTURE(BM_WholeRun, z80, "z80")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeRun, 6502, "6502")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeRun, z80_extended, "z80", Spelling::extended)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeRun, z80_extended_lower_case, "z80", Spelling::extended_lower_case)
    ->Unit(benchmark::kMillisecond);

// --check of a table as a whole run: loading it, reading it again for the
// lines, every check. z80-index-bits.dat is 12,288 entries without markers,
// each of which the choice check looks up as a line.
void BM_CheckTable(benchmark::State& state, const char* cpu) {
  MemoryOpener opener;
  opener.files["t.dat"] = table_text(cpu);
  const std::vector<std::string> arguments = {"-f", "t.dat", "--check"};
  for (auto _ : state) {
    StringSource input("");
    RunOutput result = run_tolvar(arguments, opener, input);
    if (result.status != 0) {
      state.SkipWithError(result.err.c_str());
      break;
    }
    benchmark::DoNotOptimize(result.err.data());
  }
}
BENCHMARK_CAPTURE(BM_CheckTable, z80_index_bits, "z80-index-bits")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckTable, z80, "z80")->Unit(benchmark::kMillisecond);

// 20,000 Z80 lines in the extended dialect: half of them from calls of ten
// 10-line macros with a byte argument, half from REPT 10 of 10-line bodies;
// or the same lines written out (a run from macros and REPT costs at most
// 1.5 times one of the lines written out). The lines are the entries' own,
// without branches: a REPT body or a macro called again holds no label.
std::string expansion_program(const std::string& table, bool expanded) {
  std::vector<std::string> lines;
  for (std::string& line : lines_for_entries(table))
    if (!line.starts_with('J') && !line.starts_with("DJNZ") && !line.starts_with("DB") && !line.starts_with("DW"))
      lines.push_back(line);
  auto body = [&](std::size_t first, const std::string& argument) {
    std::string text;
    for (std::size_t k = 0; k < 10; ++k) {
      std::string line = lines[(first + k) % lines.size()];
      if (std::size_t five = line.find(",5"); five != std::string::npos) line.replace(five + 1, 1, argument);
      text += "        " + line + "\n";
    }
    return text;
  };
  std::string program;
  for (std::size_t m = 0; expanded && m < 10; ++m)
    program += "        MACRO BLOCK" + std::to_string(m) + " V\n" + body(m * 10, "\\V") + "        ENDM\n";
  for (std::size_t k = 0; k < 1000; ++k) {
    std::string value = std::to_string(k % 128);
    program += expanded ? "        BLOCK" + std::to_string(k % 10) + " " + value + "\n" : body(k % 10 * 10, value);
  }
  for (std::size_t k = 0; k < 100; ++k) {
    std::string lines_of_body = body(100 + k * 10, "7");
    if (expanded) {
      program += "        REPT 10\n" + lines_of_body + "        ENDR\n";
    } else {
      for (int round = 0; round < 10; ++round) program += lines_of_body;
    }
  }
  return program;
}

void BM_Expansion(benchmark::State& state, bool expanded) {
  MemoryOpener opener;
  opener.files["t.dat"] = table_text("z80");
  const std::string program = expansion_program(opener.files["t.dat"], expanded);
  run_whole(state, opener, program, {"--extended", "-f", "t.dat"});
  state.SetLabel("items: placed lines");
}
BENCHMARK_CAPTURE(BM_Expansion, z80_written_out, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Expansion, z80_from_macros_and_rept, true)->Unit(benchmark::kMillisecond);

// The disassembler over an image of 59,999 bytes (the most an image holds)
// of the table's own code, and assembling the program it prints: the two
// times are to be of the same order.
struct DisassemblyBench {
  explicit DisassemblyBench(const char* cpu) {
    opener.files["t.dat"] = table_text(cpu);
    std::string code;
    const std::string source = program_for(opener.files["t.dat"], 20000);
    while (code.size() < 59999) {
      StringSource input(source);
      code += run_tolvar(std::vector<std::string>{"-f", "t.dat", "--format", "bin"}, opener, input).out;
    }
    code.resize(59999);
    opener.files["image.bin"] = code;
    StringSource none("");
    program = run_tolvar(std::vector<std::string>{"-f", "t.dat", "--disassemble", "image.bin"}, opener, none).out;
  }
  MemoryOpener opener;
  std::string program;
};

void BM_Disassemble(benchmark::State& state, const char* cpu) {
  DisassemblyBench bench(cpu);
  const std::vector<std::string> arguments = {"-f", "t.dat", "--disassemble", "image.bin"};
  for (auto _ : state) {
    StringSource input("");
    RunOutput result = run_tolvar(arguments, bench.opener, input);
    if (result.status != 0) {
      state.SkipWithError(result.err.c_str());
      break;
    }
    benchmark::DoNotOptimize(result.out.data());
  }
  state.SetBytesProcessed(state.iterations() * 59999);
}
BENCHMARK_CAPTURE(BM_Disassemble, z80, "z80")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Disassemble, 6502, "6502")->Unit(benchmark::kMillisecond);

void BM_AssembleDisassembly(benchmark::State& state, const char* cpu) {
  DisassemblyBench bench(cpu);
  const std::vector<std::string> arguments = {"-f", "t.dat", "--extended", "--format", "bin"};
  for (auto _ : state) {
    StringSource input(bench.program);
    RunOutput result = run_tolvar(arguments, bench.opener, input);
    if (result.status != 0 || result.out != bench.opener.files["image.bin"]) {
      state.SkipWithError("the program does not assemble to the image");
      break;
    }
    benchmark::DoNotOptimize(result.out.data());
  }
  state.SetBytesProcessed(state.iterations() * 59999);
}
BENCHMARK_CAPTURE(BM_AssembleDisassembly, z80, "z80")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AssembleDisassembly, 6502, "6502")->Unit(benchmark::kMillisecond);

// The language server editing one line of a 20,000-line program, 10,000
// times: each edit is a didChange of one line (a character added to its
// comment, then taken away again), and its time runs from the moment the
// server reads the edit to the moment it sends the diagnostics. Reported as
// the distribution (p50, p95, max, in microseconds), the resident memory
// after 1,000 edits and after 10,000, and the process's peak.
class ScriptedClient : public ByteSource {
 public:
  explicit ScriptedClient(std::vector<std::string> messages) : messages_(std::move(messages)) {}

  std::size_t read_some(char* buffer, std::size_t capacity) override {
    if (next_ == messages_.size()) return 0;
    const std::string& message = messages_[next_];
    if (offset_ == 0) sent_at = std::chrono::steady_clock::now();
    std::size_t taken = std::min(capacity, message.size() - offset_);
    std::memcpy(buffer, message.data() + offset_, taken);
    offset_ += taken;
    if (offset_ == message.size()) {
      ++next_;
      offset_ = 0;
    }
    return taken;
  }

  std::chrono::steady_clock::time_point sent_at;

 private:
  std::vector<std::string> messages_;
  std::size_t next_ = 0;
  std::size_t offset_ = 0;
};

std::string json_string(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    if (c == '\n') {
      quoted += "\\n";
      continue;
    }
    quoted += c;
  }
  return quoted + "\"";
}

std::vector<std::string> editing_session(const std::string& program, std::size_t edits) {
  const std::string table = std::string(TOLVAR_SOURCE_DIR) + "/tables/z80.dat";
  const std::string uri = "file:///nowhere/edited.asm";
  std::vector<std::size_t> line_lengths;
  for (std::size_t start = 0; start < program.size();) {
    std::size_t end = program.find('\n', start);
    line_lengths.push_back(end - start);
    start = end + 1;
  }
  std::vector<std::string> messages = {
      framed(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"initializationOptions":{"args":["-f",)" +
             json_string(table) + "]}}}"),
      framed(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":")" + uri +
             R"(","languageId":"asm","version":1,"text":)" + json_string(program) + "}}}")};
  std::uint64_t random = 12345;
  std::size_t line = 0;
  for (std::size_t k = 0; k < edits; ++k) {
    if (k % 2 == 0) {
      random = random * 6364136223846793005u + 1442695040888963407u;
      line = static_cast<std::size_t>(random >> 33) % line_lengths.size();
    }
    std::string at = std::to_string(line_lengths[line]);
    std::string end = k % 2 == 0 ? at : std::to_string(line_lengths[line] + 1);
    std::string text = k % 2 == 0 ? "x" : "";
    messages.push_back(framed(R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":")" +
                              uri + R"(","version":)" + std::to_string(k + 2) +
                              R"(},"contentChanges":[{"range":{"start":{"line":)" + std::to_string(line) +
                              R"(,"character":)" + at + R"(},"end":{"line":)" + std::to_string(line) +
                              R"(,"character":)" + end + R"(}},"text":")" + text + R"("}]}})"));
  }
  messages.push_back(framed(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})"));
  messages.push_back(framed(R"({"jsonrpc":"2.0","method":"exit"})"));
  return messages;
}

// The resident memory of the process now, in MiB.
double resident_mib() {
  std::ifstream statm("/proc/self/statm");
  double pages_total = 0;
  double pages_resident = 0;
  statm >> pages_total >> pages_resident;
  return pages_resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_LanguageServerEdit(benchmark::State& state) {
  constexpr std::size_t edits = 10000;
  const std::string program = program_for(table_text("z80"), 20000);
  for (auto _ : state) {
    ScriptedClient client(editing_session(program, edits));
    std::vector<double> latencies;
    bool clean = true;
    int status = serve_language(client, [&](std::string_view message) {
      if (message.find("publishDiagnostics") == std::string_view::npos) return true;
      auto took = std::chrono::steady_clock::now() - client.sent_at;
      latencies.push_back(std::chrono::duration<double, std::micro>(took).count());
      if (latencies.size() == 1001) state.counters["rss_after_1000_MiB"] = resident_mib();
      clean = clean && message.find(R"("diagnostics":[])") != std::string_view::npos;
      return true;
    });
    if (status != 0 || !clean || latencies.size() != edits + 1) {
      state.SkipWithError("the edited program does not assemble cleanly");
      break;
    }
    latencies.erase(latencies.begin());  // the didOpen
    std::sort(latencies.begin(), latencies.end());
    state.counters["p50_us"] = latencies[latencies.size() / 2];
    state.counters["p95_us"] = latencies[latencies.size() * 95 / 100];
    state.counters["max_us"] = latencies.back();
    state.counters["rss_after_10000_MiB"] = resident_mib();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
}
BENCHMARK(BM_LanguageServerEdit)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvar

BENCHMARK_MAIN();
