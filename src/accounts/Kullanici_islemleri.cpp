/*
 * Shows the accounts of the accounts store in a grid and lets the user set a new password for the
 * chosen one, then writes the changes back. When the frame is ready, the store file is read and
 * parsed. Each account becomes a grid row of name, password hash and a masked column, and loaded_
 * keeps each hash as it was read. Setting a password changes only the row's hash and turns the
 * save button red. Saving journals each row whose hash differs from loaded_ in a database
 * transaction, writes just those rows into the store, and then makes loaded_ match the rows again.
 */
#include "accounts/Kullanici_islemleri.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/data/Statement.hpp"
#include "session/AccountsStore.hpp"
#include "session/Trail.hpp"

namespace {
std::string trimmed(const std::string& text) {
  const auto b = text.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return text.substr(b, text.find_last_not_of(" \t\r\n") - b + 1);
}

const char* const NoAccount = "Herhangi bir kullanıcı seçmediniz...";
const char* const Mismatch = "Şifreler aynı olmalı...";
const char* const Remember =
    "Şifreniz başarıyla değiştirilmiştir. Ayarların geçerli olabilmesi için KAYDET butonuna basmayı "
    "unutmayınız!";
const char* const Saved = "Kayıt işlemi başarıyla gerçekleşmiştir.";
const char* const ChangedElsewhere =
    "Kullanıcı bilgileri başka bir oturumda değiştirildi. Lütfen ekranı kapatıp yeniden açınız.";
}  // namespace

TFrmKullaniciislemleri::TFrmKullaniciislemleri(const ScreenContext& ctx)
    : web::Frame(ctx.session(), "TFrmKullaniciislemleri"),
      UniLabel2(add<web::Panel>("KurumSatiri").add<web::Label>("UniLabel2", "Kurum Adı :")),
      KurumAdi(UniLabel2.parent()->add<web::Label>("KurumAdi")),
      UniStringGrid1(add<web::Panel>("GridAlani", "Kullanıcılar").add<web::Grid>("UniStringGrid1", &rows_)),
      UniButton1(add<web::Button>("UniButton1", "KULLANICI ŞİFRESİ DEĞİŞTİR")),
      UniButton2(add<web::Button>("UniButton2", "KAYDET")),
      UniPanel1(UniStringGrid1.parent()->add<web::Panel>("UniPanel1")),
      UniEdit1(UniPanel1.add<web::Edit>("UniEdit1")),
      UniEdit2(UniPanel1.add<web::Edit>("UniEdit2")),
      UniButton3(UniPanel1.add<web::Button>("UniButton3", "KAYDET")),
      UniButton4(UniPanel1.add<web::Button>("UniButton4", "KAPAT")),
      store_(ctx.settings().accounts) {
  width = 274;
  style = "min-height:350px;";
  // "Kurum Adı :" stays on one line beside the name, which wraps on its own if long.
  auto& kurum = *static_cast<web::Panel*>(UniLabel2.parent());
  kurum.row = true;
  kurum.style = "flex-wrap:nowrap;align-items:baseline;";
  UniLabel2.style = "white-space:nowrap;flex-shrink:0;";
  KurumAdi.style = "font-weight:bold;min-width:0;";

  // The password panel lies over the lower part of the list only: the area is tall enough for the
  // accounts above it, so the chosen one stays in sight.
  auto& area = *UniStringGrid1.parent();
  area.style = "position:relative;min-height:380px;";
  UniStringGrid1.cssClass = "table-striped";
  UniStringGrid1.overflowTip = false;
  UniStringGrid1.column("kadi", "Kullanıcı Adı", 123);
  // Holds the hash out of sight, while the visible Sifre column only ever shows the mask.
  UniStringGrid1.column("sifre", "", 0).hidden();
  UniStringGrid1.column("Sifre", "Şifre", 120);

  UniPanel1.visible = false;
  UniPanel1.style =
      "position:absolute;left:0;right:0;bottom:0;background:#fff;border:1px solid "
      "#ccd;padding:6px;z-index:5;";
  UniEdit1.fieldLabel = "Yeni Şifre";
  UniEdit2.fieldLabel = "Şifre Tekrarı";
  // Typed passwords are not shown on the screen.
  UniEdit1.passwordChar = UniEdit2.passwordChar = '*';
  UniButton1.cssClass = "btn btn-sm btn-light border";
  UniButton2.cssClass = "btn btn-sm btn-light border";
  UniButton3.cssClass = "btn btn-sm btn-success";
  UniButton4.cssClass = "btn btn-sm btn-warning";

  UniButton1.onClick = [this] { UniButton1Click(); };
  UniButton2.onClick = [this] { UniButton2Click(); };
  UniButton3.onClick = [this] { UniButton3Click(); };
  UniButton4.onClick = [this] { UniButton4Click(); };
  onReady = [this] { UniFrameReady(); };
}

