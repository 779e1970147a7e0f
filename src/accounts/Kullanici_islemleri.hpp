#pragma once
// The user accounts screen: the accounts of the store in a grid, a new password for the chosen
// account, and saving the whole store again.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/web/Controls.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmKullaniciislemleri : public web::Frame {
 public:
  explicit TFrmKullaniciislemleri(const ScreenContext& ctx);

  web::Label& UniLabel2;
  web::Label& KurumAdi;
  web::Grid& UniStringGrid1;  // kadi, the hidden digest, "*****"
  web::Button& UniButton1;
  web::Button& UniButton2;
  web::Panel& UniPanel1;
  web::Edit& UniEdit1;
  web::Edit& UniEdit2;
  web::Button& UniButton3;
  web::Button& UniButton4;

  // Loads the store; an unreadable or broken store is an error and the screen is not opened.
  void UniFrameReady();
  void ProcessJSONInvoice(const std::string& JSONDosyasi);
  void UniButton1Click();
  void UniButton3Click();
  void UniButton4Click();
  void UniButton2Click();

 private:
  bool accountSelected() const;

  std::filesystem::path store_;
  web::TableSource rows_{{"kadi", "sifre", "Sifre"}};  // the working copy of the accounts
  std::vector<std::string> loaded_;                    // each row's "sifre" as last read or saved
};
