// The student archive: send back, delete for good, name filter, what opening the tab reloads.
#include <gtest/gtest.h>

#include "host/ServerModule.hpp"
#include "platform/web/Grid.hpp"
#include "students/Arsiv_Ogrenci.hpp"
#include "students/Ogrenci_islemleri.hpp"
#include "test_ogrenci_support.hpp"

namespace {

// Integration tests of the student archive screen TFrmArsiv on the demo database, driven through a
// Driver. arsivle inserts an archived student straight into MepOgrenci and returns its id, and
// satir finds a grid row by the name in column 2, so each test can fire a grid action on the right
// row index. The tests cover what opening the screen reloads, the send-back and permanent-delete
// prompts with their effects on the table, the name filter, and how both archive-date prompts
// refuse answers longer than 50 characters while accepting exactly 50 two-byte letters.
std::string arsivle(const std::string& adi) {
  demo().run("INSERT INTO MepOgrenci (TcNo, AdiSoyadi, Telefon, arsiv, arsiv_tarihi, KayitTarihi) VALUES ('" +
             gecerliTc(tekSayi()) + "', '" + adi + "', '0555', 1, '01.02.2025', '2024-09-01')");
  // MAX(id) is taken as the row just inserted, so no other insert may come between these two
  // statements.
  return demo().scalar("SELECT MAX(id) FROM MepOgrenci");
}

int satir(web::Grid& g, const std::string& adi) {
  // Scans every row and returns the first whose column 2 equals the name, or -1 when none does.
  for (int r = 0; r < g.source->rowCount(); ++r)
    if (g.row(r).text(2) == adi) return r;
  return -1;
}

TEST(OgrenciArsivi, OpeningReloadsOnlyTheWorkingList) {
  Driver e(demo().settings());
  // The archive count is taken before the extra rows are inserted behind the driver's back.
  const auto once = e.dm().Arsiv_Ogrenci.recordCount();
  arsivle("Sonradan ARŞİVLENEN");
  demo().run("INSERT INTO MepOgrenci (TcNo, AdiSoyadi) VALUES ('" + gecerliTc(tekSayi()) +
             "', 'Sonradan AKTİF')");
  // Opening the tab reloads the working list, so the new active student is found, while
  // Arsiv_Ogrenci keeps its earlier count.
  e.open<TFrmArsiv>();
  EXPECT_EQ(e.dm().Arsiv_Ogrenci.recordCount(), once);
  EXPECT_TRUE(e.dm().OgrenciListesi.locate("AdiSoyadi", "Sonradan AKTİF"));
  auto& g = e.control<web::Grid>("UniDBGrid1");
  // Column 0 is hidden and column 5 carries the archive date title.
  EXPECT_FALSE(g.columns()[0].visible);
  EXPECT_EQ(g.columns()[5].title, "ARŞİV TARİHİ");
}

TEST(OgrenciArsivi, SendBackWithThePrefilledTextAndDeleteForGood) {
  const auto geri = arsivle("Geri Dönen KİŞİ");
  const auto sil = arsivle("Kalıcı Silinen KİŞİ");
  Driver e(demo().settings());
  e.open<TFrmArsiv>();
  auto& g = e.control<web::Grid>("UniDBGrid1");
  // keyup posts the filter text with the event; only the row whose name holds Dönen stays.
  e.fire("AraAdiSoyadi", "keyup", {}, {{"AraAdiSoyadi", "Dönen"}});
  ASSERT_EQ(g.source->rowCount(), 1);
  // Action 1 on row 0 is send back, which asks with a prompt.
  e.fire("UniDBGrid1", "action", "1:0");
  ASSERT_NE(e.session().dialog(), nullptr);
  EXPECT_EQ(e.dialogText(),
            "Geri Dönen KİŞİ adlı öğrenciyi asıl kayda göndermek istediğinizden emin misiniz? Asıl Kayda "
            "gönderecekseniz kayıt tarihi giriniz.");
  // The prompt comes prefilled, and that same text is sent back as the answer.
  EXPECT_EQ(e.session().dialog()->input, "00.00.0000");
  e.answer(true, "00.00.0000");
  EXPECT_EQ(e.message(), "Geri Dönen KİŞİ asıl kayda gönderildi.");
  auto r = demo().run("SELECT arsiv, arsiv_tarihi, KayitTarihi, Telefon FROM MepOgrenci WHERE id=" + geri);
  // arsiv becomes 0 and arsiv_tarihi takes the answer, while KayitTarihi and Telefon stay as
  // inserted.
  EXPECT_EQ(r.rows[0].values(), (std::vector<data::Value>{"0", "00.00.0000", "2024-09-01", "0555"}));
  // The row has left the archive, so the filtered grid is now empty.
  EXPECT_EQ(g.source->rowCount(), 0);
  EXPECT_TRUE(e.dm().OgrenciListesi.locate("AdiSoyadi", "Geri Dönen KİŞİ"));

  // An empty filter brings back every archived row.
  e.fire("AraAdiSoyadi", "keyup", {}, {{"AraAdiSoyadi", ""}});
  const int r2 = satir(g, "Kalıcı Silinen KİŞİ");
  ASSERT_GE(r2, 0);
  e.fire("UniDBGrid1", "action", "0:" + std::to_string(r2));
  EXPECT_EQ(e.dialogText(),
            "Kalıcı Silinen KİŞİ adlı öğrenciyi KALICI OLARAK silmek istediğinizden emin misiniz?");
  // No leaves the row in the table.
  e.answer(false);
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM MepOgrenci WHERE id=" + sil), "1");
  // The row index is looked up again, since the grid's rows may have been reloaded.
  e.fire("UniDBGrid1", "action", "0:" + std::to_string(satir(g, "Kalıcı Silinen KİŞİ")));
  e.answer(true);
  // After deleting, no further dialog stays open.
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(sql1("SELECT COUNT(*) FROM MepOgrenci WHERE id=" + sil), "0");
  EXPECT_EQ(satir(g, "Kalıcı Silinen KİŞİ"), -1);
}

// Both archive-date prompts hold what arsiv_tarihi holds: the field stops there, a longer answer
// (one that did not come from that field) is refused in Turkish and changes nothing, and a full
// length of two-byte letters is stored.
TEST(OgrenciArsivi, ArchiveDatePromptsRefuseWhatTheColumnCannotHold) {
  SetHostTexts();
  std::string sinirda;
  // Fifty two-byte letters: 50 characters but 100 bytes, so the limit is counted in characters.
  for (int i = 0; i < 50; ++i) sinirda += "ş";
  // Both directions: from the working list with action 2, and from the archive with action 1.
  for (const bool arsivden : {false, true}) {
    SCOPED_TRACE(arsivden ? "asıl kayda" : "arşive");
    const std::string adi = arsivden ? "Uzun Tarihli ARŞİVDE" : "Uzun Tarihli LİSTEDE";
    std::string id;
    if (arsivden) {
      id = arsivle(adi);
    } else {
      // An active student with the listed fields filled, for the working-list case.
      demo().run(
          "INSERT INTO MepOgrenci (TcNo, AdiSoyadi, DogumTarihi, Alan_id, Dal_id, Prg_id, Egt_id, Sinifi, "
          "Mezuniyet_id) VALUES ('" +
          gecerliTc(tekSayi()) + "', '" + adi + "', '01.01.2007', 1, 1, 1, 4, 1, 1)");
      id = demo().scalar("SELECT MAX(id) FROM MepOgrenci");
    }
    Driver e(demo().settings());
    if (arsivden) {
      e.open<TFrmArsiv>();
    } else {
      e.open<TFrmOgrenci_islemleri>();
    }
    auto& g = e.control<web::Grid>("UniDBGrid1");
    const auto sor = [&] {
      e.fire("UniDBGrid1", "action", (arsivden ? "1:" : "2:") + std::to_string(satir(g, adi)));
    };
    sor();
    // The prompt's input carries maxlength 50.
    EXPECT_NE(e.html().find("maxlength=\"50\""), std::string::npos);
    // 51 characters are refused with the Turkish message and arsiv keeps its value.
    e.answer(true, sinirda + "1");
    EXPECT_EQ(e.message(), "Girilen metin çok uzun; en fazla 50 karakter girilebilir.");
    EXPECT_EQ(sql1("SELECT arsiv FROM MepOgrenci WHERE id=" + id), arsivden ? "1" : "0");
    sor();
    // Exactly 50 characters are accepted; the CONCAT shows the flipped arsiv followed by the 50
    // letters.
    e.answer(true, sinirda);
    EXPECT_EQ(e.message(), adi + (arsivden ? " asıl kayda gönderildi." : " arşive gönderildi."));
    EXPECT_EQ(sql1("SELECT CONCAT(arsiv, arsiv_tarihi) FROM MepOgrenci WHERE id=" + id),
              (arsivden ? "0" : "1") + sinirda);
  }
}

}  // namespace
