/*
 * Implements the options that examine the loaded tables instead of assembling a program. --check
 * runs on the spot and ends the run, --explain prints at once but lets later arguments apply, and
 * --syntax waits for finish_table_tools, after the last argument. The context carries the ignored
 * kinds, the pending status and the syntax request between these calls.
 */
#include "run/table_tools.h"

#include <algorithm>

#include "base/shown_names.h"
#include "editing/vim_syntax.h"
#include "run/data_file_search.h"
#include "run/options.h"
#include "source/assembly.h"
#include "table/data_file.h"
#include "table_authoring/explain.h"
#include "table_authoring/table_check.h"

namespace tolvar {
namespace {

// The tools look at the table a run would use: default.dat when no data
// file has been named so far.
void load_default_if_empty(ValueOptionContext& c) {
  // With --explain before -f, default.dat is loaded first and the named file then goes into the
  // same table.
  if (c.assembly.table.table_is_empty()) load_data_file(c.assembly.table, c.assembly.diag, c.opener, "default.dat");
}

}  // namespace

std::optional<int> ignore_check_kind(ValueOptionContext& c, const std::string& kind) {
  std::optional<CheckKind> named = check_kind_named(kind);
  if (!named) {
    c.assembly.diag.err += "Unknown check kind: " + kind + "\n\"tolvar -?\" for help\n";
    return 1;
  }
  c.check_ignored.add(*named);
  return std::nullopt;
}

std::optional<int> check_tables(ValueOptionContext& c) {
  load_default_if_empty(c);
  Assembly& a = c.assembly;
  // Dialect and delimiter are taken as they stand now, so --extended must come before --check to
  // count.
  SpaceRule rule = a.settings.extended ? SpaceRule::extended : SpaceRule::classic;
  return run_table_check(a.diag, a.table, c.opener, a.settings.comment_delimiter, rule, c.check_ignored);
}

std::optional<int> choose_syntax(ValueOptionContext& c, const std::string& format) {
  if (format != "vim") {
    c.assembly.diag.err += shown_name("Unknown syntax format: " + format) + "\n\"tolvar -?\" for help\n";
    return 1;
  }
  c.syntax_after_arguments = true;
  return std::nullopt;
}

std::optional<int> finish_table_tools(ValueOptionContext& c) {
  // Without --syntax this is the status of --explain, or nothing, in which case the pass follows.
  if (!c.syntax_after_arguments) return c.status_after_arguments;
  load_default_if_empty(c);
  const Settings& settings = c.assembly.settings;
  c.assembly.diag.out += vim_syntax(c.assembly.table, {settings.comment_delimiter, settings.extended});
  // value_or(0) ends the run even when no --explain was given; a status of 1 from --explain is
  // kept.
  return c.status_after_arguments.value_or(0);
}

std::optional<int> explain_text(ValueOptionContext& c, const std::string& text) {
  load_default_if_empty(c);
  int status = explain_line(c.assembly, c.assembly.table, text);
  // The worst status wins: 0, 1, 0 from three --explain options gives 1. Storing even a 0 matters,
  // as a value here is what keeps the pass from running.
  c.status_after_arguments = std::max(c.status_after_arguments.value_or(0), status);
  return std::nullopt;
}

}  // namespace tolvar
