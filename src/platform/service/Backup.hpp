#pragma once
// An installation in one archive and back: its database (a consistent dump with routines,
// triggers and events), its folder of files and its accounts file.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/Connection.hpp"

namespace service {

// The texts a backup or restore can end with; the application sets them in its own language.
// {path}, {name} and {reason} stand for the file, the database and the cause.
struct BackupTexts {
  std::string cannotWrite = "The backup cannot be written to {path}: {reason}";
  std::string dumpFailed = "The database could not be dumped: {reason}";
  std::string cannotRead = "{path} cannot be read: {reason}";
  std::string badArchive = "The archive is damaged or incomplete ({reason}); nothing was changed.";
  std::string unsafeMember = "The archive holds a member that is not restored: {path}; nothing was changed.";
  std::string incompleteDump = "the database dump in it is incomplete";
  std::string strangeDump =
      "Line {line} of the database dump holds what a backup never writes; nothing was changed.";
  std::string notEmpty =
      "The target is not empty ({reason}); nothing was changed. Restore with --force to replace it.";
  std::string databaseNotEmpty = "the database {name} holds tables";
  std::string filesNotEmpty = "{path} holds other files";
  std::string accountsExist = "the accounts store {path} exists";
  std::string serverUnreachable = "The database server cannot be reached: {reason}";
  std::string loadFailed = "The database could not be restored ({reason}); nothing was changed.";
  std::string failedLine = "line {line} of the dump, error {code}";
  std::string replaceFailed = "The restored database could not take the place of the old one: {reason}";
  std::string stagingInTheWay = "the database {name} is in the way";
  std::string cannotRestoreFile = "{path} could not be restored: {reason}";
};
const BackupTexts& backupTexts();
void setBackupTexts(BackupTexts t);

struct Installation {
  data::ConnectionParams database;
  std::filesystem::path files;       // saved whole except the `shipped` subfolders
  std::vector<std::string> shipped;  // subfolders of `files` that come with the program itself
  std::filesystem::path accounts;    // one file, saved when it exists
};

// Writes <folder>/<name>-YYYYMMDD-HHMMSS.tar.gz (local time, 0600) and returns its path. The
// archive is written under a hidden temporary name and renamed when complete, so a failure
// leaves nothing behind. Throws std::runtime_error with a text of backupTexts().
std::filesystem::path backup(const Installation& from, const std::filesystem::path& folder,
                             const std::string& name);

// Removes what a killed backup or restore left, never what a running one uses: backup()'s hidden
// work folders in `folder` (and its dump in them), restore()'s beside `files`, and the private
// option folders with the database password in the system's temporary folder. backup() calls it
// first; a program calls it as it starts. Returns how many it removed.
size_t removeLeftovers(const Installation& at, const std::filesystem::path& folder, const std::string& name);

// Puts an archive of backup() back. The archive is read whole and checked first (member names
// inside the installation, only folders and plain files, a dump as mariadb-dump writes it for one
// database); then the target must be empty: no table, view, routine or event in the database, no
// file in `files` (outside `shipped`) other than the archive's own, no accounts file. With `force`
// the target is replaced instead: files the archive does not hold are removed. The dump is loaded
// into a database of its own beside the target (<name>_restore) by the client in sandbox mode, and
// only a complete load takes the old database's place, so a failed one leaves it as it was. Files
// are written 0600. Throws std::runtime_error.
void restore(const Installation& to, const std::filesystem::path& archive, bool force);

}  // namespace service
