/*
 * Gives the web, data and sheet layers their Turkish texts, builds the web server's configuration
 * from Settings, and starts and stops that server. The first page of each new session comes from
 * one shared factory held in a function-local static and guarded by a mutex. RegisterFirstPage and
 * RegisterLoginPage replace that factory. The default session factory copies it when each session
 * starts and shows a placeholder frame while none is set. The constructor sets the texts before it
 * builds the configuration and the server; Start must follow construction, and the destructor
 * stops the server.
 */
#include "host/ServerModule.hpp"

#include <algorithm>
#include <mutex>

#include "platform/data/Texts.hpp"
#include "platform/sheet/Workbook.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/Html.hpp"
#include "platform/web/Texts.hpp"
#include "session/AccountsStore.hpp"
#include "session/ScreenContext.hpp"
#include "session/Trail.hpp"
#include "shell/giris.hpp"

namespace {

// Builds the HTML of the pages shown outside a working session. The message and the restart link's
// URL are both escaped. The red heading line appears only when withHeading is true, which only
// ErrorPage passes.
std::string page(bool withHeading, const std::string& message, const std::string& url) {
  std::string out = "<html>\n<body bgcolor=\"#dfe8f6\">\n";
  if (withHeading) out += "<p style=\"text-align:center;color:#A05050\">Uygulamada bir hata oluştu:</p>\n";
  out += "<p style=\"text-align:center;color:#0000A0\">" + web::escape(message) + "</p>\n";
  out += "<p style=\"text-align:center;color:#A05050\"><a href=\"" + web::escape(url) +
         "\">Uygulamayı yeniden başlat</a></p>\n";
  out += "</body>\n</html>";
  return out;
}

// Guards firstPage(), which sessions read while a registration may be replacing it. The static
// inside firstPage() is built on first use.
std::mutex firstPageMutex;
FirstPage& firstPage() {
  static FirstPage page;
  return page;
}

// Until a first page is registered a session shows an empty frame with the title.
std::unique_ptr<web::View> placeholder(web::Session& s) {
  auto f = std::make_unique<web::Frame>(s, "Placeholder");
  f->add<web::Label>("Title", "Tuvek Otomasyon");
  return f;
}

}  // namespace

// Each field is copied in Turkish. Placeholders in braces, such as {kb}, {chars}, {What} and
// {field}, must keep their exact spelling.
web::Texts HostTexts() {
  web::Texts t;
  t.connectionError = "Bağlantı hatası.";
  t.loading = "Yükleniyor...";
  t.invalidSession = "Geçersiz oturum veya oturum süresi sona erdi";
  t.sessionEnded = "Web oturumu sonlandırıldı.";
  t.retrying = "Yeniden bağlanılıyor...";
  t.sessionBeingCreated = "Bu adresten bir oturum şu anda açılıyor. Lütfen biraz sonra yeniden deneyin.";
  t.ok = "Tamam";
  t.yes = "Evet";
  t.no = "Hayır";
  t.close = "Kapat";
  t.cancel = "İptal";
  t.fileTooLarge = "Dosya çok büyük: en fazla {kb} KB yüklenebilir.";
  t.requestTooLarge = "İstek çok büyük; lütfen daha kısa bir metin giriniz.";
  t.textTooLong = "Girilen metin çok uzun; en fazla {chars} karakter girilebilir.";
  t.uploadFailed = "Dosya alınamadı.";
  t.readOnlyList = "Bu liste düzenlenemez.";
  t.confirmDelete = "Kayıt silinsin mi?";
  t.navInsert = "Kayıt Ekle";
  t.navDelete = "Kayıt Sil";
  t.navEdit = "Kayıt Düzenle";
  t.navPost = "Kaydet";
  t.navCancel = "İptal";
  t.navRefresh = "Yenile";
  t.gridPage = "Sayfa";
  t.gridOf = "/";
  t.gridRows = "Tümünü seç";
  t.gridTick = "Seçim";
  t.saved = "Kayıt kaydedildi.";
  t.datePlaceholder = "gg/aa/yyyy";
  t.dateTimePlaceholder = "gg/aa/yyyy ss:dd";
  t.dateTimeRefused = "Tarih ve saati gg/aa/yyyy ss:dd biçiminde yazınız.";
  t.openList = "Listeyi aç";
  t.actionFailed = "İşlem tamamlanamadı";
  t.databaseRefused = "{What}: veritabanı işlemi reddetti.";
  t.noSpace = "Sunucuda yer kalmadı; {what}.";
  t.serverFault = "{What}: sunucuda bir hata oluştu.";
  t.postFailed = "Kayıt kaydedilemedi";
  t.deleteFailed = "Kayıt silinemedi";
  t.cellTooLong = "{field} en fazla {chars} karakter olabilir.";
  t.unstorable = "\"{field}\" alanına girilen metinde saklanamayan bir karakter var.";
  t.unstorableAnswer = "Girilen metinde saklanamayan bir karakter var.";
  return t;
}

