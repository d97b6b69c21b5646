/*
 * Serves one client over JSON-RPC: a loop takes a frame, parses its body, tells requests from
 * notifications and hands each to the handler that the dispatch table holds for its method.
 * Control runs from take to take_message and on to answer_request or serve_notification, and
 * whatever goes back to the client passes through send. The phase decides what is served, and the
 * handlers share one ServerState. An exit status comes back up as an optional; while it is empty
 * and writing works, the loop goes on.
 */
#include "lsp/server.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/streams.h"
#include "edition.h"
#include "lsp/dispatch.h"
#include "lsp/message_framing.h"
#include "lsp/server_state.h"

namespace tolvar {

namespace {

using nlohmann::json;

// Moves forward only: "initialize" leads from waiting to serving and "shutdown" from serving to
// shut_down. Nothing leads back, since answer_request refuses every request in shut_down before it
// looks at the method.
enum class Phase { waiting, serving, shut_down };

class Server {
 public:
  Server(const MessageSender& send, const ServerSetup& setup) : send_(send), setup_(setup) {
    register_handlers(dispatch_);
    // state_ may point at this object's own file_system_, and notify below captures `this`, so a
    // Server must stay where it was built: a copy or a move would leave both pointing at the old
    // one.
    state_.disk = setup_.disk ? setup_.disk : &file_system_;
    // A view of the setup's list, not a copy, so the setup has to outlive the server.
    state_.table_dirs = setup_.table_dirs;
    // Empty params give a workspace in the working folder, which stands until "initialize"
    // replaces it.
    state_.workspace = workspace_from(json::object(), setup_.base_arguments, setup_.working_folder, *state_.disk);
    state_.notify = [this](const std::string& method, json params) {
      this->send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
    };
  }

  // The exit status when the message ends the server.
  std::optional<int> take(const Frame& frame);
  int status_at_end() const { return phase_ == Phase::shut_down ? 0 : 1; }
  bool write_failed() const { return write_failed_; }

 private:
  std::optional<int> take_message(const json& message);
  void answer_request(const json& id, const std::string& method, const json& params);
  void initialize(const json& id, const json& params);
  void serve_notification(const std::string& method, const json& params);
  void reply(const json& id, json result);
  void reply_error(const json& id, int code, const std::string& message);
  void send(const json& message);

