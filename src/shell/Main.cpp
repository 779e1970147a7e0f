/*
 * Builds the main page shown after login: a header with the institution name and search, a tree
 * menu made from the MenuItems table, and tabs. The first tab holds the overview and the
 * announcements. A menu click goes through YeniSayfa, which brings forward the tab already
 * carrying the item's caption or makes a new one from the item's ScreenFactory. A tab change moves
 * the menu's selection and refreshes the overview. The overview's links come back through
 * YapilacakListesi, which opens the student or equivalence list and filters it. Logout ends the
 * session and then journals it.
 */
#include "shell/Main.hpp"

#include <iostream>

#include "accounts/Kullanici_islemleri.hpp"
#include "audit/IslemGecmisi.hpp"
#include "equivalence/Arsiv_Denklik.hpp"
#include "equivalence/Denklik_islemleri.hpp"
#include "exams/Sinavlar.hpp"
#include "platform/web/Session.hpp"
#include "reference/BilgiGirisi.hpp"
#include "reference/TopluIslemler.hpp"
#include "reports/Raporlar.hpp"
#include "search/HeaderSearch.hpp"
#include "session/MainModule.hpp"
#include "session/Roles.hpp"
#include "session/Trail.hpp"
#include "shell/Announcements.hpp"
#include "staff/Isletmeler.hpp"
#include "staff/Ogretmenler.hpp"
#include "staff/UstaOgreticiler.hpp"
#include "students/Arsiv_Ogrenci.hpp"
#include "students/Ogrenci_islemleri.hpp"

// The class name is moved into the lambda, and each call of the factory makes a new empty frame
// for the owner's session.
ScreenFactory emptyScreen(std::string className) {
  return [className = std::move(className)](TMainForm& owner) -> std::unique_ptr<web::Frame> {
    return std::make_unique<web::Frame>(owner.session(), className);
  };
}

// The menu, in tree order. A screen that arrives replaces emptyScreen("...") with screen<TFrm...>().
const std::vector<MenuItem>& MenuItems() {
  // A function-local static: built once on first use, and its elements live until the program
  // ends. The menu lambdas in the constructor keep references to them, which this lifetime makes
  // valid.
  static const std::vector<MenuItem> items = {
      {"MenuOgrenci", "Öğrenci İşlemleri", "Öğrenci İşlemleri", 0, screen<TFrmOgrenci_islemleri>()},
      {"MenuDenklik", "Denklik İşlemleri", "Denklik İşlemleri", 0, screen<TFrmDenklik_islemleri>()},
      {"MenuSinav", "Sınav İşlemleri", "Sınav İşlemleri", 0, screen<TFrmSinavlar>()},
      {"MenuBilgi", "Bilgi Girişi", "", 0, {}},
      {"MenuGenelBilgiler", "Sabit Bilgiler", "Genel Bilgiler", 1, screen<TFrmBilgiGirisi>()},
      {"MenuOgretmenler", "Öğretmenler", "Öğretmenler", 1, screen<TFrmOgretmenler>()},
      {"MenuIsletmeler", "İşletmeler", "İşletmeler", 1, screen<TFrmIsletmeler>()},
      {"MenuUstaOgr", "Usta Öğreticiler", "Usta Öğreticiler", 1, screen<TFrmUstaOgreticiler>()},
      {"MenuTopluIslemler", "Toplu İşlemler", "Toplu İşlemler", 1, screen<TFrmTopluIslemler>(), rights::bulk},
      {"MenuRaporlar", "Raporlar", "Raporlar", 0, screen<TFrmRaporlar>()},
      {"Ariv1", "Arşiv", "", 0, {}},
      {"OgrenciArsivi", "Öğrenci Arşivi", "Öğrenci Arşivi", 1, screen<TFrmArsiv>()},
      {"DenklikArsivi", "Denklik Arşivi", "Denklik Arşivi", 1, screen<TFrmArsivDenklik>()},
      {"Kullanclemleri1", "Kullanıcı İşlemleri", "Kullanıcı İşlemleri", 0, screen<TFrmKullaniciislemleri>(),
       rights::administer},
      {"MenuIslemGecmisi", "İşlem Geçmişi", "İşlem Geçmişi", 0, screen<TFrmIslemGecmisi>(),
       rights::administer},
      {"MenuCikis", "Çıkış", "", 0, {}},
  };
  return items;
}

