// The language server end to end, on both executables: the protocol
// messages go in on standard input, the answers come out on standard output
// byte for byte, and the exit status says whether "shutdown" came before the
// end. Malformed headers and messages are answered and the server goes on.
// Documents opened and edited in a workspace folder get the diagnostics of
// their runs: on open, cleared by an edit, on the files they include, on a
// table opened for itself.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

// The length counts the bytes of the body, not its characters. A body of {x} gives
// "Content-Length: 3", an empty line and the three bytes. Placeholders must be replaced before
// this, or the count would be that of the placeholder.
std::string framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The id is pasted in as raw JSON, so the caller chooses its type: 1 sends a number, and "a" with
// its quotes sends a string.
std::string request(const std::string& id, const std::string& method) {
  return framed(R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":")" + method + R"(","params":{}})");
}

// Without an id the message is a notification, which gets no answer. It has no params either,
// which is what gives a didOpen built here the wrong shape.
std::string notice(const std::string& method) { return framed(R"({"jsonrpc":"2.0","method":")" + method + "\"}"); }

// The keys stand in alphabetical order because the answers are compared byte for byte. The message
// is pasted in unescaped, so it must hold no quote, backslash or control character; refused()
// below escapes its own.
std::string error(const std::string& id, int code, const std::string& message) {
  return framed(R"({"error":{"code":)" + std::to_string(code) + R"(,"message":")" + message + R"("},"id":)" + id +
                R"(,"jsonrpc":"2.0"})");
}

// The value is raw JSON, such as null or an object, and goes in as it stands.
std::string result(const std::string& id, const std::string& value) {
  return framed(R"({"id":)" + id + R"(,"jsonrpc":"2.0","result":)" + value + "}");
}

// The id is fixed at 1, so an initialize request whose answer is compared with this must be sent
// with id 1. A new server capability has to be added here in its alphabetical place, or the cases
// that initialize fail.
std::string initialized(const std::string& program) {
  return result("1", R"({"capabilities":{"completionProvider":{},"definitionProvider":true,"documentFormattingProvider":true,"documentSymbolProvider":true,)"
                     R"("hoverProvider":true,"referencesProvider":true,"renameProvider":{"prepareProvider":true},)"
                     R"("textDocumentSync":{"change":2,"openClose":true}},"serverInfo":{"name":")" + program + R"(","version":")" TOLVAR_VERSION
                     R"("}})");
}

// One conversation: the whole of standard input and the whole of standard output expected for it.
// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct ServerCase {
  std::string name;
  std::string input;
  std::string output;  // "@init" stands for the answer to initialize, which names the program
  int status;
};

const std::string init = request("1", "initialize");
// Two messages but one answer: exit is a notification, so said_bye answers id 9 alone.
const std::string bye = request("9", "shutdown") + notice("exit");
const std::string said_bye = result("9", "null");

// Answers are listed in the order of the messages they belong to. Notifications add nothing to the
// output even when their method is unknown: in unknown_request_and_notification the request with
// id "a" gets an error and the notification of the same method gets none. An error carries the id
// null where the message gave no usable one, as for the array and for the id that is an object.
std::vector<ServerCase> server_cases() {
  // The status follows the shutdown request, not the exit notice: input that ends right after
  // shutdown gives 0, while exit without shutdown gives 1. A request refused after shutdown leaves
  // the status at 0.
  return {
      {"initialize_shutdown_exit", init + notice("initialized") + bye, "@init" + said_bye, 0},
      {"exit_without_shutdown", init + notice("exit"), "@init", 1},
      {"end_of_input_without_shutdown", init, "@init", 1},
      {"end_of_input_after_shutdown", init + request("9", "shutdown"), "@init" + said_bye, 0},
      {"nothing_at_all", "", "", 1},
      {"request_before_initialize", request("0", "shutdown") + init + bye,
       error("0", -32002, "The server is not initialized") + "@init" + said_bye, 0},
      {"initialize_twice", init + request("2", "initialize") + bye,
       "@init" + error("2", -32600, "The server is initialized already") + said_bye, 0},
      {"unknown_request_and_notification", init + request("\"a\"", "no/such") + notice("no/such") + bye,
       "@init" + error("\"a\"", -32601, "Unknown method: no/such") + said_bye, 0},
      {"cancel_and_notifications_of_the_wrong_shape_are_dropped",
       init + notice("$/cancelRequest") + notice("textDocument/didOpen") + notice("textDocument/didChange") +
           notice("textDocument/didClose") + bye,
       "@init" + said_bye, 0},
      {"request_after_shutdown", init + request("9", "shutdown") + request("3", "shutdown") + notice("exit"),
       "@init" + said_bye + error("3", -32600, "The server is shut down"), 0},
      {"malformed_header_and_messages",
       init + "garbage\r\n\r\n" + framed("{x}") + framed("[1]") + framed(R"({"id":{},"method":"m"})") + bye,
       "@init" + error("null", -32700, "Header line without a colon") + error("null", -32700, "The message is not JSON") +
           error("null", -32600, "Not a request or a notification") +
           error("null", -32600, "Not a request or a notification") + said_bye,
       0},
  };
}

