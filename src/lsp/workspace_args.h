// The arguments the server runs documents with. The command line's own
// (those beside --lsp) come first; then the client's initializationOptions
// "args" when it sends them, else the workspace folder's "tolvar.args" (one
// argument a line, read again for every run, from the editor when it is
// open there), else "--extended". Relative names are taken from the
// workspace folder; the command line's, from the server's working folder.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tolvar {

class DataFileOpener;

struct Workspace {
  std::string folder;  // absolute, ending in "/"
  std::vector<std::string> base_arguments;
  std::optional<std::vector<std::string>> client_arguments;

  std::string args_file() const { return folder + "tolvar.args"; }
  // The arguments of a run now, tolvar.args read through `files`.
  std::vector<std::string> arguments(DataFileOpener& files) const;
};

// The workspace of an initialize request's params: its first workspace
// folder, else its rootUri, else its rootPath, else `working_folder`.
// Throws the JSON library's exception for initializationOptions.args that
// are not a list of strings.
Workspace workspace_from(const nlohmann::json& params, std::vector<std::string> base_arguments,
                         const std::string& working_folder, DataFileOpener& disk);

// Of `arguments`, what a table check of a data file on its own needs: the
// flags and the comment delimiter and check kinds; no data file, program,
// output or action.
std::vector<std::string> table_check_arguments(const std::vector<std::string>& arguments);

}  // namespace tolvar
