#pragma once
// Every text the toolkit itself shows; the application sets them in its own language.
#include <cstddef>
#include <string>

namespace web {

struct Texts {
  std::string connectionError = "Connection error.";
  std::string loading = "Loading...";
  std::string invalidSession = "Invalid or expired session";
  std::string sessionEnded = "Session ended.";
  std::string retrying = "Retrying...";
  std::string sessionBeingCreated = "A session is already being created from this address. Please try again.";
  std::string ok = "OK", yes = "Yes", no = "No", close = "Close", cancel = "Cancel";
  std::string fileTooLarge = "The file is too large: at most {kb} KB can be uploaded.";
  std::string requestTooLarge = "The request is too large.";
  std::string textTooLong = "The text is too long: at most {chars} characters.";  // a prompt's answer
  std::string uploadFailed = "The file could not be received.";
  std::string readOnlyList = "This list cannot be edited.";
  std::string confirmDelete = "Delete the record?";
  // Navigator buttons: insert, delete, edit, post, cancel, refresh.
  std::string navInsert = "Insert", navDelete = "Delete", navEdit = "Edit", navPost = "Post",
              navCancel = "Cancel", navRefresh = "Refresh";
  std::string gridPage = "Page", gridOf = "of", gridRows = "rows";
  std::string gridTick = "Chosen";
  std::string saved = "Saved.";  // read out when a form closes after a save  // the header of a tick column
                                 // where one row at most is ticked
  std::string datePlaceholder = "dd/mm/yyyy";
  std::string dateTimePlaceholder = "dd/mm/yyyy hh:mm";
  std::string dateTimeRefused = "Type a day and a time: dd/mm/yyyy hh:mm.";  // shown under the field
  std::string openList = "Open the list";  // the drop-down arrow of a combo box
  // Failures (web::failureMessage): {What} is the action that failed as its caller names it,
  // {what} the same with a small first letter.
  std::string actionFailed = "The operation was not completed";  // what an event failed to do
  std::string databaseRefused = "{What}: the database refused the operation.";
  std::string noSpace = "No space is left on the server; {what}.";
  std::string serverFault = "{What}: an error occurred on the server.";
  std::string postFailed = "The record was not saved", deleteFailed = "The record was not deleted";
  std::string cellTooLong = "{field} can be at most {chars} characters long.";
  std::string unstorable = "\"{field}\" holds a character that cannot be stored.";
  std::string notPermitted = "You are not permitted to do this.";  // a refused event, a denied button's hint
  std::string unstorableAnswer = "The answer holds a character that cannot be stored.";  // a prompt's
  // The panel of long work (Work.hpp) while it runs.
  std::string thousands = ",";  // between the groups of three digits of a count
  std::string workCancel = "Stop";
  std::string workLeft = "About {time} left", workMinutes = "{m} min", workSeconds = "{s} s";
  std::string workEstimating = "Estimating the time left...";
  std::string workStopped = "The work was stopped.";
  std::string workBusy = "Other work is running: wait for it to end or stop it.";
};

// The texts in force; the host replaces them once at start-up, before serving.
const Texts& texts();
void setTexts(Texts t);
// The too-large message of an upload with its limit put in.
std::string fileTooLarge(size_t maxBytes);

}  // namespace web
