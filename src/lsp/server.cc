#include "lsp/server.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "edition.h"
#include "lsp/message_framing.h"

namespace tolvar {

namespace {

using nlohmann::json;

// Error codes of JSON-RPC and of the protocol.
constexpr int parse_error = -32700;
constexpr int invalid_request = -32600;
constexpr int method_not_found = -32601;
constexpr int server_not_initialized = -32002;

enum class Phase { waiting, serving, shut_down };

class Server {
 public:
  explicit Server(const MessageSender& send) : send_(send) {}

  // The exit status when the message ends the server.
  std::optional<int> take(const Frame& frame);
  int status_at_end() const { return phase_ == Phase::shut_down ? 0 : 1; }
  bool write_failed() const { return write_failed_; }

 private:
  std::optional<int> take_message(const json& message);
  void answer_request(const json& id, const std::string& method);
  void reply(const json& id, json result);
  void reply_error(const json& id, int code, const std::string& message);
  void send(const json& message);

  const MessageSender& send_;
  Phase phase_ = Phase::waiting;
  bool write_failed_ = false;
};

void Server::send(const json& message) {
  // Invalid UTF-8 from the client is replaced, never thrown.
  std::string body = message.dump(-1, ' ', false, json::error_handler_t::replace);
  if (!write_failed_ && !send_(framed(body))) write_failed_ = true;
}

void Server::reply(const json& id, json result) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void Server::reply_error(const json& id, int code, const std::string& message) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

json capabilities() { return json::object(); }

void Server::answer_request(const json& id, const std::string& method) {
  if (phase_ == Phase::shut_down) return reply_error(id, invalid_request, "The server is shut down");
  if (method == "initialize") {
    if (phase_ == Phase::serving) return reply_error(id, invalid_request, "The server is initialized already");
    phase_ = Phase::serving;
    return reply(id, {{"capabilities", capabilities()},
                      {"serverInfo", {{"name", std::string(edition::program_name)}, {"version", TOLVAR_VERSION}}}});
  }
  if (phase_ == Phase::waiting) return reply_error(id, server_not_initialized, "The server is not initialized");
  if (method == "shutdown") {
    phase_ = Phase::shut_down;
    return reply(id, nullptr);
  }
  reply_error(id, method_not_found, "Unknown method: " + method);
}

std::optional<int> Server::take_message(const json& message) {
  const bool sound_id = message.contains("id") && (message["id"].is_number_integer() || message["id"].is_string());
  const json id = sound_id ? message["id"] : json(nullptr);
  if (!message.contains("method") || !message["method"].is_string() || (message.contains("id") && !sound_id)) {
    reply_error(id, invalid_request, "Not a request or a notification");
    return std::nullopt;
  }
  const std::string method = message["method"].get<std::string>();
  if (sound_id) {
    answer_request(id, method);
    return std::nullopt;
  }
  if (method == "exit") return status_at_end();
  return std::nullopt;  // notifications not served yet, and those before initialize, are dropped
}

std::optional<int> Server::take(const Frame& frame) {
  switch (frame.outcome) {
    case FrameOutcome::bad_header:
      reply_error(nullptr, parse_error, frame.problem);
      return std::nullopt;
    case FrameOutcome::too_large:
      reply_error(nullptr, invalid_request, frame.problem);
      return std::nullopt;
    case FrameOutcome::end_of_input:
      return status_at_end();
    case FrameOutcome::message:
      break;
  }
  json message = json::parse(frame.body, nullptr, false);
  if (message.is_discarded()) {
    reply_error(nullptr, parse_error, "The message is not JSON");
    return std::nullopt;
  }
  if (!message.is_object()) {
    reply_error(nullptr, invalid_request, "Not a request or a notification");
    return std::nullopt;
  }
  return take_message(message);
}

}  // namespace

int serve_language(ByteSource& input, const MessageSender& send) {
  MessageReader reader(input);
  Server server(send);
  for (;;) {
    if (std::optional<int> status = server.take(reader.next())) return *status;
    if (server.write_failed()) return 1;
  }
}

}  // namespace tolvar
