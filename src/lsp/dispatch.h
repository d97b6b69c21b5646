// Which handler serves which method. Each part of the server registers its
// requests and notifications here with the capabilities it offers; the
// server's lifecycle (initialize, shutdown, exit) stays apart from this
// table. A handler reads its params as JSON and may throw the JSON
// library's exceptions (or std::invalid_argument) on params of the wrong
// shape: a request then gets InvalidParams, a notification is dropped; any
// other exception is InternalError.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace tolvar {

struct ServerState;

// Error codes of JSON-RPC and of the protocol.
namespace rpc_error {
inline constexpr int parse_error = -32700;
inline constexpr int invalid_request = -32600;
inline constexpr int method_not_found = -32601;
inline constexpr int invalid_params = -32602;
inline constexpr int internal_error = -32603;
inline constexpr int server_not_initialized = -32002;
inline constexpr int request_failed = -32803;
}  // namespace rpc_error

struct ResponseError {
  int code = rpc_error::request_failed;
  std::string message;
};

// A request's answer: its result, or the error it ends with.
using RequestResult = std::variant<nlohmann::json, ResponseError>;

using RequestHandler = std::function<RequestResult(ServerState& state, const nlohmann::json& params)>;
using NotificationHandler = std::function<void(ServerState& state, const nlohmann::json& params)>;

class Dispatch {
 public:
  void on_request(const std::string& method, RequestHandler handler) { requests_[method] = std::move(handler); }
  void on_notification(const std::string& method, NotificationHandler handler) {
    notifications_[method] = std::move(handler);
  }
  // Null for a method nobody serves.
  const RequestHandler* request(const std::string& method) const;
  const NotificationHandler* notification(const std::string& method) const;

  // The server's capabilities as initialize answers them: each part sets
  // its own members ("hoverProvider", ...).
  nlohmann::json capabilities = nlohmann::json::object();

 private:
  std::map<std::string, RequestHandler> requests_;
  std::map<std::string, NotificationHandler> notifications_;
};

// Every part's handlers, registered in one place (lsp/handlers.cc).
void register_handlers(Dispatch& dispatch);

}  // namespace tolvar