  const MessageSender& send_;
  const ServerSetup& setup_;
  Dispatch dispatch_;
  FileSystemOpener file_system_;
  ServerState state_;
  Phase phase_ = Phase::waiting;
  bool write_failed_ = false;
};

void Server::send(const json& message) {
  // Invalid UTF-8 from the client is replaced, never thrown.
  std::string body = message.dump(-1, ' ', false, json::error_handler_t::replace);
  // The first failed write is remembered and nothing is sent after it. Handlers need not notice:
  // serve_language looks at the flag once the message has been dealt with.
  if (!write_failed_ && !send_(framed(body))) write_failed_ = true;
}

void Server::reply(const json& id, json result) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void Server::reply_error(const json& id, int code, const std::string& message) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

// Walks down one key at a time. A missing key, a level that is not an object or a last value that
// is not a boolean all mean no, so odd capabilities never make "initialize" fail.
bool asks_for_related_information(const json& params) {
  const json* at = &params;
  for (const char* step : {"capabilities", "textDocument", "publishDiagnostics", "relatedInformation"}) {
    if (!at->is_object() || !at->contains(step)) return false;
    at = &(*at)[step];
  }
  return at->is_boolean() && at->get<bool>();
}

void Server::initialize(const json& id, const json& params) {
  if (phase_ == Phase::serving) return reply_error(id, rpc_error::invalid_request, "The server is initialized already");
  try {
    // The assignment happens only when workspace_from returns. If it throws, the former workspace
    // and the phase stay as they were, and the client may send "initialize" again.
    state_.workspace = workspace_from(params, setup_.base_arguments, setup_.working_folder, *state_.disk);
  } catch (const json::exception&) {
    return reply_error(id, rpc_error::invalid_params, "initializationOptions.args is not a list of strings");
  }
  state_.related_information = asks_for_related_information(params);
  phase_ = Phase::serving;
  reply(id, {{"capabilities", dispatch_.capabilities},
             {"serverInfo", {{"name", std::string(edition::program_name)}, {"version", TOLVAR_VERSION}}}});
}

void Server::answer_request(const json& id, const std::string& method, const json& params) {
  if (phase_ == Phase::shut_down) return reply_error(id, rpc_error::invalid_request, "The server is shut down");
  // Has to come before the test for waiting, which would otherwise refuse the one request that
  // ends that phase.
  if (method == "initialize") return initialize(id, params);
  if (phase_ == Phase::waiting) {
    return reply_error(id, rpc_error::server_not_initialized, "The server is not initialized");
  }
  if (method == "shutdown") {
    phase_ = Phase::shut_down;
    return reply(id, nullptr);
  }
  const RequestHandler* handler = dispatch_.request(method);
  if (!handler) return reply_error(id, rpc_error::method_not_found, "Unknown method: " + method);
  RequestResult result;
  // The order of the catches matters: json::exception and std::invalid_argument both derive from
  // std::exception, so the general one has to stand last or bad params would be reported as an
  // internal error.
  try {
    result = (*handler)(state_, params);
  } catch (const json::exception& problem) {
    return reply_error(id, rpc_error::invalid_params, std::string("Bad params: ") + problem.what());
  } catch (const std::invalid_argument& problem) {
    return reply_error(id, rpc_error::invalid_params, std::string("Bad params: ") + problem.what());
  } catch (const std::exception& problem) {
    return reply_error(id, rpc_error::internal_error, problem.what());
  }
  if (const ResponseError* error = std::get_if<ResponseError>(&result)) {
    return reply_error(id, error->code, error->message);
  }
  reply(id, std::move(std::get<json>(result)));
}

void Server::serve_notification(const std::string& method, const json& params) {
  if (phase_ != Phase::serving) return;  // before initialize, and after shutdown, dropped
  const NotificationHandler* handler = dispatch_.notification(method);
  if (!handler) return;  // "$/cancelRequest" among them: every request is answered before the next is read
  try {
    (*handler)(state_, params);
  } catch (const std::exception&) {
    // A notification of the wrong shape (or one that fails) has no answer to carry an error.
  }
}

std::optional<int> Server::take_message(const json& message) {
  // An id is an integer or a string. With an id of 1.5 or null the message is refused under a null
  // id instead of being taken for a notification. The contains test comes first because [] on a
  // const object requires the key to exist.
  const bool sound_id = message.contains("id") && (message["id"].is_number_integer() || message["id"].is_string());
  const json id = sound_id ? message["id"] : json(nullptr);
  if (!message.contains("method") || !message["method"].is_string() || (message.contains("id") && !sound_id)) {
    reply_error(id, rpc_error::invalid_request, "Not a request or a notification");
    return std::nullopt;
  }
  const std::string method = message["method"].get<std::string>();
  const json params = message.contains("params") ? message["params"] : json::object();
  // The id alone makes a message a request, so an "exit" sent with an id goes to answer_request
  // and does not end the server.
  if (sound_id) {
    answer_request(id, method, params);
    return std::nullopt;
  }
  // Tested ahead of the phase, so "exit" ends the server even before "initialize", then with
  // status 1.
  if (method == "exit") return status_at_end();
  serve_notification(method, params);
  return std::nullopt;
}

std::optional<int> Server::take(const Frame& frame) {
  switch (frame.outcome) {
    case FrameOutcome::bad_header:
      reply_error(nullptr, rpc_error::parse_error, frame.problem);
      return std::nullopt;
    case FrameOutcome::too_large:
      reply_error(nullptr, rpc_error::invalid_request, frame.problem);
      return std::nullopt;
    case FrameOutcome::end_of_input:
      return status_at_end();
    case FrameOutcome::message:
      break;
  }
  // With exceptions turned off, text that is not JSON yields a discarded value, which is tested
  // next, instead of a throw that would leave the loop.
  json message = json::parse(frame.body, nullptr, false);
  if (message.is_discarded()) {
    reply_error(nullptr, rpc_error::parse_error, "The message is not JSON");
    return std::nullopt;
  }
  if (!message.is_object()) {
    reply_error(nullptr, rpc_error::invalid_request, "Not a request or a notification");
    return std::nullopt;
  }
  return take_message(message);
}

}  // namespace

int serve_language(ByteSource& input, const MessageSender& send, const ServerSetup& setup) {
  MessageReader reader(input);
  Server server(send, setup);
  for (;;) {
    if (std::optional<int> status = server.take(reader.next())) return *status;
    // Checked after each message, so a client that can no longer be written to ends the server
    // before another frame is read.
    if (server.write_failed()) return 1;
  }
}

}  // namespace tolvar
