#pragma once
// A fresh, uniquely named database on the tests' private server (TUVEK_DB_SOCKET / TUVEK_DB_PORT /
// TUVEK_DB_PASSWORD), loaded with db/schema.sql and db/reference.sql and dropped again at the end.
#include <string>

#include "platform/data/Connection.hpp"
#include "session/Settings.hpp"

class TestDatabase {
 public:
  explicit TestDatabase(bool withReference = true);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // One database for the whole test program, created on first use.
  static TestDatabase& shared();

  const std::string& name() const { return name_; }
  data::ConnectionParams params() const;
  // The settings from the environment, pointed at this database (TUVEK_HOME untouched).
  Settings settings() const;
  // Sets TUVEK_DB_NAME so that code reading Settings::fromEnvironment() uses this database.
  void exportName() const;

  // Runs a (multi-statement) command on this database; the last result is returned.
  data::Result run(const std::string& sql);
  // The first column of the first row of a query, "" for none or NULL.
  std::string scalar(const std::string& sql);
  // Loads a file of statements, e.g. db/demo.sql.
  void load(const std::string& file);

 private:
  std::string name_;
  data::Connection admin_;
};
