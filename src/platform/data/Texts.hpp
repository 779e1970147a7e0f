#pragma once
// The data layer's texts that can reach a user; the application sets them in its own language.
// `{value}` and `{field}` stand for the offending value and column.
#include <string>
#include <string_view>

namespace data {

struct Texts {
  std::string notAKey = "Not a valid record number: {value}";
  std::string notADate = "Not a valid date: {value}";
  std::string notANumber = "The value of \"{field}\" is not a number: {value}";
  std::string readOnlyField = "This column is only shown and cannot be written: {field}";
  std::string nothingToEdit = "There is no record to edit.";
  std::string nothingToDelete = "There is no record to delete.";
  std::string lockBusy = "Another session is saving the same record; please try again.";
  // A statement that was not run again after the connection was lost and made anew.
  std::string reconnected = "The database connection was made anew. Please repeat the operation.";
  // A connection that worked before cannot be made again (the server is down).
  std::string unreachable = "The database cannot be reached. Please try again later.";
  // The journal's entries of a record's save and of a dataset's edits: the actions, and the
  // summaries with {what} (what the record is: "Student") and {name} (its name or key).
  std::string journalInsert = "Insert", journalUpdate = "Update", journalDelete = "Delete";
  std::string journalInserted = "{what} '{name}' was added.", journalUpdated = "{what} '{name}' was changed.",
              journalDeleted = "{what} '{name}' was deleted.";
};

const Texts& texts();
void setTexts(Texts t);

// The text with every {name} replaced by its value.
std::string fill(std::string_view text, std::string_view name, std::string_view value);

}  // namespace data