// Members are built in their header order, so each control exists before the next one is added to
// it. The tree menu's parent() is the "Govde" panel that also receives the page control.
TMainForm::TMainForm(const ScreenContext& ctx)
    : web::Frame(ctx.session(), "MainForm"),
      UniContainerPanel1(add<web::ContainerPanel>("UniContainerPanel1")),
      KurumAdi(UniContainerPanel1.add<web::Label>("KurumAdi", "KurumAdi")),
      UniTreeMenu1(add<web::Panel>("Govde").add<web::TreeMenu>("UniTreeMenu1")),
      UniPageControl1(UniTreeMenu1.parent()->add<web::PageControl>("UniPageControl1")),
      UniTabSheet1(UniPageControl1.addTab("Ana Sayfa", false, "UniTabSheet1")),
      Egt_id(UniTabSheet1.add<web::Label>("Egt_id", "Egt_id")),
      Denklik_id(UniTabSheet1.add<web::Label>("Denklik_id", "Denklik_id")),
      GenelBakis([&]() -> TFrmGenelBakis& {
        // Uses the parameter ctx, because ctx_ is declared after GenelBakis and is not yet built.
        auto f = std::make_unique<TFrmGenelBakis>(ctx);
        auto& ref = *f;
        // The tab takes ownership; ref still points at the same object, since moving the
        // unique_ptr does not move the frame.
        UniTabSheet1.adopt(std::move(f));
        return ref;
      }()),
      UniHTMLFrame1(UniTabSheet1.add<web::HtmlFrame>("UniHTMLFrame1")),
      ctx_(ctx) {
  caption = "TUVEK OTOMASYON";
  onReady = [this] { UniFormShow(); };
  cssClass = "tv-main";

  UniContainerPanel1.height = 41;
  UniContainerPanel1.row = true;
  UniContainerPanel1.color = "#F0F0F0";
  UniContainerPanel1.cssClass = "border-bottom px-2";
  UniContainerPanel1.landmark = "banner";
  // The institution's name is the page's heading.
  KurumAdi.heading = 1;
  KurumAdi.cssClass = "tv-teal";
  KurumAdi.style = "font-family:Arial;font-size:1rem;font-weight:bold;margin:0;";
  addHeaderSearch(*this, UniContainerPanel1);

  // The cast holds because UniTreeMenu1 was added to the "Govde" web::Panel above.
  auto& body = *static_cast<web::Panel*>(UniTreeMenu1.parent());
  body.row = true;
  body.style = "align-items:flex-start;flex-wrap:nowrap;";
  UniTreeMenu1.width = 225;
  UniTreeMenu1.accessibleName = "Menü";
  UniTreeMenu1.style = "flex:none;";
  UniPageControl1.style = "flex:1;min-width:0;";
  UniPageControl1.landmark = "main";
  // The home tab is active first, so the page opens on the overview and the announcements.
  UniPageControl1.setActivePage(UniTabSheet1);
  UniPageControl1.onChange = [this] { UniPageControl1Change(); };

  Egt_id.visible = false;
  Denklik_id.visible = false;
  UniTabSheet1.cssClass = "tv-home";
  GenelBakis.onOpenList = [this](ToDo kind, long long donem) { YapilacakListesi(kind, donem); };
  UniHTMLFrame1.style = "min-height:60vh;";
  UniHTMLFrame1.accessibleName = "Duyurular";

  // group is the last top-level node. Example: "MenuGenelBilgiler" (level 1) lands under
  // "MenuBilgi", and "OgrenciArsivi" lands under "Ariv1".
  web::TreeNode* group = nullptr;
  for (const auto& item : MenuItems()) {
    web::TreeNode node{item.name, item.caption, {}, {}, false, {}, item.right};
    if (item.name == "MenuCikis")
      node.onClick = [this] { MenuCikisClick(); };
    else if (item.open)
      node.onClick = [this, &item] { YeniSayfa(item.open, item.tab, true).access = item.right; };
    auto& added = UniTreeMenu1.addNode(std::move(node), item.level > 0 ? group : nullptr);
    // Every level-0 item becomes the group, including those that open screens, such as
    // "MenuRaporlar".
    if (item.level == 0) group = &added;
  }
}

