#pragma once
// A database dump read before the mariadb client is given it. The client obeys its own commands
// (a shell escape, another connection, a file to read) wherever a statement may start, and the
// server runs whatever a statement says; so a dump from elsewhere is first held to what
// mariadb-dump writes for one database: its SET, DROP ... IF EXISTS, CREATE, LOCK, INSERT ...
// VALUES and ALTER TABLE ... KEYS statements, its DELIMITER lines, and nothing that names another
// database.
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace service {

// The number of the first line (from 1) that holds anything else, or nothing when the dump is
// fine. `databases` are the names (lower case) no statement may qualify a name with.
std::optional<size_t> strangeDumpLine(const std::filesystem::path& dump,
                                      const std::set<std::string>& databases);

}  // namespace service