void PrintTo(const ServerCase& c, std::ostream* stream) { *stream << c.name; }

// Adds no state; it ties ServerCase to the parameterized test below.
class LanguageServer : public testing::TestWithParam<ServerCase> {};

void check_on(const ServerCase& c, const char* executable, const std::string& program) {
  Invocation invocation;
  invocation.executable = executable;
  invocation.args = {"--lsp"};
  invocation.stdin_bytes = c.input;
  invocation.stdin_mode = StdinMode::Pipe;
  invocation.for_corpus = false;
  ProcessResult actual = run_process(invocation);
  std::string output = c.output;
  // Replaces the first "@init" alone, which is enough because no case expects more than one. Where
  // there is none, as in nothing_at_all, the output stays as written.
  if (std::size_t at = output.find("@init"); at != std::string::npos) output.replace(at, 5, initialized(program));
  EXPECT_EQ(escape_bytes(actual.out), escape_bytes(output)) << program;
  // Protocol errors are reported as answers, so standard error must stay empty even for malformed
  // input.
  EXPECT_EQ(actual.err, "") << program;
  EXPECT_EQ(actual.status, c.status) << program;
}

// Both executables get the same input; the expected output differs only in the program name inside
// the answer to initialize.
TEST_P(LanguageServer, AnswersAsExpected) {
  check_on(GetParam(), full_binary(), "tolvar");
  check_on(GetParam(), compact_binary(), "tolvar16");
}

// The case name ends the test's name, as in
// Protocol/LanguageServer.AnswersAsExpected/initialize_twice, so a single case can be picked with
// a filter.
INSTANTIATE_TEST_SUITE_P(Protocol, LanguageServer, testing::ValuesIn(server_cases()),
                         [](const testing::TestParamInfo<ServerCase>& info) { return info.param.name; });

// Documents in a workspace folder. "@dir" in a message or an answer stands
// for the folder, made afresh for each run.

// A JSON string, escaped as the server writes one.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // Room for the backslash, the u, four digits and the terminating null, seven bytes in all.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      // UTF-8 bytes from 0x80 up arrive here unchanged. The cast to unsigned char above sees to
      // that: where char is signed they are negative, and would otherwise pass for control
      // characters.
      out += c;
    }
  }
  return out + "\"";
}

// The placeholder stays in the string until with_folder() puts the path in. With an absolute path
// the result has three slashes: two from the scheme, one from the path.
std::string uri(const std::string& name) { return quoted("file://@dir/" + name); }

// Gives the body without its header, since the folder's path must go in before the length is
// counted. The version is fixed at 1, so the edits of a document go on from 2.
std::string opened(const std::string& name, const std::string& text, const std::string& language = "asm") {
  return R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"languageId":")" + language +
         R"(","text":)" + quoted(text) + R"(,"uri":)" + uri(name) + R"(,"version":1}}})";
}

// Lines and characters count from 0. The same text serves messages and expected answers, which is
// why the keys are in alphabetical order.
std::string position(int line, int character) {
  return R"({"character":)" + std::to_string(character) + R"(,"line":)" + std::to_string(line) + "}";
}

// A stretch of one line, its end exclusive, in UTF-16 units. {1, 2, 9} covers "BOGUS 1" in the
// second line "  BOGUS 1": it starts after two blanks and is seven characters long.
struct Span {
  int line;
  int start;
  int end;
};

// The end is written before the start, again for the alphabetical order of the expected answers.
std::string range(Span span) {
  return R"({"end":)" + position(span.line, span.end) + R"(,"start":)" + position(span.line, span.start) + "}";
}

