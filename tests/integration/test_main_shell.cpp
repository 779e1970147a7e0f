// The main page against the real host: the menu as the centre knows it, one tab per caption,
// a closed tab's screen discarded, group nodes, the hidden labels and "Çıkış".
#include <gtest/gtest.h>

#include <thread>

#include "accounts/Kullanici_islemleri.hpp"
#include "session/MainModule.hpp"
#include "session/ScreenContext.hpp"
#include "support/StubEndpoint.hpp"
#include "support/TestHost.hpp"

namespace {

// Each test starts from a fresh host holding the sample store, with one browser logged in and the
// main page it landed on. The login and page lookup use EXPECT, so a failed login leaves main null
// and the first test's ASSERT catches it.
class MainShell : public ::testing::Test {
 protected:
  MainShell() {
    host.writeStore(sampleStore());
    b = host.open("10.2.0.1");
    EXPECT_TRUE(host.loginPost(b, "veli", "gizli"));
    main = host.mainPage(b);
  }

  // Resolves the menu item's node id from its name through the host, then fires the tree's click
  // event with that id, as the page itself would.
  void click(const std::string& item) { host.fire(b, "UniTreeMenu1", "click", host.node(b, item)); }
  // Captions come in the page control's tab order, which is the order the tabs were first opened.
  std::vector<std::string> tabCaptions() {
    std::vector<std::string> out;
    for (auto* t : main->UniPageControl1.tabs()) out.push_back(t->caption);
    return out;
  }
  web::TabSheet* active() { return main->UniPageControl1.activePage(); }
  // Finds an open tab by caption and returns nullptr when none matches, so callers ASSERT before
  // using it.
  web::TabSheet* tab(const std::string& caption) {
    for (auto* t : main->UniPageControl1.tabs())
      if (t->caption == caption) return t;
    return nullptr;
  }

  TestHost host;
  Browser b;
  TMainForm* main = nullptr;
};

TEST_F(MainShell, PageShowsTheMenuTreeAndTheFirstTab) {
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->caption, "TUVEK OTOMASYON");
  EXPECT_EQ(main->KurumAdi.caption, "Yeşilvadi MEM");
  // The institution's name is the page's one level-one heading.
  std::string page;
  main->renderElement(page);
  EXPECT_NE(page.find("<h1"), std::string::npos);

  // The top level has nine entries ending with Çıkış. The group nodes MenuBilgi and Ariv1 are read
  // through their own children rather than as tabs.
  std::vector<std::string> top, bilgi, arsiv;
  for (auto& n : main->UniTreeMenu1.nodes) top.push_back(n.caption);
  for (auto& n : main->UniTreeMenu1.node("MenuBilgi")->children) bilgi.push_back(n.caption);
  for (auto& n : main->UniTreeMenu1.node("Ariv1")->children) arsiv.push_back(n.caption);
  EXPECT_EQ(top, (std::vector<std::string>{"Öğrenci İşlemleri", "Denklik İşlemleri", "Sınav İşlemleri",
                                           "Bilgi Girişi", "Raporlar", "Arşiv", "Kullanıcı İşlemleri",
                                           "İşlem Geçmişi", "Çıkış"}));
  EXPECT_EQ(bilgi, (std::vector<std::string>{"Sabit Bilgiler", "Öğretmenler", "İşletmeler",
                                             "Usta Öğreticiler", "Toplu İşlemler"}));
  EXPECT_EQ(arsiv, (std::vector<std::string>{"Öğrenci Arşivi", "Denklik Arşivi"}));

  // At the start only the home tab is open; it cannot be closed and is the active page.
  EXPECT_EQ(tabCaptions(), std::vector<std::string>{"Ana Sayfa"});
  EXPECT_FALSE(main->UniTabSheet1.closable);
  EXPECT_EQ(active(), &main->UniTabSheet1);
  // Hidden labels with the session globals; no announcements address, so no list.
  auto& module = ScreenContext::of(*host.session(b)).mainModule();
  // The hidden labels carry prefixed copies of the main module's globals, so they are compared
  // against the module and not against fixed text.
  EXPECT_EQ(main->Egt_id.caption, "Egt_id:" + module.Global_EgtOgr_id);
  EXPECT_EQ(main->Denklik_id.caption, "Den_id:" + module.Global_Denklik_id);
  EXPECT_FALSE(main->Egt_id.visible);
  EXPECT_FALSE(main->Denklik_id.visible);
  EXPECT_EQ(main->UniHTMLFrame1.html, "");
}

