/*
 * Login page: the constructor builds a two-panel form, and the button runs the whole login. Under
 * the session list's lock, the click refuses a name that any session already carries. It then
 * checks the name and the digest of the typed password against the accounts store, and marks the
 * session as logged in. Only after the lock is released does the session get the main page.
 * CreateAccountsStore is a separate first-start path that creates the store and prints the
 * administrator's password once.
 */
#include "session/giris.hpp"

#include <memory>
#include <ostream>

#include "platform/web/Session.hpp"
#include "session/AccountsStore.hpp"
#include "session/Main.hpp"

namespace {
// Shown when the typed name is already some session's userName; WrongLogin is shown when no
// account matches.
const char* const AlreadyIn = "Bu kullanıcı zaten giriş yapmış! Lütfen kullanıcı bilgilerini kontrol ediniz.";
const char* const WrongLogin = "Yanlış Kullanıcı Adı veya Şifre";
}  // namespace

// The right-hand panel is made inside UniLabel1's initialiser and is reached afterwards only
// through UniLabel1.parent(). The later controls of that panel rely on UniLabel1 being built
// first, which its place in the header's declaration order gives.
TUniLoginForm1::TUniLoginForm1(web::Session& session, web::SessionList& sessions, Settings settings)
    : web::Frame(session, "UniLoginForm1"),
      SolPanel(add<web::Panel>("SolPanel")),
      UniImage1(SolPanel.add<web::Image>("UniImage1")),
      UniLabel1(add<web::Panel>("SagPanel").add<web::Label>("UniLabel1", "Kullanıcı Adı")),
      txtKullanici(UniLabel1.parent()->add<web::Edit>("txtKullanici")),
      UniLabel2(UniLabel1.parent()->add<web::Label>("UniLabel2", "Şifre")),
      txtSifre(UniLabel1.parent()->add<web::Edit>("txtSifre")),
      UniButton1(UniLabel1.parent()->add<web::Button>("UniButton1", "GİRİŞ")),
      sessions_(sessions),
      settings_(std::move(settings)) {
  caption = "Kullanıcı Giriş";
  width = 805;
  height = 391;
  cssClass = "tv-login";
  style =
      "flex-direction:row;padding:0;margin:10vh auto 0;background:#fff;box-shadow:0 4px 24px rgba(0,0,0,.2);";
  defaultButton = "UniButton1";

  SolPanel.width = 345;
  SolPanel.color = "#87CEEB";
  SolPanel.style = "flex:none;align-items:center;justify-content:center;";
  UniImage1.url = "/assets/giris.svg";
  UniImage1.alt = "Tuvek Otomasyon";
  UniImage1.width = UniImage1.height = 300;
  UniImage1.style = "object-fit:fill;";

  auto& right = *UniLabel1.parent();
  right.style = "flex:1;justify-content:center;padding:40px;";
  UniLabel1.forControl = "txtKullanici";
  UniLabel2.forControl = "txtSifre";
  txtSifre.passwordChar = '*';
  UniButton1.cssClass = "btn btn-primary mt-2";
  UniButton1.onClick = [this] { UniButton1Click(); };
}

std::optional<std::string> TUniLoginForm1::online_kontrol(const std::string& kullanici,
                                                          const std::string& sifre) const {
  // The store is read again on every attempt, so a changed accounts file counts from the next
  // login on. A read that throws leaves before userName or loggedIn is set.
  const auto store = AccountsStore::read(settings_.accounts);
  bool match = false;
  // Every account is looked at, whether or not an earlier one matched.
  for (const auto& account : store.Kullanicilar)
    match = (account.kadi == kullanici && digestsEqual(account.sifre, sifre)) || match;
  if (!match) return std::nullopt;
  // kradi belongs to the store, not to the account, so every matching user gets the same
  // institution name.
  return store.kradi;
}

void TUniLoginForm1::UniButton1Click() {
  std::unique_ptr<TMainForm> main;
  // Check and claim happen in one hold of the lock. Two sessions logging in with the same name at
  // once cannot both pass the loop before either sets userName.
  sessions_.withLock([&](const std::vector<web::Session*>& list) {
    const std::string kullanici = txtKullanici.text;
    bool refused = false;
    // Sessions not logged in carry the empty user string, so an empty name is always refused.
    for (auto* s : list) {
      if (s->userName != kullanici) continue;
      showMessage(AlreadyIn);
      // Both fields are emptied, so a refused name must be typed again.
      txtKullanici.text.clear();
      txtSifre.text.clear();
      refused = true;
    }
    if (refused) return;
    // online_kontrol receives passwordDigest of the typed password, not the text itself.
    const auto kradi = online_kontrol(kullanici, passwordDigest(txtSifre.text));
    if (!kradi) return showMessage(WrongLogin);
    // main stays empty on a refusal or a wrong login, which is what the test after the lambda
    // relies on.
    main = std::make_unique<TMainForm>(ScreenContext::of(session()));
    main->KurumAdi.caption = *kradi;
    session().userName = kullanici;
    session().loggedIn = true;
  });
  // Shown outside the lock: the page fetches its announcements, which must not hold up the
  // other sessions' logins.
  if (main) session().setPage(std::move(main));
}

// Returns 0 both when the store was created and when one already existed, in which case nothing is
// printed. Any std::exception from the creation is printed and gives 1.
int CreateAccountsStore(const Settings& settings, const std::string& institution, std::ostream& out) {
  try {
    if (auto password = createAccountsStoreIfMissing(settings.accounts, institution))
      out << "Kullanıcı dosyası oluşturuldu: " << settings.accounts.string() << "\n"
          << "Kullanıcı adı: admin  Şifre: " << *password << "\n"
          << "Bu şifre yalnızca bir kez gösterilir; giriş yaptıktan sonra Kullanıcı İşlemleri'nden "
             "değiştirin.\n";
    return 0;
  } catch (const std::exception& e) {
    out << "Kullanıcı dosyası oluşturulamadı: " << e.what() << "\n";
    return 1;
  }
}
