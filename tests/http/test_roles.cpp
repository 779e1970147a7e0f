// Roles against the real server on the demo centre: what each role may send, posted raw as a
// browser posts it whatever the page shows; what the page shows each role; the last administrator;
// an old store without roles; a role change that applies at the account's next event.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/web/Grid.hpp"
#include "reference/BilgiGirisi.hpp"
#include "session/Roles.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestHost.hpp"

namespace {

const std::string Refused = "Bu işlem için yetkiniz yok.";
const std::string LastAdministrator =
    "Son Yönetici hesabının rolü değiştirilemez: en az bir hesap Yönetici olarak kalmalıdır.";
const std::string Saved = "Kayıt işlemi başarıyla gerçekleşmiştir.";

TestDatabase& demo() {
  static TestDatabase& db = []() -> TestDatabase& {
    auto& d = TestDatabase::shared();
    d.load((sourceDir() / "db/demo.sql").string());
    return d;
  }();
  return db;
}

// One account of each role, and a second administrator.
AccountsStore rolesStore() {
  return AccountsStore{"Yeşilvadi MEM",
                       {{"yonetici", passwordDigest("y1"), "Yönetici"},
                        {"personel", passwordDigest("p1"), "Personel"},
                        {"izleyici", passwordDigest("g1"), "Görüntüleyici"},
                        {"yonetici2", passwordDigest("y2"), "Yönetici"}}};
}

class Roles : public ::testing::Test {
 protected:
  void SetUp() override {
    demo();
    host.writeStore(rolesStore());
  }

  Browser login(const std::string& user, const std::string& password) {
    auto b = host.open("10.27." + std::to_string(++logins_) + ".1");
    auto redirect = host.click(b, "UniButton1", {{"txtKullanici", user}, {"txtSifre", password}});
    EXPECT_TRUE(host.mainPage(b)) << user << ": " << redirect << ::testing::PrintToString(host.messages(b));
    return b;
  }
  void open(const Browser& b, const std::string& entry) {
    host.fire(b, "UniTreeMenu1", "click", host.node(b, entry));
  }
  // The texts of the waiting dialogs, each answered "no": a question allowed to appear deletes nothing.
  std::vector<std::string> messages(const Browser& b) { return host.messages(b, false); }
  bool refused(const Browser& b) {
    const auto m = messages(b);
    return std::find(m.begin(), m.end(), Refused) != m.end();
  }
  // An event posted on a control by its element id, as the page posts it.
  void post(const Browser& b, const std::string& id, const std::string& event, const std::string& arg) {
    auto res = host.client(b).Post("/event", httplib::Headers{{"HX-Request", "true"}},
                                   httplib::Params{{"_c", id}, {"_e", event}, {"_a", arg}});
    EXPECT_TRUE(res && res->status == 200);
  }
  std::string page(const Browser& b) {
    auto res = host.client(b).Get("/");
    return res ? res->body : std::string();
  }
  // The opening tag of the page's button named `name`.
  std::string button(const Browser& b, const std::string& name) {
    const auto html = page(b);
    const auto at = html.find("data-name=\"" + name + "\"");
    if (at == std::string::npos) return {};
    const auto start = html.rfind("<button", at);
    return html.substr(start, html.find('>', at) - start);
  }
  static bool denied(const std::string& tag) {
    return tag.find("aria-disabled=\"true\"") != std::string::npos &&
           tag.find("title=\"" + Refused + "\"") != std::string::npos;
  }
  web::Form* topForm(const Browser& b) {
    auto s = host.session(b);
    std::lock_guard lock(s->mutex());
    auto forms = s->forms();
    return forms.empty() ? nullptr : forms.back();
  }
  void closeForms(const Browser& b) {
    while (auto* f = topForm(b)) post(b, f->id(), "close", "");
  }
  // The reference hub's tab of periods and classes, chosen as the user chooses it.
  void periodsTab(const Browser& b) {
    open(b, "MenuGenelBilgiler");
    auto* tab = host.mainPage(b)->UniPageControl1.activePage();
    auto& hub = dynamic_cast<TFrmBilgiGirisi&>(*tab->children().at(0));
    post(b, hub.UniPageControl1.id(), "select", hub.Syf_DonemBilgileri.id());
  }
  // The accounts screen of an administrator's session: the role of the account in `row` chosen.
  void chooseRole(const Browser& b, int row, const std::string& role) {
    host.fire(b, "UniStringGrid1", "click", std::to_string(row));
    host.fire(b, "Rol", "change", {}, {{"Rol", role}});
  }