TEST_F(MainShell, EveryEntryOpensItsTabWithItsCaption) {
  struct Case {
    const char* item;
    const char* tab;
  };
  // Each case pairs a menu node name with the caption that both its tab and its frame must carry.
  // With the home tab, these nine make the ten tabs counted at the end.
  for (const Case& c : {Case{"MenuDenklik", "Denklik İşlemleri"}, Case{"MenuSinav", "Sınav İşlemleri"},
                        Case{"MenuGenelBilgiler", "Genel Bilgiler"}, Case{"MenuOgretmenler", "Öğretmenler"},
                        Case{"MenuIsletmeler", "İşletmeler"}, Case{"MenuUstaOgr", "Usta Öğreticiler"},
                        Case{"MenuTopluIslemler", "Toplu İşlemler"}, Case{"DenklikArsivi", "Denklik Arşivi"},
                        Case{"Kullanclemleri1", "Kullanıcı İşlemleri"}}) {
    SCOPED_TRACE(c.item);
    click(c.item);
    // Opening a screen must report nothing.
    EXPECT_TRUE(host.messages(b).empty());
    ASSERT_NE(active(), nullptr);
    EXPECT_EQ(active()->caption, c.tab);
    EXPECT_TRUE(active()->closable);
    // The tab holds exactly one child, the screen frame, and the frame's caption matches the
    // tab's.
    ASSERT_EQ(active()->children().size(), 1u);
    EXPECT_EQ(static_cast<web::Frame*>(active()->children()[0].get())->caption, c.tab);
  }
  EXPECT_EQ(tabCaptions().size(), 10u);
}

TEST_F(MainShell, SecondClickKeepsTheSameTabAndItsScreen) {
  click("Kullanclemleri1");
  auto* first = tab("Kullanıcı İşlemleri");
  ASSERT_NE(first, nullptr);
  // The frame pointer is kept to prove that the second click reuses this very frame instead of
  // building a new one.
  auto* screen = first->children()[0].get();
  // Leave some state in the screen: a chosen account and the open password panel.
  host.fire(b, "UniStringGrid1", "click", "1");
  host.click(b, "UniButton1");
  // Switching to another tab first means the second click has to bring the earlier tab back to the
  // front.
  click("MenuDenklik");
  EXPECT_EQ(active()->caption, "Denklik İşlemleri");
  click("Kullanclemleri1");
  // The reused tab keeps its place, and no duplicate is added.
  EXPECT_EQ(tabCaptions(),
            (std::vector<std::string>{"Ana Sayfa", "Kullanıcı İşlemleri", "Denklik İşlemleri"}));
  EXPECT_EQ(active(), first);
  EXPECT_EQ(first->children()[0].get(), screen);
  auto& accounts = static_cast<TFrmKullaniciislemleri&>(*screen);
  // The chosen row 1 and the visible panel survive, which shows the screen was kept and not
  // rebuilt.
  EXPECT_EQ(accounts.UniStringGrid1.current, 1);
  EXPECT_TRUE(accounts.UniPanel1.visible);
}

TEST_F(MainShell, ClosedTabReopensFresh) {
  click("Kullanclemleri1");
  // Row 0 is chosen and the panel opened: state that must be gone once the tab is reopened.
  host.fire(b, "UniStringGrid1", "click", "0");
  host.click(b, "UniButton1");
  auto* t = tab("Kullanıcı İşlemleri");
  ASSERT_NE(t, nullptr);
  // The close event names the tab by its id, and the home tab becomes active again.
  host.fire(b, "UniPageControl1", "close", t->id());
  EXPECT_EQ(tabCaptions(), std::vector<std::string>{"Ana Sayfa"});
  EXPECT_EQ(active(), &main->UniTabSheet1);
  // "Ana Sayfa" cannot be closed (the page offers no close button; a forged request is refused).
  host.fire(b, "UniPageControl1", "close", main->UniTabSheet1.id());
  // Consumes whatever the refused request reported, so it cannot spill into the empty-message
  // check after the next click.
  host.messages(b);
  EXPECT_EQ(tabCaptions(), std::vector<std::string>{"Ana Sayfa"});

  click("Kullanclemleri1");
  EXPECT_EQ(host.messages(b), std::vector<std::string>{});
  ASSERT_EQ(active()->caption, "Kullanıcı İşlemleri");
  auto& fresh = static_cast<TFrmKullaniciislemleri&>(*active()->children()[0]);
  // -1 means no row is chosen and the panel is hidden, so this is a new frame and not the
  // discarded one.
  EXPECT_EQ(fresh.UniStringGrid1.current, -1);
  EXPECT_FALSE(fresh.UniPanel1.visible);
}

