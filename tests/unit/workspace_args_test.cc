// The arguments the language server runs documents with: the workspace
// folder the client names (first workspace folder, rootUri, rootPath, else
// the server's own folder), the command line's arguments first with their
// names from the server's folder, then the client's, the folder's
// tolvar.args or --extended, their names from the workspace folder; and of
// those, what a table checked on its own keeps.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/streams.h"
#include "lsp/workspace_args.h"

namespace tolvar::test {
namespace {

using nlohmann::json;
using Arguments = std::vector<std::string>;

struct FolderCase {
  const char* name;
  json params;
  std::string folder;
};

TEST(WorkspaceArgs, FolderTheClientNames) {
  const std::vector<FolderCase> cases = {
      {"first_file_workspace_folder",
       {{"workspaceFolders", {{{"uri", "untitled:x"}}, {{"uri", "file:///a/b"}}, {{"uri", "file:///c"}}}},
        {"rootUri", "file:///d"}},
       "/a/b/"},
      {"root_uri", {{"workspaceFolders", nullptr}, {"rootUri", "file:///d/./e/"}}, "/d/e/"},
      {"root_path", {{"rootUri", nullptr}, {"rootPath", "/f"}}, "/f/"},
      {"none", json::object(), "/server/"},
      {"relative_root_path_is_none", {{"rootPath", "g"}}, "/server/"},
  };
  MemoryOpener disk;
  for (const FolderCase& c : cases) {
    EXPECT_EQ(workspace_from(c.params, {}, "/server", disk).folder, c.folder) << c.name;
  }
}

TEST(WorkspaceArgs, CommandLineThenTheClientsOrTheFoldersOwn) {
  MemoryOpener disk;
  disk.files["/server/here.dat"] = "NOP|00\n";
  disk.files["/w/t.dat"] = "NOP|00\n";
  const json root = {{"rootUri", "file:///w"}};
  const Arguments base = {"-f", "here.dat", "-I", "inc", "--strict"};

  Workspace plain = workspace_from(root, base, "/server", disk);
  EXPECT_EQ(plain.arguments(disk), (Arguments{"-f", "/server/here.dat", "-I", "/server/inc", "--strict", "--extended"}));

  disk.files["/w/tolvar.args"] = "# the table\n-f\nt.dat\n  -I  \nlib\n";
  EXPECT_EQ(plain.arguments(disk),
            (Arguments{"-f", "/server/here.dat", "-I", "/server/inc", "--strict", "-f", "/w/t.dat", "-I", "/w/lib"}));

  json with_options = root;
  with_options["initializationOptions"] = {{"args", {"-f", "t.dat", "-f", "elsewhere.dat"}}};
  EXPECT_EQ(workspace_from(with_options, {}, "/server", disk).arguments(disk),
            (Arguments{"-f", "/w/t.dat", "-f", "elsewhere.dat"}));

  with_options["initializationOptions"] = {{"args", {"-f", 3}}};
  EXPECT_THROW(workspace_from(with_options, {}, "/server", disk), json::exception);
}

TEST(WorkspaceArgs, WhatATableCheckedOnItsOwnKeeps) {
  EXPECT_EQ(table_check_arguments({"--extended", "-f", "z80.dat", "-C", ";", "--source", "p.asm", "-o", "x.bin",
                                   "--check-ignore", "shadowed", "--check", "--lsp", "-s", "--args-file", "a",
                                   "--strict", "-f"}),
            (Arguments{"--extended", "-C", ";", "--check-ignore", "shadowed", "-s", "--strict"}));
}

}  // namespace
}  // namespace tolvar::test
