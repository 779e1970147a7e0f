#pragma once
// The report viewer: a maximised modal window whose only control is a URL frame showing the PDF
// that its runner wrote into the session's file cache. Callers set the runner's settings on the
// window (`Rapor`, `sorgu` or `tur` with that mode's settings, the template variables), then
// show it: the whole run happens while the window is being shown.
#include "platform/web/Controls.hpp"
#include "platform/web/View.hpp"
#include "reports/RaporCalistirici.hpp"
#include "session/ScreenContext.hpp"

class TFrmRaporGoster : public web::Form, public TRaporCalistirici {
 public:
  explicit TFrmRaporGoster(const ScreenContext& ctx);

  // Runs the report (UniFormBeforeShow), then shows the window with the PDF.
  void ShowModal();
  void UniFormBeforeShow();

  web::UrlFrame& UniURLFrame1;
};

// A new viewer window of the session, its settings empty: each run has a window of its own.
TFrmRaporGoster& FrmRaporGoster(const ScreenContext& ctx);
