/*
 * Looks handlers up by exact method name. The pointers lead into the maps, so registering a method
 * again replaces the handler behind them.
 */
#include "lsp/dispatch.h"

namespace tolvar {

const RequestHandler* Dispatch::request(const std::string& method) const {
  auto found = requests_.find(method);
  return found == requests_.end() ? nullptr : &found->second;
}

const NotificationHandler* Dispatch::notification(const std::string& method) const {
  auto found = notifications_.find(method);
  return found == notifications_.end() ? nullptr : &found->second;
}

}  // namespace tolvar
