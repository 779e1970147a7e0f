#pragma once
// The search columns of db/schema.sql for a database made before them: added when the program
// starts, nothing done when they exist.
#include "platform/data/Connection.hpp"

namespace search {

// Adds the missing search columns with their indexes; returns the number of tables altered.
// Safe to run from two programs at once: every addition is conditional.
int ensureSchema(data::Connection& connection);

}  // namespace search
