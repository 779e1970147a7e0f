#pragma once
// The main page: the header with the institution name, the tree menu and the tabs in which the
// menu opens its screens. The menu is the table in Main.cpp, one line per item.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "overview/GenelBakis.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TMainForm;

// Creates the screen of a menu entry, owned by the main page.
using ScreenFactory = std::function<std::unique_ptr<web::Frame>(TMainForm&)>;

// The frame of a screen still to be built: an empty frame named after its class.
ScreenFactory emptyScreen(std::string className);

struct MenuItem {
  std::string name;        // MenuOgrenci, ...
  std::string caption;     // text in the tree
  std::string tab;         // caption of the tab it opens; empty for a group node and "Çıkış"
  int level = 0;           // 1: inside the group node above it
  ScreenFactory open;      // empty: opens nothing
  std::string right = {};  // needed to see the entry and to use its screen (Roles.hpp); empty: none
};

// Every item of the menu in tree order.
const std::vector<MenuItem>& MenuItems();

class TMainForm : public web::Frame {
 public:
  explicit TMainForm(const ScreenContext& ctx);

  const ScreenContext& context() const { return ctx_; }

  web::ContainerPanel& UniContainerPanel1;
  web::Label& KurumAdi;
  web::TreeMenu& UniTreeMenu1;
  web::PageControl& UniPageControl1;
  web::TabSheet& UniTabSheet1;
  web::Label& Egt_id;
  web::Label& Denklik_id;
  TFrmGenelBakis& GenelBakis;  // the centre at a glance, beside the announcements
  web::HtmlFrame& UniHTMLFrame1;

  // Opens the screen in a tab captioned Baslik, or only brings forward the tab that already
  // carries that caption (its screen as it was left).
  web::TabSheet& YeniSayfa(const ScreenFactory& FrameAdi, const std::string& Baslik, bool Kapat);

  // Once, when the page is shown after login: announcements, then the hidden labels.
  void UniFormShow();
  // "Çıkış": ends the session; the browser is sent to the session-ended page.
  void MenuCikisClick();
  // The menu marks the entry of the tab that is open (none for the home tab); the home tab's
  // figures are read again as it is shown.
  void UniPageControl1Change();
  // A link of the home tab's work to do: the student or candidate list, filtered to its records.
  void YapilacakListesi(ToDo kind, long long donem);

 private:
  ScreenContext ctx_;
  int tabs_ = 0;  // tabs opened so far: names of new tabs
};

// A screen class constructed with the main page's context.
template <class T>
ScreenFactory screen() {
  return [](TMainForm& owner) -> std::unique_ptr<web::Frame> { return std::make_unique<T>(owner.context()); };
}
