#pragma once
// The roles of the accounts and the rights each holds. What a control needs is declared on it
// (web::Control::right, a grid action's or navigator button's right) or on its menu entry
// (MenuItems() in shell/Main.cpp); a control that declares nothing needs `rights::change`, which a
// viewer lacks: whatever acts is refused to a viewer until it is declared to only read.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Connection.hpp"
#include "platform/web/Session.hpp"

struct AccountsStore;

namespace rights {
inline const std::string read = "okuma";          // lists, reports, exports, opening a record to view it
inline const std::string change = "degistirme";   // saves, deletes, archiving, imports, uploads, references
inline const std::string bulk = "toplu";          // the bulk changes of "Toplu İşlemler", deleting periods
inline const std::string administer = "yonetim";  // the accounts and the trail
}  // namespace rights

enum class Role { Administrator, Staff, Viewer };

// The names of the roles as the store and the screens write them, most rights first.
const std::vector<std::string>& roleNames();
const std::string& roleName(Role role);
// The role of a stored name: none stored is an administrator (stores written before roles); a
// name the program does not know holds the least rights.
Role roleOf(std::string_view stored);
bool roleHolds(Role role, std::string_view right);

// The role of `user` in the store: the least of the accounts with that name; none when no account
// has it. Only a store changed since the last call is read again (one stat a call).
std::optional<Role> currentRole(const std::filesystem::path& store, const std::string& user);

// The number of accounts whose role is administrator.
std::size_t administrators(const AccountsStore& store);

// A logged-in session's rights: its account's role as each event begins; a refused event is
// written to the log and, as "Reddedilen İşlem", to the trail on the session's `connection`.
std::unique_ptr<web::Rights> accountRights(std::filesystem::path store, std::string user,
                                           data::Connection& connection);
