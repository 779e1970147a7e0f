#pragma once
// The report viewer: a maximised modal window showing the PDF of a runner's result from the
// session's file cache, and under it one line naming the texts that their boxes cut off.
#include <string>

#include "platform/web/Controls.hpp"
#include "platform/web/View.hpp"
#include "reports/RaporCalistirici.hpp"
#include "reports/ReportRequest.hpp"
#include "session/ScreenContext.hpp"

class TFrmRaporGoster : public web::Form {
 public:
  TFrmRaporGoster(const ScreenContext& ctx, ReportRequest istek, TRaporCalistirici::Sonuc sonuc);

  const ReportRequest istek;             // what was asked
  const TRaporCalistirici::Sonuc sonuc;  // what the runner made of it
  web::UrlFrame& UniURLFrame1;
  web::Label& Sigmayanlar;  // "Bazı alanlar sığmadı: …", hidden when every text fitted
};

// Runs the request into the session's file cache and shows the result in a new viewer window; says
// "Yazdırılacak kayıt bulunamadı." instead when nothing was printed. A failed run opens no window
// and propagates its error. The run is the session's long work (web::Session::startWork), on a
// session module of its own: a run longer than the session's foreground time shows its pages in
// the progress panel, and "Vazgeç" stops it with no file left.
void RaporGoster(const ScreenContext& ctx, ReportRequest istek);
