#pragma once
// Test-only screens that exercise the toolkit: a label changed by a click, a confirmation, a
// prompt, a modal form, a paged and sortable grid with ticks, an upload, a download, tabs, and one
// input of each kind whose changes the server echoes.
#include <memory>

#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/Session.hpp"

class TFrmToolkitTest : public web::Frame {
 public:
  explicit TFrmToolkitTest(web::Session& s);
  web::TableSource rows;    // 250 rows: id, Adi, Sayi
  web::TableSource cities;  // id, Ad

  // Fills a session with this page, as the host's factory does.
  static void Fill(web::Session& s) { s.setPage(std::make_unique<TFrmToolkitTest>(s)); }

 private:
  web::Label* Sonuc;
  void echo();  // shows the inputs' values as the server holds them in "Degerler"
  int changes_ = 0;
};

class TFrmToolkitForm : public web::Form {
 public:
  explicit TFrmToolkitForm(web::Session& s);
  std::function<void(const std::string&)> onSaved;
};
