#pragma once
// "Alan-Dal-Ders": the catalogue of fields, the branches of a field and the courses of a branch,
// edited in grids through the session's shared datasets.
#include <functional>
#include <memory>
#include <vector>

#include "platform/web/Controls.hpp"
#include "platform/web/DatasetSource.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmBlgGrsAlanDalDers : public web::Frame {
  Tdm& dm_;
  // The branches of the field chosen in the DALLAR box, in a list of the screen's own: the
  // session's Tbl_Dallar follows whatever field another box or form chose last, and the box, its
  // grid and a new branch must all mean the same field.
  data::Dataset dallar_;
  data::Subscription dallarDegisti_;

 public:
  explicit TFrmBlgGrsAlanDalDers(const ScreenContext& ctx);
  // A row left unposted is dropped: the shared dataset's next refresh would post it.
  ~TFrmBlgGrsAlanDalDers() override;

  void UniFrameReady();
  void AlaniCloseUp();
  void Alani2CloseUp();
  void DaliCloseUp();
  bool DbNavDalBeforeAction(web::NavButton button);
  bool DbNavDersBeforeAction(web::NavButton button);
  void AlanEkleClick();
  void AlanGuncelleClick();
  void AlanSilClick();

  web::Grid& GrdAlan;
  web::Navigator& DbNavAlan;
  web::Button &AlanEkle, &AlanGuncelle, &AlanSil;
  web::LookupCombo& Alani;
  web::Grid& GrdDal;
  web::Navigator& DbNavDal;
  web::LookupCombo &Alani2, &Dali;
  web::Grid& GrdDers;
  web::Navigator& DbNavDers;

 private:
  web::Panel& panel(const char* name, const char* title);
  web::LookupCombo& secim(web::Control& panel, const char* name, const char* label, data::Dataset& ds,
                          const char* key, const char* list);
  // The field row the user chose, under the cursor of Tbl_Alanlar; false when the list is empty.
  bool seciliAlan();
  void ikiHalli(web::Button& b, const char* yazi, const char* yapilamadi,
                const std::function<bool()>& baslat);
};
