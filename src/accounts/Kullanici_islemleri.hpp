#pragma once
// The user accounts screen: the accounts of the store in a grid with their roles, a new password
// and a role for the chosen account, and saving the changes into the store. The last administrator
// keeps the role.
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
  web::Grid& UniStringGrid1;  // kadi, the hidden digest, "*****", the role
  web::ComboBox& Rol;         // the chosen account's role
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
  void UniStringGrid1Click();
  // A role chosen for the chosen account; refused for the last administrator.
  void RolChange();

 private:
  bool accountSelected() const;
  void changed();  // KAYDET turns red until the changes are saved

  std::filesystem::path store_;
  web::TableSource rows_{{"kadi", "sifre", "Sifre", "rol"}};  // the working copy of the accounts
  struct Loaded {
    std::string sifre, rol;  // as stored ("" no role)
  };
  std::vector<Loaded> loaded_;  // each row as last read or saved
};
