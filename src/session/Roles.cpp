/*
 * Maps stored role names to the Role enum, decides which rights each role holds, and gives a
 * session its web::Rights object. currentRole caches each accounts store's roles by path under one
 * mutex and rereads a store only when its stat changes; AccountRights takes the user's role from
 * it on each refresh and writes each refused event to the log and the audit trail.
 */
#include "session/Roles.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <mutex>

#include "platform/data/Journal.hpp"
#include "platform/web/Controls.hpp"
#include "session/AccountsStore.hpp"
#include "session/Trail.hpp"

// The position of each name is the Role's value, so this order must follow the enum: Administrator
// 0, Staff 1, Viewer 2.
const std::vector<std::string>& roleNames() {
  static const std::vector<std::string> names = {"Yönetici", "Personel", "Görüntüleyici"};
  return names;
}

const std::string& roleName(Role role) { return roleNames().at(static_cast<std::size_t>(role)); }

Role roleOf(std::string_view stored) {
  if (stored.empty()) return Role::Administrator;
  const auto& names = roleNames();
  const auto it = std::find(names.begin(), names.end(), stored);
  // The iterator's offset is the role: "Personel" is at index 1, giving Role::Staff.
  return it == names.end() ? Role::Viewer : static_cast<Role>(it - names.begin());
}

bool roleHolds(Role role, std::string_view right) {
  switch (role) {
    case Role::Administrator:
      return true;
    case Role::Staff:
      // Staff lacks only bulk and administer, so read, change and any other right name pass.
      return right != rights::bulk && right != rights::administer;
    case Role::Viewer:
      return right == rights::read;
  }
  return false;
}

std::size_t administrators(const AccountsStore& store) {
  return static_cast<std::size_t>(
      std::count_if(store.Kullanicilar.begin(), store.Kullanicilar.end(),
                    [](const Account& a) { return roleOf(a.rol) == Role::Administrator; }));
}

namespace {
// The roles of one store by user name, as read at the store's last change.
struct ReadRoles {
  struct stat seen {};
  std::map<std::string, Role, std::less<>> roles;
};

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}
}  // namespace

std::optional<Role> currentRole(const std::filesystem::path& store, const std::string& user) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, ReadRoles> stores;
  std::lock_guard lock(mutex);
  // operator[] adds an empty entry for a path not seen before, with no roles and a zeroed stat to
  // compare against.
  auto& known = stores[store];
  struct stat now {};
  // The store is replaced by a rename on every write: a new file is a new inode.
  if (::stat(store.c_str(), &now) == 0 && !sameFile(now, known.seen)) {
    try {
      const auto read = AccountsStore::read(store);
      // Roles are cleared before refilling, so an account removed from the store loses its role.
      known.roles.clear();
      for (const auto& a : read.Kullanicilar) {
        const auto role = roleOf(a.rol);
        // Duplicate user names keep the larger enum value, which is the role with fewer rights:
        // Yönetici and Görüntüleyici under one name give Viewer.
        auto [it, added] = known.roles.emplace(a.kadi, role);
        if (!added) it->second = std::max(it->second, role);
      }
      known.seen = now;
    } catch (const std::exception& e) {
      // The roles last read stay in force; the next call tries again.
      std::cerr << "Roller: kullanıcı dosyası okunamadı: " << e.what() << "\n";
    }
  }
  const auto it = known.roles.find(user);
  if (it == known.roles.end()) return std::nullopt;
  return it->second;
}

namespace {
// What the user saw of the control: its caption, else its accessible name, else its name.
std::string described(const web::Control& c, std::string_view event) {
  // Buttons and file uploads show their caption as it is; other controls, or these with no
  // caption, get a name followed by the event in parentheses.
  if (auto* b = dynamic_cast<const web::Button*>(&c); b && !b->caption.empty()) return b->caption;
  if (auto* u = dynamic_cast<const web::FileUpload*>(&c); u && !u->caption.empty()) return u->caption;
  const auto& name = c.accessibleName.empty() ? c.name() : c.accessibleName;
  return name + " (" + std::string(event) + ")";
}

// Holds the role read at construction and at each refresh; holds() uses that snapshot, so a role
// changed in the store takes effect at the next refresh.
class AccountRights : public web::Rights {
 public:
  AccountRights(std::filesystem::path store, std::string user, data::Connection& connection)
      : store_(std::move(store)), user_(std::move(user)), connection_(connection) {
    refresh();
  }
  void refresh() override { role_ = currentRole(store_, user_); }
  bool holds(std::string_view right) const override {
    // No account gives no rights, and a control that declares no right is checked against change.
    return role_ && roleHolds(*role_, right.empty() ? std::string_view(rights::change) : right);
  }
  void refused(const web::Control& control, std::string_view event) override {
    const auto* view = control.view();
    const std::string screen = view ? view->caption : std::string();
    // A user with no account is named as "hesabı yok" in place of a role.
    const std::string summary = "'" + user_ + "' kullanıcısının (" +
                                (role_ ? roleName(*role_) : "hesabı yok") + ") " +
                                (screen.empty() ? "" : "\"" + screen + "\" ekranındaki ") + "\"" +
                                described(control, event) + "\" işlemi yetkisi olmadığı için reddedildi.";
    std::cerr << "Reddedilen işlem: " << summary << "\n";
    // The refusal stands even when the database cannot take its entry.
    try {
      data::journal(connection_,
                    {Islem::ReddedilenIslem, "", std::nullopt, summary, std::nullopt, std::nullopt});
    } catch (const data::Error& e) {
      std::cerr << "Reddedilen işlem geçmişe yazılamadı: " << data::detailOf(e) << "\n";
    }
  }

 private:
  std::filesystem::path store_;
  std::string user_;
  data::Connection& connection_;
  std::optional<Role> role_;
};
}  // namespace

std::unique_ptr<web::Rights> accountRights(std::filesystem::path store, std::string user,
                                           data::Connection& connection) {
  return std::make_unique<AccountRights>(std::move(store), std::move(user), connection);
}
