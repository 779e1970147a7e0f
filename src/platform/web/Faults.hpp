#pragma once
// Failures in the user's terms: what an action could not do and why. The server's own text
// (statements, socket and file paths) goes to the log only.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace web {

// The message for a failure of the action that `failed` names ("Record not deleted"): a refusal
// by the database, an unreachable database, a full disk, anything else a fault of the server.
// Messages made for users (UserError, the data layer's own texts) are kept as they are. What the
// message leaves out is written to the log.
std::string failureMessage(const std::exception& e, std::string_view failed);

// Runs an action that writes (a save, a delete, a file); a failure ends in a UserError with
// failureMessage(…, failed).
void attempt(std::string_view failed, const std::function<void()>& action);

}  // namespace web