  TestHost host;
  int logins_ = 0;
};

// One event of the table: the menu entry opened first, what is done there before (a form opened, a
// tab chosen), the event with the value of its input, and whether each role may send it.
struct Case {
  const char* what;
  const char* entry;
  std::function<void(const Browser&)> before;
  const char *control, *event, *arg, *value;
  bool administrator, staff, viewer;
};

TEST_F(Roles, EachRoleMaySendWhatItsRoleAllowsAndNothingElse) {
  const auto form = [this](const Browser& b) { host.fire(b, "UniDBGrid1", "dblclick", "0"); };
  const auto periods = [this](const Browser& b) { periodsTab(b); };
  // clang-format off
  const Case cases[] = {
      {"sorting the student list",  "MenuOgrenci", {}, "UniDBGrid1", "sort", "AdiSoyadi", nullptr, true, true, true},
      {"filtering the student list", "MenuOgrenci", {}, "AraAdiSoyadi", "change", "", "a",  true, true, true},
      {"paging the student list",   "MenuOgrenci", {}, "UniDBGrid1", "page", "0", nullptr,  true, true, true},
      {"a student's form to look at", "MenuOgrenci", {}, "UniDBGrid1", "action", "0:0", nullptr, true, true, true},
      {"a student's form by double click", "MenuOgrenci", {}, "UniDBGrid1", "dblclick", "0", nullptr, true, true, true},
      {"saving a student's form",   "MenuOgrenci", form, "OgrenciKaydet", "click", "", nullptr, true, true, false},
      {"deleting a student",        "MenuOgrenci", {}, "UniDBGrid1", "action", "1:0", nullptr, true, true, false},
      {"archiving a student",       "MenuOgrenci", {}, "UniDBGrid1", "action", "2:0", nullptr, true, true, false},
      {"exporting the student list", "MenuOgrenci", {}, "UniButton3", "click", "", nullptr, true, true, true},
      {"a new student",             "MenuOgrenci", {}, "UniButton1", "click", "", nullptr,  true, true, false},
      {"a bulk import",             "MenuOgrenci", {}, "UniButton2", "click", "", nullptr,  true, true, false},
      {"a report",                  "MenuRaporlar", {}, "UniButton1", "click", "", nullptr, true, true, true},
      {"opening the accounts",      nullptr, {}, "Kullanclemleri1", "menu", "", nullptr,    true, false, false},
      {"opening the bulk changes",  nullptr, {}, "MenuTopluIslemler", "menu", "", nullptr,  true, false, false},
      {"deleting an education year", nullptr, periods, "DbNavEgtOgrDonem", "click", "1", nullptr, true, false, false},
      {"deleting a class",          nullptr, periods, "DbNavSiniflar", "click", "1", nullptr, true, true, false},
      {"reloading the classes",     nullptr, periods, "DbNavSiniflar", "click", "5", nullptr, true, true, true},
  };
  // clang-format on
  const std::vector<Browser> sessions = {login("yonetici", "y1"), login("personel", "p1"),
                                         login("izleyici", "g1")};
  const char* names[] = {"Yönetici", "Personel", "Görüntüleyici"};
  const auto ogrenciler = demo().scalar("SELECT COUNT(*) FROM MepOgrenci WHERE arsiv=0");
  for (const auto& c : cases) {
    const bool allowed[] = {c.administrator, c.staff, c.viewer};
    for (size_t r = 0; r < sessions.size(); ++r) {
      const auto& b = sessions[r];
      if (c.entry) open(b, c.entry);
      if (c.before) c.before(b);
      if (std::string_view(c.event) == "menu")
        open(b, c.control);
      else if (c.value)
        host.fire(b, c.control, c.event, c.arg, {{c.control, c.value}});
      else
        host.fire(b, c.control, c.event, c.arg);
      EXPECT_EQ(!refused(b), allowed[r]) << c.what << " as " << names[r];
      closeForms(b);
    }
  }
  // Every question was answered "no", every refusal changed nothing.
  EXPECT_EQ(demo().scalar("SELECT COUNT(*) FROM MepOgrenci WHERE arsiv=0"), ogrenciler);
}

TEST_F(Roles, AViewersRawSaveChangesNothingAndItsPageShowsWhatItMayDo) {
  const auto b = login("izleyici", "g1");
  host.fire(b, "UniTreeMenu1", "click", host.node(b, "MenuOgrenci"));
  const auto id = [&] {
    auto s = host.session(b);
    std::lock_guard lock(s->mutex());
    return dynamic_cast<web::Grid&>(*s->findControl("UniDBGrid1")).row(0).text(0);
  }();
  host.fire(b, "UniDBGrid1", "dblclick", "0");
  ASSERT_NE(topForm(b), nullptr);
  const auto adi = demo().scalar("SELECT AdiSoyadi FROM MepOgrenci WHERE id=" + id);
  auto* form = topForm(b);
  ASSERT_EQ(dynamic_cast<web::Edit&>(*form->find("Adi")).text, adi) << "the form shows the record";

  const auto reddedilen = [] {
    return demo().scalar(
        "SELECT COUNT(*) FROM IslemGecmisi WHERE islem='Reddedilen İşlem' AND kullanici='izleyici' AND ozet "
        "LIKE "
        "'%(Görüntüleyici)%\"KAYDET\"%'");
  };
  const auto once = reddedilen();
  host.click(b, "OgrenciKaydet", {{"Adi", "DEĞİŞTİRİLMİŞ AD"}});
  EXPECT_EQ(messages(b), std::vector<std::string>{Refused});
  EXPECT_EQ(std::stoi(reddedilen()), std::stoi(once) + 1) << "the refusal is in the trail";
  EXPECT_EQ(demo().scalar("SELECT AdiSoyadi FROM MepOgrenci WHERE id=" + id), adi);
  // The refused event took none of its values either.
  EXPECT_EQ(dynamic_cast<web::Edit&>(*form->find("Adi")).text, adi);

  // The save is shown disabled with the reason; the form's close box works.
  EXPECT_TRUE(denied(button(b, "OgrenciKaydet"))) << button(b, "OgrenciKaydet");
  closeForms(b);
  EXPECT_EQ(topForm(b), nullptr);

  // The menu leaves out what the role may not open.
  const auto main = page(b);
  EXPECT_NE(main.find("Öğrenci İşlemleri"), std::string::npos);
  EXPECT_EQ(main.find("Kullanıcı İşlemleri"), std::string::npos);
  EXPECT_EQ(main.find("Toplu İşlemler"), std::string::npos);
}

TEST_F(Roles, ARoleChangeAppliesAtTheAccountsNextEvent) {
  const auto admin = login("yonetici", "y1");
  const auto staff = login("personel", "p1");
  const auto admin2 = login("yonetici2", "y2");
  open(staff, "MenuOgrenci");
  host.fire(staff, "UniDBGrid1", "action", "1:0");  // "... silmek istediğinizden emin misiniz?" waits
  open(admin2, "Kullanclemleri1");
  EXPECT_FALSE(refused(admin2));

  open(admin, "Kullanclemleri1");
  chooseRole(admin, 1, "Görüntüleyici");
  chooseRole(admin, 3, "Personel");
  host.click(admin, "UniButton2");
  EXPECT_EQ(messages(admin), std::vector<std::string>{Saved});
  const auto store = host.readStore();
  EXPECT_EQ(store.Kullanicilar[1].rol, "Görüntüleyici");
  EXPECT_EQ(store.Kullanicilar[3].rol, "Personel");
  EXPECT_EQ(store.Kullanicilar[0].rol, "Yönetici");

  // No new login: the next event of each account is judged by its new role, the answer to a
  // question asked before the change too.
  EXPECT_FALSE(denied(button(staff, "UniButton1")));
  const auto ogrenciler = demo().scalar("SELECT COUNT(*) FROM MepOgrenci");
  post(staff, "_dialog", "answer", "yes");
  EXPECT_TRUE(refused(staff));
  EXPECT_EQ(demo().scalar("SELECT COUNT(*) FROM MepOgrenci"), ogrenciler);
  host.click(staff, "UniButton1");
  EXPECT_TRUE(refused(staff));
  EXPECT_TRUE(denied(button(staff, "UniButton1")));
  host.click(admin2, "UniButton2");  // the accounts screen stays open, but is no longer theirs
  EXPECT_TRUE(refused(admin2));

  // And back: the change of a role is as quick the other way.
  chooseRole(admin, 1, "Personel");
  host.click(admin, "UniButton2");
  EXPECT_EQ(messages(admin), std::vector<std::string>{Saved});
  host.click(staff, "UniButton1");
  EXPECT_FALSE(refused(staff));
}

TEST_F(Roles, TheLastAdministratorKeepsTheRole) {
  const auto admin = login("yonetici", "y1");
  const auto admin2 = login("yonetici2", "y2");
  open(admin, "Kullanclemleri1");
  open(admin2, "Kullanclemleri1");
  // The second administrator steps down while the first one's screen still counts two.
  chooseRole(admin2, 3, "Personel");
  host.click(admin2, "UniButton2");
  EXPECT_EQ(messages(admin2), std::vector<std::string>{Saved});
  chooseRole(admin, 0, "Görüntüleyici");
  EXPECT_TRUE(messages(admin).empty());
  host.click(admin, "UniButton2");
  EXPECT_EQ(messages(admin), std::vector<std::string>{LastAdministrator});
  EXPECT_EQ(host.readStore().Kullanicilar[0].rol, "Yönetici");

  // A screen that knows of one administrator refuses at once.
  host.fire(admin, "UniTreeMenu1", "click", host.node(admin, "MenuCikis"));
  const auto again = login("yonetici", "y1");
  open(again, "Kullanclemleri1");
  chooseRole(again, 0, "Personel");
  EXPECT_EQ(messages(again), std::vector<std::string>{LastAdministrator});
  EXPECT_EQ(dynamic_cast<web::ComboBox&>(*host.session(again)->findControl("Rol")).text, "Yönetici");
  host.click(again, "UniButton2");
  messages(again);
  EXPECT_EQ(host.readStore().Kullanicilar[0].rol, "Yönetici");
}

TEST_F(Roles, AnOldStoreWithoutRolesLogsInAsAdministratorAndKeepsItsMembers) {
  host.writeStore(R"({"kradi":"Eski Merkez","surum":3,"Kullanicilar":[{"kadi":"eski","sifre":")" +
                  passwordDigest("e1") + R"(","not":{"x":1}},{"kadi":"diger","sifre":")" +
                  passwordDigest("d1") + R"("}]})");
  const auto b = login("eski", "e1");
  open(b, "Kullanclemleri1");
  EXPECT_FALSE(refused(b));
  chooseRole(b, 1, "Personel");
  host.click(b, "UniButton2");
  EXPECT_EQ(messages(b), std::vector<std::string>{Saved});
  const auto store = host.readStore();
  EXPECT_EQ(store.others, R"({"surum":3})");
  EXPECT_EQ(store.Kullanicilar[0].rol, "") << "an account left alone is written as it was";
  EXPECT_EQ(store.Kullanicilar[0].others, R"({"not":{"x":1}})");
  EXPECT_EQ(store.Kullanicilar[1].rol, "Personel");
}

}  // namespace