// An edit of one line's characters [start, end) to `text`.
std::string edited(const std::string& name, int version, Span span, const std::string& text) {
  // The span is measured in the text as the edits before it left it. Once LOAD has replaced the
  // five characters of BOGUS at {1, 2, 7}, the next edit of that word must name {1, 2, 6}.
  return R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"contentChanges":[{"range":)" + range(span) +
         R"(,"text":)" + quoted(text) + R"(}],"textDocument":{"uri":)" + uri(name) + R"(,"version":)" +
         std::to_string(version) + "}}}";
}

std::string closed(const std::string& name) {
  return R"({"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":)" + uri(name) + "}}}";
}

// A note that goes with a diagnostic. It has a place of its own, with the document named
// separately, so it need not lie where the diagnostic does.
struct Related {
  std::string name;
  Span span;
  std::string message;
};

std::string diagnostic(Span span, int severity, const std::string& message, const std::vector<Related>& related = {}) {
  std::string text = R"({"message":)" + quoted(message) + R"(,"range":)" + range(span);
  // Without notes the key is left out altogether; an empty array would not match the server's
  // bytes.
  if (!related.empty()) {
    text += R"(,"relatedInformation":[)";
    for (std::size_t i = 0; i < related.size(); ++i) {
      if (i > 0) text += ",";
      text += R"({"location":{"range":)" + range(related[i].span) + R"(,"uri":)" + uri(related[i].name) +
              R"(},"message":)" + quoted(related[i].message) + "}";
    }
    text += "]";
  }
  return text + R"(,"severity":)" + std::to_string(severity) + R"(,"source":"tolvar"})";
}

// The diagnostics published for a document; version 0 for a file not open.
std::string published(const std::string& name, int version, const std::vector<std::string>& diagnostics) {
  std::string list;
  // The comma goes before each item but the first. No diagnostics at all give an empty array,
  // which tells the client to clear what it showed for the document.
  for (const std::string& d : diagnostics) list += (list.empty() ? "" : ",") + d;
  return R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[)" + list +
         R"(],"uri":)" + uri(name) + (version > 0 ? R"(,"version":)" + std::to_string(version) : "") + "}}";
}

// Severities as the protocol numbers them, the gravest lowest.
constexpr int error_severity = 1;
constexpr int warning_severity = 2;
constexpr int note_severity = 3;

// One editing session in a workspace folder. Messages and answers are bodies without headers in
// which "@dir" may stand; check_documents_on() adds the folder's path, the headers, the initialize
// exchange before them and the shutdown after them.
struct DocumentCase {
  std::string name;
  std::vector<CaseFile> files;  // in the workspace folder
  std::vector<std::string> messages;
  // In the order the server must send them: diagnostics it publishes and answers to requests share
  // one list.
  std::vector<std::string> answers;
  std::string initialization_options = "";  // JSON, or nothing
  bool related_information = true;          // the client shows notes as related information
  std::vector<std::string> server_arguments = {};  // beside --lsp
};

void PrintTo(const DocumentCase& c, std::ostream* stream) { *stream << c.name; }

std::string with_folder(std::string text, const std::string& folder) {
  // The search goes on behind the inserted path, so a path that itself held "@dir" would not be
  // replaced again without end.
  for (std::size_t at = text.find("@dir"); at != std::string::npos; at = text.find("@dir", at + folder.size())) {
    text.replace(at, 4, folder);
  }
  return text;
}

// A workspace folder of its own ("@dir" in its files' text stands for it),
// removed afterwards.
class Folder {
 public:
  explicit Folder(const std::vector<CaseFile>& files) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvar-lsp-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs the writable buffer, and the pattern
    // holds the real name afterwards. When it fails the constructor throws, and the test ends
    // before a server is started.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    for (const CaseFile& file : files) {
      // Needs path_ set already, for the file's name and for its text. Binary mode keeps line ends
      // as the case wrote them, and the temporary stream closes the file at the end of the
      // statement. No directories are made, so the file's path must be a plain name.
      std::ofstream(path_ + "/" + file.path, std::ios::binary) << with_folder(file.contents, path_);
    }
  }
  ~Folder() {
    // With an error code remove_all reports a failed removal there instead of throwing, which a
    // destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::vector<std::string> names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
    // The directory is listed in no particular order; sorting lets two listings be compared.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

// Writes the whole conversation to the server at once and compares the whole of its output, so a
// surplus, absent or reordered message fails the case. The expected output is built in step with
// the input: initialize, the case's own messages, shutdown.
void check_documents_on(const DocumentCase& c, const char* executable, const std::string& program) {
  // Must outlive the run and the last listing, since the files go when it is destroyed.
  Folder folder(c.files);
  std::string params = R"({"capabilities":{"textDocument":{"publishDiagnostics":{"relatedInformation":)" +
                       std::string(c.related_information ? "true" : "false") + "}}}";
  // The options are raw JSON. When the case has none the key is left out, not sent empty.
  if (!c.initialization_options.empty()) params += R"(,"initializationOptions":)" + c.initialization_options;
  params += R"(,"rootUri":"file://@dir"})";
  // The path goes in before the header is made, so that Content-Length counts the real path and
  // not the four characters of "@dir".
  std::string input = framed(with_folder(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":)" + params + "}",
                                         folder.path()));
  for (const std::string& message : c.messages) input += framed(with_folder(message, folder.path()));
  // Framed already and without a placeholder, so it is added as it is.
  input += bye;
  std::string output = initialized(program);
  for (const std::string& answer : c.answers) output += framed(with_folder(answer, folder.path()));
  output += said_bye;
  Invocation invocation;
  invocation.executable = executable;
  invocation.args = {"--lsp"};
  // These go on the server's command line, apart from the arguments in the folder's tolvar.args.
  invocation.args.insert(invocation.args.end(), c.server_arguments.begin(), c.server_arguments.end());
  invocation.stdin_bytes = input;
  invocation.stdin_mode = StdinMode::Pipe;
  invocation.for_corpus = false;
  // Taken after the case's files are written and before the server starts, so a difference
  // afterwards comes from the run. Names are compared, not contents.
  std::vector<std::string> names_before = folder.names();
  ProcessResult actual = run_process(invocation);
  EXPECT_EQ(escape_bytes(actual.out), escape_bytes(output)) << program;
  EXPECT_EQ(actual.err, "") << program;
  EXPECT_EQ(actual.status, 0) << program;
  EXPECT_EQ(folder.names(), names_before) << program << ": the server writes no file";
}

std::string repeated(const std::string& text, std::size_t count) {
  std::string all;
  // Reserved once because the large document is built here: 10 << 18 copies of the four bytes
  // "NOP\n" make 10 MB.
  all.reserve(text.size() * count);
  for (std::size_t k = 0; k < count; ++k) all += text;
  return all;
}

// The argument file the server finds in the workspace folder, with one argument to a line: -f and
// its value stand on lines of their own.
const CaseFile table_args{"tolvar.args", "# the made-up processor\n-f\nt.dat\n"};
// The PAIR entry is added for the cases about notes. Their expected text names it as t.dat:10, so
// a line added to or taken from made_up_dat changes that number.
const CaseFile made_up{"t.dat", std::string(made_up_dat) + "PAIR #|5E # ^\n"};

std::vector<DocumentCase> document_cases() {
  // The spans follow the edited text. In the first case HAL replaces LOAD, the line becomes "  HAL
  // 1", and the error covers columns 2 to 7 instead of 2 to 9.
  const std::string illegal = "Illegal opcode";
  // The LDX cases share one number: 200 is $C8, above the 127 a signed byte holds, and is placed
  // as 200 - 256 = -56. Under --strict, from the folder's file or the server's own command line,
  // the same finding is an error, and its note no longer says how the value is placed.
  return {
      {"error_on_open_cleared_by_an_incremental_edit",
       {table_args, made_up},
       {opened("p.asm", "NOP\n  BOGUS 1\n"), edited("p.asm", 2, {1, 2, 7}, "LOAD"), edited("p.asm", 3, {1, 2, 6}, "HAL")},
       {published("p.asm", 1, {diagnostic({1, 2, 9}, error_severity, illegal)}), published("p.asm", 2, {}),
        published("p.asm", 3, {diagnostic({1, 2, 7}, error_severity, illegal)})}},
      // Columns are UTF-16 units: the pair after BOGUS is two of them, four bytes.
      {"columns_in_utf16_units_and_crlf_lines",
       {table_args, made_up},
       {opened("p.asm", "NOP\r\n  BOGUS \xF0\x9F\x98\x80\r\n")},
       {published("p.asm", 1, {diagnostic({1, 2, 10}, error_severity, illegal)})}},
      {"include_error_lies_on_the_included_file_until_the_editor_fixes_it",
       {{"tolvar.args", "--extended\n-f\nt.dat\n"}, made_up, {"inc.asm", "NOP\nBOGUS\n"}},
       {opened("p.asm", "INCLUDE \"inc.asm\"\nNOP\n"), opened("inc.asm", "NOP\nBOGUS\n"),
        edited("inc.asm", 2, {1, 0, 5}, "HALT"), closed("p.asm")},
       {published("inc.asm", 0, {diagnostic({1, 0, 5}, error_severity, illegal)}), published("p.asm", 1, {}),
        // inc.asm opened: p.asm runs again, and reads it from the editor.
        published("p.asm", 1, {}),
        // inc.asm fixed in the editor.
        published("inc.asm", 2, {}), published("p.asm", 1, {}),
        // p.asm closed: inc.asm runs on its own.
        published("inc.asm", 2, {})}},
      {"notes_as_related_information",
       {table_args, made_up},
       {opened("p.asm", "NOP\n  PAIR  @X\n")},
       {published("p.asm", 1,
                  {diagnostic({1, 2, 10}, error_severity, illegal,
                              {{"p.asm", {1, 2, 10},
                                "'PAIR #' (@dir/t.dat:10) would match, but @X is a label, which a byte operand never "
                                "takes"}})})}},
      {"notes_in_the_message_for_a_client_without_related_information",
       {table_args, made_up},
       {opened("p.asm", "  PAIR  @X\n")},
       {published("p.asm", 1,
                  {diagnostic({0, 2, 10}, error_severity,
                              illegal + "\nnote: 'PAIR #' (@dir/t.dat:10) would match, but @X is a label, which a "
                                        "byte operand never takes")})},
       "", false},
      {"warning_published_as_a_warning",
       {table_args, {"t.dat", "*tolvar: extended\nNOP|00\nLDX $|DD 7E +\n"}},
       {opened("p.asm", "NOP\nLDX 200\n")},
       {published("p.asm", 1,
                  {diagnostic({1, 4, 7}, warning_severity, "Value out of range for a signed byte field",
                              {{"p.asm", {1, 4, 7},
                                "the value is 200 ($C8); the field holds -128..127, so it is placed as -56"}})})}},
      {"strict_makes_the_warning_an_error",
       {{"tolvar.args", "-f\nt.dat\n--strict\n"}, {"t.dat", "*tolvar: extended\nNOP|00\nLDX $|DD 7E +\n"}},
       {opened("p.asm", "NOP\nLDX 200\n")},
       {published("p.asm", 1,
                  {diagnostic({1, 4, 7}, error_severity, "Value out of range for a signed byte field",
                              {{"p.asm", {1, 4, 7}, "the value is 200 ($C8); the field holds -128..127"}})})}},
      {"server_arguments_come_before_the_workspace_s",
       {table_args, {"t.dat", "*tolvar: extended\nNOP|00\nLDX $|DD 7E +\n"}},
       {opened("p.asm", "NOP\nLDX 200\n")},
       {published("p.asm", 1,
                  {diagnostic({1, 4, 7}, error_severity, "Value out of range for a signed byte field",
                              {{"p.asm", {1, 4, 7}, "the value is 200 ($C8); the field holds -128..127"}})})},
       "", true, {"--strict"}},
      {"outputs_the_arguments_ask_for_are_not_written",
       {{"tolvar.args", "-f\nt.dat\n-o\n@dir/out.bin\n--listing\n@dir/out.lst\n--symbols\n@dir/out.sym\n"}, made_up},
       {opened("p.asm", "NOP\n@L: HALT\n")},
       {published("p.asm", 1, {})}},
      {"client_arguments_take_the_place_of_the_folder_file",
       {{"tolvar.args", "-f\nmissing.dat\n"}, made_up},
       {opened("p.asm", "NOP\nBOGUS\n")},
       {published("p.asm", 1, {diagnostic({1, 0, 5}, error_severity, illegal)})},
       R"({"args":["-f","t.dat"]})"},
      {"arguments_open_in_the_editor_are_the_ones_runs_take",
       {{"tolvar.args", "-f\nmissing.dat\n"}, made_up},
       {opened("p.asm", "NOP\n"), opened("tolvar.args", "-f\nt.dat\n", "plaintext"),
        edited("tolvar.args", 2, {1, 0, 5}, "gone.dat")},
       {published("p.asm", 1, {diagnostic({0, 0, 3}, error_severity, "missing.dat: Cannot locate data file")}),
        published("p.asm", 1, {}),
        published("p.asm", 1, {diagnostic({0, 0, 3}, error_severity, "gone.dat: Cannot locate data file")})}},
      {"no_table_found_on_the_first_line",
       {},
       {opened("p.asm", "NOP\n")},
       {published("p.asm", 1, {diagnostic({0, 0, 3}, error_severity, "default.dat: Cannot locate data file")})}},
      {"bad_argument_on_the_first_line",
       {{"tolvar.args", "--bogus\n"}},
       {opened("p.asm", "NOP\n")},
       {published("p.asm", 1, {diagnostic({0, 0, 0}, error_severity, "Unrecognized argument: -bogus")})}},
      // A line of 1 MB ends its run at the line's limit; a document of 10 MB
      // where the image is full.
      {"long_line_and_large_document",
       {table_args, made_up},
       {opened("line.asm", "NOP\n" + std::string(std::size_t{1} << 20, 'x') + "\n"),
        opened("big.asm", repeated("NOP\n", std::size_t{10} << 18))},
       {published("line.asm", 1, {diagnostic({1, 79, 80}, error_severity, "Length of input line too long")}),
        published("big.asm", 1, {diagnostic({59999, 0, 3}, error_severity, "Program too large for memory")})}},
      // Counts below 0 are 0, those past 32 bits the largest; a change that
      // is no integer count is dropped whole, and the server goes on.
      {"positions_out_of_range_and_of_the_wrong_kind",
       {table_args, made_up},
       {opened("p.asm", "BOGUS\n"),
        R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"contentChanges":[{"range":{"end":)"
        R"({"character":99999999999,"line":0},"start":{"character":-1,"line":-7}},"text":"NOP"}],)"
        R"("textDocument":{"uri":"file://@dir/p.asm","version":2}}})",
        R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"contentChanges":[{"text":"X\n"},)"
        R"({"range":{"end":{"character":0,"line":1.5},"start":{"character":0,"line":0}},"text":""}],)"
        R"("textDocument":{"uri":"file://@dir/p.asm","version":3}}})",
        edited("p.asm", 4, {0, 0, 0}, "  ")},
       {published("p.asm", 1, {diagnostic({0, 0, 5}, error_severity, illegal)}), published("p.asm", 2, {}),
        published("p.asm", 4, {})}},
      {"table_checked_on_its_own_lines",
       {table_args, made_up},
       {opened("c.dat", "NOP|00\nNOP|01\n", "plaintext"), edited("c.dat", 2, {1, 0, 3}, "HALT")},
       {published("c.dat", 1,
                  {diagnostic({0, 0, 6}, warning_severity,
                              "'NOP' is never chosen: an entry with the same pattern is searched first [shadowed]",
                              {{"c.dat", {1, 0, 6}, "'NOP|01' is searched first"}})}),
        published("c.dat", 2, {})}},
  };
}

// Serves two instantiations, Documents here and Program below, so a case name must be unique
// within its own list but may recur in the other.
class LanguageServerDocuments : public testing::TestWithParam<DocumentCase> {};

// Each call makes a fresh folder, so the second executable sees nothing of the first one's run.
TEST_P(LanguageServerDocuments, PublishesAsExpected) {
  check_documents_on(GetParam(), full_binary(), "tolvar");
  check_documents_on(GetParam(), compact_binary(), "tolvar16");
}

INSTANTIATE_TEST_SUITE_P(Documents, LanguageServerDocuments, testing::ValuesIn(document_cases()),
                         [](const testing::TestParamInfo<DocumentCase>& info) { return info.param.name; });


// What the server knows of a program: requests at places of p.asm, which
// includes inc.asm from the disk, and their answers.

// A request about a place of a document (p.asm unless named), with more
// params.
std::string asked(int id, const std::string& method, int line, int character, const std::string& more = "",
                  const std::string& name = "p.asm") {
  // The extra params are pasted in front of "position", so they must be whole members with a comma
  // at the end, as in "newName":"@.AGAIN", with its comma. Ids start at 2 in the cases, since 1
  // belongs to initialize and 9 to shutdown.
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"textDocument/)" + method +
         R"(","params":{)" + more + R"("position":)" + position(line, character) + R"(,"textDocument":{"uri":)" +
         uri(name) + "}}}";
}

// The unframed counterpart of result(): the value may hold "@dir", which has to be replaced before
// the length is counted.
std::string answered(int id, const std::string& value) {
  return R"({"id":)" + std::to_string(id) + R"(,"jsonrpc":"2.0","result":)" + value + "}";
}

// The code is the protocol's RequestFailed: the request was well formed but could not be carried
// out, as with a rename to a name already taken.
std::string refused(int id, const std::string& message) {
  return R"({"error":{"code":-32803,"message":)" + quoted(message) + R"(},"id":)" + std::to_string(id) +
         R"(,"jsonrpc":"2.0"})";
}

// An empty span points at the start of a line. Spans count lines from 0 while the texts count from
// 1, so the JP entry is {2, 0, 0} here and t.dat:3 in a completion.
std::string location(const std::string& name, Span span) { return R"({"range":)" + range(span) + R"(,"uri":)" + uri(name) + "}"; }

// The span is the part of the line the text is about, which may be wider than the place asked for.
std::string hovered(const std::string& text, Span span) {
  return R"({"contents":{"kind":"markdown","value":)" + quoted(text) + R"(},"range":)" + range(span) + "}";
}

// The entries take one, two and three bytes, and the expected addresses rest on that: LD A at
// $0100 is two bytes long, so the label on the next line is $0102. The completion case lists these
// entries too, so a new one changes its answer.
const std::vector<CaseFile> program_files = {
    {"tolvar.args", "--extended\n-f\nt.dat\n"},
    {"t.dat", "NOP|00\nLD A,#|3E #\nJP $|C3 $\n"},
    {"inc.asm", "@COUNT: EQU 3\n"},
};

// The cases name places in this text by line and column from 0, so a line or blank put in shifts
// them. The accented letter is two bytes but one UTF-16 unit: in the last line @PORT starts at
// byte 16 and at column 15, and the answers expect 15.
const std::string program_text =
    "@PORT:  EQU $10\n"
    "        INCLUDE \"inc.asm\"\n"
    "@START: LD A,@COUNT\n"
    "@.LOOP: ld a,@PORT   ; \xC3\xA9\n"
    "        JP @.LOOP\n"
    "        db \"\xC3\xA9\",@PORT\n";

// The kind is the protocol's number for a completion item: 14 a keyword, 15 a snippet, 6 a
// variable. Symbols in an outline are numbered differently, so the 14 there means a constant.
std::string completed(const std::string& detail, int kind, const std::string& label) {
  return R"({"detail":)" + quoted(detail) + R"(,"kind":)" + std::to_string(kind) + R"(,"label":)" + quoted(label) + "}";
}

// Each case opens p.asm, takes its empty diagnostics first and then asks. A hover answers for the
// innermost thing at the place: in "LD A,@COUNT" column 10 gives the whole instruction, columns 8
// to 19, while column 16 gives the name alone, columns 13 to 19.
std::vector<DocumentCase> program_cases() {
  std::string directives;
  for (const char* word : {"EQU", "INCLUDE", "DB", "DW", "DS", "MACRO", "ENDM", "EXITM", "REPT", "ENDR", "IF", "IFDEF",
                           "IFNDEF", "ELSEIF", "ELSE", "ENDIF"}) {
    // Joined in the order of the list, which is the order the completion answer must have. BUILD,
    // PAD and ORG come earlier in that answer and are written out in the case itself.
    directives += (directives.empty() ? "" : ",") + completed("directive", 14, word);
  }
  const std::string open = opened("p.asm", program_text);
  // What a run of p.asm without errors publishes. The case that also opens inc.asm expects it
  // twice, because that runs p.asm again, and nothing is published for inc.asm itself.
  const std::string clean = published("p.asm", 1, {});
  // In the rename case the label is replaced at both its places, the definition at {3, 0, 6} and
  // the use at {4, 11, 17}. The new name is given in its local form, @.AGAIN, though hovers and
  // symbols show the label under its full name, @START.LOOP.
  return {
      {"hover_shows_bytes_entry_and_values",
       program_files,
       {open, asked(2, "hover", 2, 10), asked(3, "hover", 2, 16), asked(4, "hover", 4, 13), asked(5, "hover", 1, 20),
        asked(6, "hover", 0, 10)},
       {clean, answered(2, hovered("`$0100`: `3E 03`, `LD A,#` (t.dat:2)", {2, 8, 19})),
        answered(3, hovered("`@COUNT` = `$0003`, EQU at inc.asm:1", {2, 13, 19})),
        answered(4, hovered("`@START.LOOP` = `$0102` (258), label at p.asm:4", {4, 11, 17})),
        answered(5, hovered("INCLUDE `inc.asm`", {1, 16, 25})), answered(6, "null")}},
      {"definition_of_a_name_an_include_and_a_mnemonic",
       program_files,
       {open, asked(2, "definition", 2, 15), asked(3, "definition", 1, 18), asked(4, "definition", 4, 9),
        asked(5, "definition", 3, 9)},
       {clean, answered(2, location("inc.asm", {0, 0, 6})), answered(3, location("inc.asm", {0, 0, 0})),
        answered(4, location("t.dat", {2, 0, 0})), answered(5, location("t.dat", {1, 0, 0}))}},
      {"references_of_an_equ_name_and_a_local_label",
       program_files,
       {open, asked(2, "references", 3, 16, R"("context":{"includeDeclaration":true},)"),
        asked(3, "references", 4, 12, R"("context":{"includeDeclaration":false},)")},
       // Columns in UTF-16 units: the character in the string is two bytes, one unit.
       {clean, answered(2, "[" + location("p.asm", {0, 0, 5}) + "," + location("p.asm", {3, 13, 18}) + "," +
                               location("p.asm", {5, 15, 20}) + "]"),
        answered(3, "[" + location("p.asm", {4, 11, 17}) + "]")}},
      {"rename_a_local_label_or_refuse_a_name_that_is_none",
       program_files,
       {open, asked(2, "prepareRename", 4, 12), asked(3, "rename", 4, 12, R"("newName":"@.AGAIN",)"),
        asked(4, "rename", 2, 2, R"("newName":"@PORT",)"), asked(5, "rename", 2, 2, R"("newName":"START",)"),
        asked(6, "prepareRename", 2, 9)},
       {clean, answered(2, range({4, 11, 17})),
        answered(3, R"({"changes":{)" + uri("p.asm") + R"(:[{"newText":"@.AGAIN","range":)" + range({3, 0, 6}) +
                        R"(},{"newText":"@.AGAIN","range":)" + range({4, 11, 17}) + "}]}}"),
        refused(4, "`@PORT` is defined already"),
        refused(5, "`START` is no label name: write @ and up to 63 label characters"),
        refused(6, "There is no label or name here")}},
      {"document_symbols_with_local_labels_beneath",
       program_files,
       {open, R"({"jsonrpc":"2.0","id":2,"method":"textDocument/documentSymbol","params":{"textDocument":{"uri":)" +
                  uri("p.asm") + "}}}"},
       {clean,
        answered(2, R"([{"detail":"$0010","kind":14,"name":"@PORT","range":)" + range({0, 0, 5}) +
                        R"(,"selectionRange":)" + range({0, 0, 5}) +
                        R"(},{"children":[{"detail":"$0102","kind":13,"name":"@START.LOOP","range":)" +
                        range({3, 0, 6}) + R"(,"selectionRange":)" + range({3, 0, 6}) +
                        R"(}],"detail":"$0100","kind":13,"name":"@START","range":)" + range({2, 0, 6}) +
                        R"(,"selectionRange":)" + range({2, 0, 6}) + "}]")}},
      {"an_included_file_answers_from_the_program_that_includes_it",
       program_files,
       {open, opened("inc.asm", "@COUNT: EQU 3\n"),
        asked(2, "references", 0, 2, R"("context":{"includeDeclaration":true},)", "inc.asm"),
        asked(3, "hover", 0, 2, "", "inc.asm")},
       {clean, clean,
        answered(2, "[" + location("inc.asm", {0, 0, 6}) + "," + location("p.asm", {2, 13, 19}) + "]"),
        answered(3, hovered("`@COUNT` = `$0003`, EQU at inc.asm:1", {0, 0, 6}))}},
      {"completion_of_the_table_the_names_in_scope_and_the_directives",
       program_files,
       {open, asked(2, "completion", 4, 8)},
       {clean, answered(2, "[" + completed("3 bytes, t.dat:3", 15, "JP $") + "," +
                               completed("2 bytes, t.dat:2", 15, "LD A,#") + "," + completed("1 byte, t.dat:1", 15, "NOP") +
                               "," + completed("mnemonic", 14, "JP") + "," + completed("mnemonic", 14, "LD") + "," +
                               completed("directive", 14, "BUILD") + "," + completed("directive", 14, "PAD") + "," +
                               completed("directive", 14, "ORG") + "," + completed("EQU $0010", 6, "@PORT") + "," +
                               completed("EQU $0003", 6, "@COUNT") + "," + completed("label $0100", 6, "@START") + "," +
                               completed("@START.LOOP, label $0102", 6, "@.LOOP") + "," + directives + "]")}},
  };
}

// Runs these cases through the same test body as the document cases, under the prefix Program.
INSTANTIATE_TEST_SUITE_P(Program, LanguageServerDocuments, testing::ValuesIn(program_cases()),
                         [](const testing::TestParamInfo<DocumentCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tolvar::e2e
