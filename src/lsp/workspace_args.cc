/*
 * Works out the arguments that documents are run with. workspace_from settles the folder, the
 * command line's arguments and the client's list once, from the params it is given;
 * Workspace::arguments then builds the full list anew at each call, so a changed argument file
 * counts at the next run. table_check_arguments cuts such a list down to what a check of a lone
 * data file needs.
 */
#include "lsp/workspace_args.h"

#include <algorithm>
#include <memory>

#include "base/path_rules.h"
#include "base/streams.h"
#include "lsp/file_uri.h"
#include "run/argument_file.h"
#include "run/options.h"
#include "source/include_path.h"

namespace tolvar {
namespace {

using nlohmann::json;

// The closing slash is what lets args_file append a bare file name to the folder.
std::string as_folder(std::string path) {
  path = plain_path(path);
  if (!path.ends_with('/')) path += '/';
  return path;
}

std::optional<std::string> folder_of_uri(const json& uri) {
  if (!uri.is_string()) return std::nullopt;
  std::optional<std::string> path = path_of_uri(uri.get<std::string>());
  if (!path) return std::nullopt;
  return as_folder(*path);
}

std::string workspace_folder(const json& params, const std::string& working_folder) {
  // On JSON that is not an object, contains is false, so params of another shape fall through to
  // the working folder.
  if (params.contains("workspaceFolders") && params["workspaceFolders"].is_array()) {
    for (const json& folder : params["workspaceFolders"]) {
      if (!folder.is_object() || !folder.contains("uri")) continue;
      // Takes the first entry that yields a path; entries without a usable URI are passed over.
      if (std::optional<std::string> path = folder_of_uri(folder["uri"])) return *path;
    }
  }
  if (params.contains("rootUri")) {
    if (std::optional<std::string> path = folder_of_uri(params["rootUri"])) return *path;
  }
  if (params.contains("rootPath") && params["rootPath"].is_string()) {
    std::string path = params["rootPath"].get<std::string>();
    // A relative rootPath is ignored, and the working folder is used instead.
    if (is_absolute_path(path)) return as_folder(path);
  }
  return as_folder(working_folder);
}

std::string text_of(ByteSource& source) {
  std::string text;
  char buffer[4096];
  while (std::size_t got = source.read_some(buffer, sizeof buffer)) text.append(buffer, got);
  return text;
}

bool is_flag(const std::string& argument) {
  // A row's name may be null, so that is tested before the comparison.
  auto named = [&](const auto& row) { return row.name && argument == row.name; };
  return std::any_of(option_table.begin(), option_table.end(), named) ||
         std::any_of(extension_flags().begin(), extension_flags().end(),
                     [&](const ExtensionFlag& flag) { return named(flag.row); });
}

bool takes_value(const std::string& argument) {
  return std::any_of(value_options().begin(), value_options().end(),
                     [&](const ValueOption& option) { return argument == option.name; });
}

}  // namespace

std::vector<std::string> Workspace::arguments(DataFileOpener& files) const {
  std::vector<std::string> arguments = base_arguments;
  std::vector<std::string> own;
  // A client list that is present but empty still counts: neither the argument file nor
  // "--extended" is then used.
  if (client_arguments) {
    own = *client_arguments;
  } else if (std::unique_ptr<ByteSource> file = files.open(args_file())) {
    own = argument_file_lines(text_of(*file));
  } else {
    own = {"--extended"};
  }
  // Only the workspace's own arguments are placed here. The base ones were placed against the
  // server's working folder in workspace_from and must not be moved to this one.
  place_in_folder(own, folder, [&](const std::string& name) { return files.open(name) != nullptr; });
  arguments.insert(arguments.end(), own.begin(), own.end());
  return arguments;
}

Workspace workspace_from(const json& params, std::vector<std::string> base_arguments,
                         const std::string& working_folder, DataFileOpener& disk) {
  Workspace workspace;
  workspace.folder = workspace_folder(params, working_folder);
  std::string working = as_folder(working_folder);
  place_in_folder(base_arguments, working, [&](const std::string& name) { return disk.open(name) != nullptr; });
  workspace.base_arguments = std::move(base_arguments);
  if (params.contains("initializationOptions") && params["initializationOptions"].is_object()) {
    const json& options = params["initializationOptions"];
    // The conversion throws when "args" is not a list of strings; Server::initialize turns that
    // into an invalid-params reply.
    if (options.contains("args")) workspace.client_arguments = options["args"].get<std::vector<std::string>>();
  }
  return workspace;
}

std::vector<std::string> table_check_arguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (is_flag(argument)) {
      kept.push_back(argument);
    } else if (takes_value(argument) && i + 1 < arguments.size()) {
      if (argument == "-C" || argument == "--comment" || argument == "--check-ignore") {
        kept.push_back(argument);
        kept.push_back(arguments[i + 1]);
      }
      // Steps over the value whether or not it was kept, so a value spelled like a flag is not
      // taken for one. Arguments that are neither flags nor options with a value, such as file
      // names, are dropped.
      ++i;
    }
  }
  return kept;
}

}  // namespace tolvar