// Example: clicking "Raporlar" twice. The first click makes "Tab1" and calls the factory; the
// second only activates that tab, so the screen keeps its state and the factory is not called
// again.
web::TabSheet& TMainForm::YeniSayfa(const ScreenFactory& FrameAdi, const std::string& Baslik, bool Kapat) {
  UniPageControl1.visible = true;
  for (auto* tab : UniPageControl1.tabs()) {
    if (tab->caption == Baslik) {
      UniPageControl1.setActivePage(*tab);
      return *tab;
    }
  }
  // Tabs are named by number; their caption is what tells them apart.
  auto& tab = UniPageControl1.addTab(Baslik, Kapat, "Tab" + std::to_string(++tabs_));
  UniPageControl1.setActivePage(tab);
  // A screen that fails while it is made or made ready leaves its tab empty; the error reaches
  // the browser. The tab runs the screen's ready event as it takes the screen in.
  auto frame = FrameAdi(*this);
  // The screen carries its tab's caption, and the extra height rule lets it fill the tab.
  frame->caption = Baslik;
  frame->style += "height:100%;";
  tab.adopt(std::move(frame));
  return tab;
}

void TMainForm::UniFormShow() {
  // Announcements are appended only when the fetch succeeds; otherwise the frame keeps its
  // existing html.
  if (auto answer = fetchAnnouncements(ctx_.settings().announcementsUrl))
    UniHTMLFrame1.html += announcementsHtml(*answer);
  const auto& module = ctx_.mainModule();
  Egt_id.caption = "Egt_id:" + module.Global_EgtOgr_id;
  Denklik_id.caption = "Den_id:" + module.Global_Denklik_id;
}

void TMainForm::MenuCikisClick() {
  // The logout happens even when the database cannot take its entry.
  auto& modul = ctx_.mainModule();
  // The flag is set and the session terminated before the journal write, so the journal runs after
  // the session has already ended.
  modul.cikisYazildi = true;
  session().terminate();
  try {
    data::journal(modul.dm.baglanti,
                  {Islem::Cikis, "", std::nullopt, "'" + modul.oturum.user + "' çıkış yaptı.", std::nullopt,
                   std::nullopt});
  } catch (const data::Error& e) {
    // Only data::Error is caught and written to standard error.
    std::cerr << "Çıkış işlem geçmişine yazılamadı: " << data::detailOf(e) << "\n";
  }
}

void TMainForm::UniPageControl1Change() {
  const auto* acik = UniPageControl1.activePage();
  // The selection is cleared first, so the home tab, whose caption matches no item's tab, leaves
  // no entry selected.
  UniTreeMenu1.selected.clear();
  for (const auto& item : MenuItems())
    if (acik && item.open && item.tab == acik->caption) UniTreeMenu1.selected = item.name;
  // Only the home tab refreshes the overview's figures, and it does so each time it becomes
  // active.
  if (acik == &UniTabSheet1) GenelBakis.Yenile();
}

// kind decides between the student list ("MenuOgrenci") and the candidate list ("MenuDenklik").
// The item's tab is opened or brought forward through YeniSayfa, and the screen is then filtered.
// donem reaches only the candidate list.
void TMainForm::YapilacakListesi(ToDo kind, long long donem) {
  const bool ogrenci = toDoKind(kind).student;
  for (const auto& item : MenuItems()) {
    if (item.name != (ogrenci ? "MenuOgrenci" : "MenuDenklik")) continue;
    auto& tab = YeniSayfa(item.open, item.tab, true);
    UniTreeMenu1.selected = item.name;
    // A screen that failed to open left its tab empty, and the error has been told.
    auto* screen = tab.children().empty() ? nullptr : tab.children().front().get();
    // A screen of neither type, or none at all, is left unfiltered.
    if (auto* liste = dynamic_cast<TFrmOgrenci_islemleri*>(screen))
      liste->filterTo(kind);
    else if (auto* adaylar = dynamic_cast<TFrmDenklik_islemleri*>(screen))
      adaylar->filterTo(kind, donem);
    return;
  }
}