TEST_F(MainShell, GroupNodesOnlyExpandAndCollapse) {
  // Each group is clicked twice: the first click expands it and the second collapses it, and
  // neither click opens a tab.
  for (const char* group : {"MenuBilgi", "Ariv1"}) {
    SCOPED_TRACE(group);
    click(group);
    EXPECT_TRUE(main->UniTreeMenu1.node(group)->expanded);
    click(group);
    EXPECT_FALSE(main->UniTreeMenu1.node(group)->expanded);
  }
  EXPECT_EQ(tabCaptions(), std::vector<std::string>{"Ana Sayfa"});
}

TEST_F(MainShell, ScreenThatFailsLeavesItsTabEmptyAndReportsTheError) {
  // Without the accounts file the screen cannot load. The error dialog is then read under the
  // session's mutex.
  std::filesystem::remove(host.settings.accounts);
  click("Kullanclemleri1");
  auto s = host.session(b);
  {
    std::lock_guard lock(s->mutex());
    ASSERT_NE(s->dialog(), nullptr);
    EXPECT_TRUE(s->dialog()->error);
    EXPECT_EQ(s->dialog()->text, "Kullanıcı dosyası okunamadı.");
  }
  // Drains the pending message. The tab is still added, but it holds no frame.
  host.messages(b);
  auto* t = tab("Kullanıcı İşlemleri");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->children().empty());
}

TEST_F(MainShell, CikisEndsTheSessionAndFreesTheName) {
  // The fire returns the page the browser is sent to, and the session is gone at once.
  EXPECT_EQ(host.fire(b, "UniTreeMenu1", "click", host.node(b, "MenuCikis")), "/ended");
  EXPECT_EQ(host.session(b), nullptr);
  // The old cookie now meets the invalid-session answer.
  EXPECT_EQ(host.fire(b, "", "change"), "/invalid");
  auto ended = host.client(b).Get("/ended");
  ASSERT_TRUE(ended);
  EXPECT_NE(ended->body.find("Web oturumu sonlandırıldı."), std::string::npos);
  EXPECT_NE(ended->body.find("<a href=\"/\">Uygulamayı yeniden başlat</a>"), std::string::npos);
  // A second login under the same name succeeds, so ending the session released the name.
  auto again = host.open("10.2.0.1");
  EXPECT_TRUE(host.loginPost(again, "veli", "gizli"));
}

// This is not a fixture test, because each case needs a host built with its own announcements
// address.
TEST(MainShellAnnouncements, ListIsShownOnceAfterLoginAndAFailureLeavesItEmpty) {
  // The stub serves one announcement. The checks below show that its leading text becomes a list
  // item, the part after ::L:: becomes the link's href, and the part after ::M:: becomes the link
  // text. The text after the last # is not shown.
  StubEndpoint endpoint("Sınav takvimi açıklandı#::L::https://ornek.test/a::M::Duyuru::N::#son");
  struct Case {
    std::string url;
    bool listed;
  };
  // Per the listed flag, the second address yields no list, and that failure must stay silent,
  // with no message after login.
  for (const Case& c : {Case{endpoint.url(), true}, Case{"http://127.0.0.1:1/duyuru_listele.php", false}}) {
    SCOPED_TRACE(c.url);
    TestHost host(c.url);
    host.writeStore(sampleStore());
    auto b = host.open("10.2.1.1");
    ASSERT_TRUE(host.loginPost(b, "veli", "gizli"));
    EXPECT_TRUE(host.messages(b).empty());
    auto* main = host.mainPage(b);
    if (c.listed) {
      EXPECT_NE(main->UniHTMLFrame1.html.find("<li>Sınav takvimi açıklandı</li>"), std::string::npos);
      EXPECT_NE(main->UniHTMLFrame1.html.find("<a href=\"https://ornek.test/a\""), std::string::npos);
      EXPECT_NE(main->UniHTMLFrame1.html.find(">Duyuru</a>"), std::string::npos);
      EXPECT_EQ(main->UniHTMLFrame1.html.find("son"), std::string::npos);
    } else {
      EXPECT_EQ(main->UniHTMLFrame1.html, "");
    }
    // The rest of the page works either way.
    host.fire(b, "UniTreeMenu1", "click", host.node(b, "MenuSinav"));
    EXPECT_EQ(main->UniPageControl1.activePage()->caption, "Sınav İşlemleri");
  }
}

}  // namespace
