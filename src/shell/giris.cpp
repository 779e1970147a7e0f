#include "shell/giris.hpp"

#include <iostream>
#include <memory>
#include <ostream>

#include "platform/web/Session.hpp"
#include "session/AccountsStore.hpp"
#include "session/Trail.hpp"
#include "shell/Main.hpp"

namespace {
const char* const AlreadyIn = "Bu kullanıcı zaten giriş yapmış! Lütfen kullanıcı bilgilerini kontrol ediniz.";
const char* const WrongLogin = "Yanlış Kullanıcı Adı veya Şifre";
}  // namespace

TUniLoginForm1::TUniLoginForm1(web::Session& session, web::SessionList& sessions, Settings settings,
                               std::shared_ptr<LoginThrottle> throttle)
    : web::Frame(session, "UniLoginForm1"),
      SolPanel(add<web::Panel>("SolPanel")),
      UniImage1(SolPanel.add<web::Image>("UniImage1")),
      UniLabel1(add<web::Panel>("SagPanel").add<web::Label>("UniLabel1", "Kullanıcı Adı")),
      txtKullanici(UniLabel1.parent()->add<web::Edit>("txtKullanici")),
      UniLabel2(UniLabel1.parent()->add<web::Label>("UniLabel2", "Şifre")),
      txtSifre(UniLabel1.parent()->add<web::Edit>("txtSifre")),
      UniButton1(UniLabel1.parent()->add<web::Button>("UniButton1", "GİRİŞ")),
      sessions_(sessions),
      settings_(std::move(settings)),
      throttle_(throttle ? std::move(throttle) : std::make_shared<LoginThrottle>(settings_)) {
  caption = "Kullanıcı Giriş";
  captionHeading = true;
  landmark = "main";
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
  const auto store = AccountsStore::read(settings_.accounts);
  std::optional<std::string> matched;
  bool hashed = false;  // an Argon2id check has run
  for (const auto& account : store.Kullanicilar) {
    if (account.kadi != kullanici) continue;
    hashed = hashed || !isOldEntry(account.sifre);
    if (passwordMatches(account.sifre, sifre)) {
      matched = account.sifre;
      break;
    }
  }
  // An unknown name (or one with an old entry only) takes the time of a known one: the answer's
  // time tells nothing of which names exist.
  if (!hashed) passwordCheckWithoutAccount(sifre);
  if (!matched) return std::nullopt;
  if (isOldEntry(*matched)) {
    // An old MD5 entry becomes Argon2id now that the password is known; the login goes on when
    // the store cannot be written.
    try {
      AccountsStore::update(settings_.accounts, [&](AccountsStore& s) {
        for (auto& a : s.Kullanicilar)
          if (a.kadi == kullanici && a.sifre == *matched) a.sifre = passwordHash(sifre);
      });
    } catch (const std::exception& e) {
      std::cerr << "Giriş: " << kullanici << " kullanıcısının şifresi yenilenemedi: " << e.what() << "\n";
    }
  }
  return store.kradi;
}

void TUniLoginForm1::UniButton1Click() {
  const std::string kullanici = txtKullanici.text;
  const auto& address = session().address();
  // The attempt is answered after the wait; meanwhile it holds no worker of the server.
  if (const auto wait = throttle_->delay(address); wait.count() > 0) return session().postpone(wait);
  // The credentials first: a stranger learns nothing of who is logged in.
  const auto kradi = online_kontrol(kullanici, txtSifre.text);
  if (!kradi) {
    throttle_->failed(address);
    girisiYaz(Islem::HataliGiris, "'" + kullanici + "' adıyla hatalı giriş denemesi.");
    return showMessage(WrongLogin);
  }
  throttle_->succeeded(address);
  bool refused = false;
  sessions_.withLock([&](const std::vector<web::Session*>& list) {
    // Sessions not logged in carry the empty user string, so an empty name is always refused.
    for (auto* s : list) {
      if (s->userName != kullanici) continue;
      showMessage(AlreadyIn);
      txtKullanici.text.clear();
      txtSifre.text.clear();
      refused = true;
    }
    if (!refused) session().userName = kullanici;  // claimed: a second login with it is refused
  });
  if (refused) return;
  // The database is opened outside the list's lock: other logins are not held up by it.
  try {
    AttachMainModule(session(), settings_);
    auto& modul = ScreenContext::of(session()).mainModule();
    modul.oturum = {kullanici, address};
    data::journal(
        modul.dm.baglanti,
        {Islem::Giris, "", std::nullopt, "'" + kullanici + "' giriş yaptı.", std::nullopt, std::nullopt},
        modul.oturum);
    auto main = std::make_unique<TMainForm>(ScreenContext::of(session()));
    main->KurumAdi.caption = *kradi;
    session().loggedIn = true;
    session().renewId();
    session().setPage(std::move(main));
  } catch (...) {
    sessions_.withLock([&](const std::vector<web::Session*>&) { session().userName.clear(); });
    throw;
  }
}

void TUniLoginForm1::girisiYaz(const char* islem, const std::string& ozet) const {
  // Before the login the session has no database connection: the entry takes one of its own. A
  // database that cannot take it does not change the answer to the attempt.
  try {
    ConfigureTrail(settings_);
    data::Connection baglanti(settings_.connection());
    data::journal(baglanti, {islem, "", std::nullopt, ozet, std::nullopt, std::nullopt},
                  {txtKullanici.text, session().address()});
  } catch (const data::Error& e) {
    std::cerr << "Giriş: işlem geçmişine yazılamadı: " << data::detailOf(e) << "\n";
  }
}

std::chrono::milliseconds LoginThrottle::delay(const std::string& address) {
  std::lock_guard lock(mutex_);
  auto it = failures_.find(address);
  if (it == failures_.end()) return {};
  auto& f = it->second;
  const auto now = std::chrono::steady_clock::now();
  if (now - f.first > settings_.loginFailureWindow) {
    failures_.erase(it);
    return {};
  }
  // An attempt that has waited its time goes on; those that came meanwhile wait for the same time.
  if (f.admitted != std::chrono::steady_clock::time_point{}) {
    if (f.admitted <= now) {
      f.admitted = {};
      return {};
    }
    return std::chrono::ceil<std::chrono::milliseconds>(f.admitted - now);
  }
  const int over = f.count - settings_.loginFailuresBeforeDelay;
  if (over < 0) return {};
  auto wait = settings_.loginDelay;
  for (int i = 0; i < over && wait < settings_.loginDelayMax; ++i) wait *= 2;
  wait = std::min(wait, settings_.loginDelayMax);
  f.admitted = now + wait;
  std::cerr << "Giriş: " << address << " adresinden " << f.count << " başarısız deneme; bir sonraki deneme "
            << wait.count() << " ms bekletiliyor.\n";
  return wait;
}

void LoginThrottle::failed(const std::string& address) {
  std::lock_guard lock(mutex_);
  auto& f = failures_[address];
  const auto now = std::chrono::steady_clock::now();
  if (f.count == 0 || now - f.first > settings_.loginFailureWindow) f = Failures{0, now, {}};
  ++f.count;
}

void LoginThrottle::succeeded(const std::string& address) {
  std::lock_guard lock(mutex_);
  failures_.erase(address);
}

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
