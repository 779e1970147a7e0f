/*
 * Creates a database whose name is unique per process and per instance on the test server, loads
 * the schema and, optionally, the reference data over one admin connection, and drops the database
 * on destruction. The connection parameters and settings handed to code under test are the
 * environment's, with only the database name replaced.
 */
#include "support/TestDatabase.hpp"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/TestEnvironment.hpp"

namespace {
// The tests' server, without a database.
data::ConnectionParams serverParams() {
  auto p = Settings::fromEnvironment().connection();
  // The name is cleared so the admin connection can connect before the test database exists; the
  // constructor then selects the database with USE.
  p.database.clear();
  return p;
}

std::string readFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string uniqueName() {
  static std::atomic<int> counter{0};
  // The pid keeps concurrent test programs apart and the counter keeps instances apart within one
  // program, e.g. tuvek_test_4211_1 and then tuvek_test_4211_2.
  return "tuvek_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}
}  // namespace

TestDatabase::TestDatabase(bool withReference) : name_(uniqueName()), admin_(serverParams()) {
  admin_.run("DROP DATABASE IF EXISTS `" + name_ + "`; CREATE DATABASE `" + name_ +
             "` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci; USE `" + name_ + "`");
  load((sourceDir() / "db/schema.sql").string());
  if (withReference) load((sourceDir() / "db/reference.sql").string());
}

TestDatabase::~TestDatabase() {
  try {
    admin_.run("DROP DATABASE IF EXISTS `" + name_ + "`");
  } catch (const data::Error&) {
    // The server may already be gone at the end of a run; the folder is temporary anyway.
  }
}

TestDatabase& TestDatabase::shared() {
  static TestDatabase db;
  return db;
}

data::ConnectionParams TestDatabase::params() const {
  auto p = serverParams();
  p.database = name_;
  return p;
}

Settings TestDatabase::settings() const {
  Settings s = Settings::fromEnvironment();
  s.dbName = name_;
  return s;
}

void TestDatabase::exportName() const { ::setenv("TUVEK_DB_NAME", name_.c_str(), 1); }

data::Result TestDatabase::run(const std::string& sql) { return admin_.run(sql); }

std::string TestDatabase::scalar(const std::string& sql) {
  const auto r = admin_.run(sql);
  if (r.rows.empty() || r.rows[0].empty() || !r.rows[0][0]) return "";
  return *r.rows[0][0];
}

void TestDatabase::load(const std::string& file) { admin_.run(readFile(file)); }
