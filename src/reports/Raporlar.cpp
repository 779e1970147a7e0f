/*
 * Builds the report entry screen: a page control with five tabs, read-only rights, and one
 * selection screen per tab. The tabs are added empty in the constructor. UniFrameReady then
 * creates each tab's frame with the same ScreenContext, hands it to the tab through adopt, and
 * shows the student tab.
 */
#include "reports/Raporlar.hpp"

#include <memory>

#include "reports/Rapor_Cesitli.hpp"
#include "reports/Rapor_Denklik.hpp"
#include "reports/Rapor_Koord.hpp"
#include "reports/Rapor_Ogrenci.hpp"
#include "reports/Rapor_Sinav.hpp"
#include "session/Roles.hpp"

TFrmRaporlar::TFrmRaporlar(const ScreenContext& ctx)
    : web::Frame(ctx.session(), "FrmRaporlar"),
      UniPageControl1(add<web::PageControl>("UniPageControl1")),
      UniTabSheet1(UniPageControl1.addTab("Öğrenci Raporları", false, "UniTabSheet1")),
      UniTabSheet2(UniPageControl1.addTab("Denklik Raporları", false, "UniTabSheet2")),
      UniTabSheet3(UniPageControl1.addTab("Sınav Raporları", false, "UniTabSheet3")),
      UniTabSheet4(UniPageControl1.addTab("İşletme-Koord. Raporları", false, "UniTabSheet4")),
      UniTabSheet5(UniPageControl1.addTab("Çeşitli Raporlar", false, "UniTabSheet5")),
      ctx_(ctx) {
  right = rights::read;  // every report screen only prints
  // The tab screens are created only once the frame is ready, not in the constructor.
  onReady = [this] { UniFrameReady(); };
}

void TFrmRaporlar::UniFrameReady() {
  UniTabSheet1.adopt(std::make_unique<TFrmRapor_Ogrenci>(ctx_));
  UniTabSheet2.adopt(std::make_unique<TFrmRapor_Denklik>(ctx_));
  UniTabSheet3.adopt(std::make_unique<TFrmRapor_Sinav>(ctx_));
  UniTabSheet4.adopt(std::make_unique<TFrmRapor_Koord>(ctx_));
  UniTabSheet5.adopt(std::make_unique<TFrmRapor_Cesitli>(ctx_));
  // The student tab is activated only after all five tabs hold their screens.
  UniPageControl1.setActivePage(UniTabSheet1);
}
