// Local labels of the extended dialect: "@.NAME" belongs to the label
// defined last whose name holds no "." (its scope), and stands for
// "@SCOPE.NAME" wherever it is written. An expansion may be given a scope
// of its own for its lines; the scope in force before it comes back when
// it ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

class LocalScope {
 public:
  // A line's label, EQU names aside: one whose name holds no "." opens
  // the scope of the local labels after it.
  void label_defined(std::string_view name) {
    if (name.find('.') == std::string_view::npos) scopes_.back().assign(name);
  }
  // The full name that "@.NAME" continues ("@COPY"), or empty before any
  // label has opened a scope.
  std::string_view name() const { return scopes_.back(); }

  // The lines from here on take `prefix` as their scope (a full name such
  // as "@PRINT.1", whose "." keeps any label from taking its place) until
  // leave_expansion; a label in them that opens a scope opens it for them
  // alone. Expansions nest.
  void enter_expansion(std::string prefix) { scopes_.push_back(std::move(prefix)); }
  // Back to the scope in force before the last enter_expansion.
  void leave_expansion() {
    if (scopes_.size() > 1) scopes_.pop_back();
  }

 private:
  std::vector<std::string> scopes_ = std::vector<std::string>(1);
};

}  // namespace tolvar