void TFrmKullaniciislemleri::UniFrameReady() {
  std::ifstream in(store_, std::ios::binary);
  if (!in) throw std::runtime_error("Kullanıcı dosyası okunamadı.");
  std::ostringstream text;
  text << in.rdbuf();
  ProcessJSONInvoice(text.str());
}

void TFrmKullaniciislemleri::ProcessJSONInvoice(const std::string& JSONDosyasi) {
  const auto store = AccountsStore::parse(JSONDosyasi);
  KurumAdi.caption = store.kradi;
  rows_.rows.clear();
  loaded_.clear();
  for (const auto& account : store.Kullanicilar) {
    rows_.rows.push_back({account.kadi, account.sifre, "*****"});
    loaded_.push_back(account.sifre);
  }
  // No row is chosen after a load, so the password buttons ask for one first.
  UniStringGrid1.current = -1;
}

bool TFrmKullaniciislemleri::accountSelected() const {
  // Both bounds are checked before current is used to index rows_.
  return UniStringGrid1.current >= 0 && UniStringGrid1.current < rows_.rowCount();
}

void TFrmKullaniciislemleri::UniButton1Click() {
  if (!accountSelected()) return showMessage(NoAccount);
  UniPanel1.visible = true;
}

void TFrmKullaniciislemleri::UniButton3Click() {
  if (!accountSelected()) return showMessage(NoAccount);
  // Compared exactly as it is stored and as the login compares it; a blank one is none.
  const auto& yeni = UniEdit1.text;
  if (yeni != UniEdit2.text || trimmed(yeni).empty()) return showMessage(Mismatch);
  // Only the in-memory row changes here, and nothing reaches the store until UniButton2 is
  // pressed, which the red button and the Remember message point to.
  rows_.rows[static_cast<size_t>(UniStringGrid1.current)][1] = passwordHash(yeni);
  UniEdit1.text.clear();
  UniEdit2.text.clear();
  UniPanel1.visible = false;
  UniButton2.style = "color:#FF0000;";
  showMessage(Remember);
}

void TFrmKullaniciislemleri::UniButton4Click() { UniPanel1.visible = false; }

void TFrmKullaniciislemleri::UniButton2Click() {
  // Only this screen's changes go into the store as it is now; an account changed meanwhile by
  // another session is not overwritten.
  bool changedElsewhere = false;
  // The trail's entries (names only, never a password or its hash) are committed once the store is
  // written: a store that cannot be written leaves none.
  auto& baglanti = ScreenContext::of(session()).dm().baglanti;
  data::Transaction islem(baglanti);
  // A row counts as changed exactly when its hash differs from loaded_ at the same index. rows_
  // and loaded_ always have the same length, because ProcessJSONInvoice fills both together.
  for (size_t i = 0; i < rows_.rows.size(); ++i)
    if (rows_.rows[i][1] != loaded_[i])
      data::journal(baglanti, {Islem::HesapDegisikligi, "", std::nullopt,
                               "'" + rows_.rows[i][0] + "' kullanıcısının şifresi değiştirildi.",
                               std::nullopt, "{\"kadi\":" + data::jsonString(rows_.rows[i][0]) + "}"});
  AccountsStore::update(store_, [&](AccountsStore& store) {
    std::vector<Account*> targets;
    for (size_t i = 0; i < rows_.rows.size(); ++i) {
      // Every target is found before any password is written, so one missing account makes the
      // lambda return without this lambda writing to the store.
      if (rows_.rows[i][1] == loaded_[i]) continue;
      auto it = std::find_if(store.Kullanicilar.begin(), store.Kullanicilar.end(), [&](const Account& a) {
        // Matched on the name and the hash as loaded, so an account whose password another session
        // changed, or that was removed or renamed, no longer matches.
        return a.kadi == rows_.rows[i][0] && a.sifre == loaded_[i];
      });
      if (it == store.Kullanicilar.end()) {
        changedElsewhere = true;
        return;
      }
      targets.push_back(&*it);
    }
    size_t t = 0;
    for (size_t i = 0; i < rows_.rows.size(); ++i)
      if (rows_.rows[i][1] != loaded_[i]) targets[t++]->sifre = rows_.rows[i][1];
  });
  if (changedElsewhere) return showMessage(ChangedElsewhere);
  islem.commit();
  // Rows that are now saved count as unchanged, so a second save journals nothing.
  for (size_t i = 0; i < rows_.rows.size(); ++i) loaded_[i] = rows_.rows[i][1];
  UniButton2.style = "color:#000000;";
  showMessage(Saved);
}