// Sets the texts of the web, data and sheet layers, then configures the trail from environment
// settings. The constructor calls it each time, so building a second server sets them again.
void SetHostTexts() {
  web::setTexts(HostTexts());
  data::Texts d;
  d.notAKey = "Geçersiz kayıt numarası: {value}";
  d.notADate = "Geçersiz tarih: {value}";
  d.notANumber = "\"{field}\" sütunundaki değer bir sayı değil: {value}";
  d.readOnlyField = "Bu sütun yalnızca gösterilir, yazılamaz: {field}";
  d.nothingToEdit = "Düzenlenecek kayıt yok.";
  d.nothingToDelete = "Silinecek kayıt yok.";
  d.lockBusy = "Aynı kayıt başka bir oturumda kaydediliyor; lütfen tekrar deneyiniz.";
  d.reconnected = "Veritabanı bağlantısı yeniden kuruldu. Lütfen işlemi tekrarlayınız.";
  d.unreachable = "Veritabanına bağlanılamıyor. Lütfen biraz sonra tekrar deneyiniz.";
  // Journal entries for inserts, updates and deletes are tagged with these operations.
  d.journalInsert = Islem::Ekleme;
  d.journalUpdate = Islem::Guncelleme;
  d.journalDelete = Islem::Silme;
  d.journalInserted = "{what} '{name}' eklendi.";
  d.journalUpdated = "{what} '{name}' güncellendi.";
  d.journalDeleted = "{what} '{name}' silindi.";
  data::setTexts(std::move(d));
  sheet::Texts x;
  x.cannotCreate = "Excel dosyası oluşturulamadı.";
  x.cannotWrite = "Excel dosyası yazılamadı.";
  x.cannotRead = "Excel dosyası okunamadı: ";
  sheet::setTexts(std::move(x));
  ConfigureTrail(Settings::fromEnvironment());
}

std::string ErrorPage(const std::string& message, const std::string& url) { return page(true, message, url); }
std::string InvalidSessionPage(const std::string& message, const std::string& url) {
  return page(false, message, url);
}
std::string SessionEndedPage(const std::string& message, const std::string& url) {
  return page(false, message, url);
}

// Replaces the whole factory under the lock. Sessions that already exist keep their page; only
// sessions created afterwards use the new factory.
void RegisterFirstPage(FirstPage page) {
  std::lock_guard lock(firstPageMutex);
  firstPage() = std::move(page);
}

void RegisterLoginPage(web::SessionList& sessions, const Settings& settings) {
  passwordCheckWithoutAccount({});  // its hash is made now, not in the first login of an unknown name
  // One throttle is shared by every login form of this session list through the lambda's captured
  // shared pointer. The session list is captured by reference, so it must outlive every session
  // the factory creates.
  auto throttle = std::make_shared<LoginThrottle>(settings);
  RegisterFirstPage([&sessions, settings, throttle](web::Session& s) -> std::unique_ptr<web::View> {
    return std::make_unique<TUniLoginForm1>(s, sessions, settings, throttle);
  });
}

// Copies the settings into the server configuration. For example, with limits of 2 MB for photos,
// 5 MB for workbooks, 10 MB for documents and 64 KB for events, maxUploadBytes becomes 10 MB plus
// 64 KB.
web::ServerConfig TUniServerModule::UniGUIServerModuleBeforeInit(const Settings& settings) {
  web::ServerConfig c;
  c.home = settings.home;
  c.host = settings.listenAddress;
  c.port = settings.port;
  c.sessionTimeout = settings.sessionTimeout;
  c.anonymousTimeout = settings.loginIdleTimeout;
  c.title = "Tuvek Otomasyon";
  c.trustedProxies = settings.trustedProxies;
  c.headerTimeout = settings.headerTimeout;
  c.connectionsPerAddress = settings.connectionsPerAddress;
  c.maxEventBytes = settings.eventMaxBytes;
  // The largest file, plus room for the form's other values and the multipart wrapping, so that a
  // file within its control's limit is never refused by the body limit.
  c.maxUploadBytes =
      std::max({settings.photoMaxBytes, settings.workbookMaxBytes, settings.documentMaxBytes}) +
      settings.eventMaxBytes;
  c.stylesheets = {"/assets/bootstrap.min.css"};
  c.language = "tr";
  c.privateFolders = {"resimler", "docs"};  // students' photos, candidates' documents
  c.errorPage = ErrorPage;
  c.invalidSessionPage = InvalidSessionPage;
  c.sessionEndedPage = SessionEndedPage;
  return c;
}

// A non-empty factory passed in is used as it stands. Otherwise each new session gets the
// registered first page.
TUniServerModule::TUniServerModule(const Settings& settings, web::SessionFactory factory) {
  SetHostTexts();
  if (!factory) {
    // The login page needs nothing of the database: the session module comes with the login.
    factory = [](web::Session& s) {
      // The factory is copied under the lock and called after the lock is released, so building a
      // page never holds the mutex.
      FirstPage make;
      {
        std::lock_guard lock(firstPageMutex);
        make = firstPage();
      }
      // With nothing registered, the placeholder frame shows only the title.
      s.setPage(make ? make(s) : placeholder(s));
    };
  }
  auto config = UniGUIServerModuleBeforeInit(settings);
  // The temp folder under home must exist before the server is built. create_directories throws
  // when it cannot make the folder.
  std::filesystem::create_directories(config.home / "temp");
  server_ = std::make_unique<web::Server>(std::move(config), std::move(factory));
}

// Stop checks server_ first, so the destructor is harmless when no server was made.
TUniServerModule::~TUniServerModule() { Stop(); }

// Dereferences server_ without checking it, which relies on the constructor having set it.
void TUniServerModule::Start() { server_->start(); }

void TUniServerModule::Stop() {
  if (server_) server_->stop();
}
