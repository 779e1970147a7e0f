#pragma once
// Failures in the user's terms: what an action could not do and why. The server's own text
// (statements, socket and file paths) goes to the log only.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "platform/web/Control.hpp"

namespace web {

// The message for a failure of the action that `failed` names ("Record not deleted"): a refusal
// by the database, an unreachable database, a full disk or another file error, a fault of the
// program. The texts the program writes itself (UserError, the data layer's texts, its own
// runtime errors) are kept as they are. Every failure is written to the log with its own text.
std::string failureMessage(const std::exception& e, std::string_view failed);

// A failure told in the user's terms: shown as an error, unlike a plain UserError (a refusal of
// what the user typed).
struct Failure : UserError {
  using UserError::UserError;
};

// Runs an action that writes (a save, a delete, a file); a failure ends in a Failure with
// failureMessage(…, failed).
void attempt(std::string_view failed, const std::function<void()>& action);

}  // namespace web
