// The search over the demo centre: what a typed text finds first (Turkish letters folded both ways,
// archived records, candidates with their period, numbers), the kinds a role is given, the header
// box opening what is picked, and the search columns added to a database made before them.
#include <gtest/gtest.h>

#include "platform/web/Grid.hpp"
#include "platform/web/SearchBox.hpp"
#include "search/Schema.hpp"
#include "search/Search.hpp"
#include "shell/Main.hpp"
#include "staff/Yeni_Usta_Isletme.hpp"
#include "test_ogrenci_support.hpp"

namespace {

using search::Kind;

// A hit as "group: name (detail)".
std::vector<std::string> found(const std::string& typed, search::Kinds kinds = search::Kinds().set()) {
  static data::Connection db(demo().params());
  std::vector<std::string> out;
  for (const auto& h : search::find(db, typed, kinds))
    out.push_back(std::string(search::caption(h.kind)) + ": " + h.name + " (" + h.detail + ")");
  return out;
}

std::vector<std::string> first(const std::vector<std::string>& hits, std::size_t n) {
  return {hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(std::min(n, hits.size()))};
}

TEST(Search, TypedTextsFindTheirRecordsFirst) {
  struct Case {
    std::vector<const char*> typed;  // each finds the same
    std::vector<const char*> first;  // the first hits, in order
  };
  const std::vector<Case> cases = {
      // Ö Ü by their plain letters and as typed, upper or lower case; the surname matches.
      {{"ozturk", "ÖZTÜRK", "Öztürk", "oZTüRK"},
       {"Öğrenciler: Derya ÖZTÜRK (13025370034)", "Öğretmenler: Yiğit ÖZTÜRK (64644115506)",
        "Usta Öğreticiler: Hakan ÖZTÜRK (37910027650)"}},
      // İ and i are one letter, and so are I and ı: "IPEK" and "ipek" find "İpek".
      {{"ipek", "İPEK", "IPEK", "İpek"},
       {"Öğrenciler: İpek SARI (79887892176)", "Öğrenciler: İpek UÇAR (13737984406)",
        "Usta Öğreticiler: İpek KURT (63133587602)"}},
      {{"pınar", "PINAR", "pinar", "PİNAR"},
       {"Öğrenciler: Pınar KOÇ (81439551950)", "Öğrenciler: Pınar KURT (96122328306)",
        "Öğrenciler: Pınar ÜNAL (52737926900)"}},
      // Ç Ğ: candidates with their period.
      {{"çiğdem", "cigdem", "ÇİĞDEM"},
       {"Öğrenciler: Çiğdem BOZKURT (87732377846)", "Öğrenciler: Çiğdem YILDIZ (59965715726)",
        "Denklik Adayları: Çiğdem AYDIN (2025-EYLÜL)", "Denklik Adayları: Çiğdem YILDIRIM (2025-EYLÜL)"}},
      // Ş; an archived candidate after the active students.
      {{"simsek", "ŞİMŞEK", "şimşek"},
       {"Öğrenciler: Ahmet ŞİMŞEK (46779451698)", "Öğrenciler: Gülşen ŞİMŞEK (68339505818)",
        "Öğrenciler: Şahin ŞİMŞEK (33300405794)", "Öğrenciler: Selim ŞİMŞEK (40226889706)",
        "Arşivdeki Denklik Adayları: Şahin ŞİMŞEK (2025-MART)"}},
      // Archived students and candidates.
      {{"yasemin"}, {"Arşivdeki Öğrenciler: Yasemin KOÇ (84597599826)"}},
      {{"kaan"},
       {"Arşivdeki Öğrenciler: Kaan ÖNAL (81921173530)", "Arşivdeki Denklik Adayları: Kaan KURT (2025-EYLÜL)",
        "Usta Öğreticiler: Kaan ERDOĞAN (44218004238)"}},
      // A first name and the start of the surname; blanks around and between do not count.
      {{"derya öz", "  DERYA   OZ "},
       {"Öğrenciler: Derya ÖZDEMİR (61739956556)", "Öğrenciler: Derya ÖZTÜRK (13025370034)"}},
      // A workplace by its name and by its contact's surname.
      {{"akdeniz", "AKDENİZ"}, {"İşletmeler: Akdeniz Elektrik Pano San. Ltd. Şti. (Pınar AKGÜL)"}},
      {{"kaya"},
       {"Öğretmenler: Kerem KAYA (", "Usta Öğreticiler: Ömer KAYA (",
        "İşletmeler: Saçta Stil Kuaför Salonu (Hülya KAYA)"}},
      // The start of a national ID or a tax number.
      {{"81205885", " 81205885210 "}, {"Öğrenciler: Mehmet DOĞAN (81205885210)"}},
      {{"4693695"}, {"İşletmeler: Yıldız Bilgisayar Teknik Servis (Ebru DOĞAN)"}},
      // % and _ are letters like any other, never wildcards; a blank text looks for nothing.
      {{"%", "a_", "_", "!", "mehmet%"}, {}},
      {{"", "   "}, {}},
  };
  for (const auto& c : cases) {
    for (const char* typed : c.typed) {
      SCOPED_TRACE(typed);
      const auto hits = found(typed);
      if (c.first.empty()) {
        EXPECT_EQ(hits, std::vector<std::string>{});
        continue;
      }
      ASSERT_GE(hits.size(), c.first.size());
      const auto got = first(hits, c.first.size());
      for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_TRUE(got[i].starts_with(c.first[i])) << got[i];
    }
  }
}

TEST(Search, AtMostEightOfAKindAndOnlyTheKindsGiven) {
  const auto all = found("a");
  std::map<std::string, int> perGroup;
  for (const auto& h : all) ++perGroup[h.substr(0, h.find(':'))];
  EXPECT_EQ(perGroup["Öğrenciler"], search::PerKind);
  for (const auto& [group, n] : perGroup) EXPECT_LE(n, search::PerKind) << group;

  // A role without the student registers sees none of them, and the rest as before.
  auto kinds = search::Kinds().set();
  kinds.reset(search::bit(Kind::Student)).reset(search::bit(Kind::ArchivedStudent));
  for (const auto& h : found("kaan", kinds)) EXPECT_FALSE(h.find("Öğrenciler") != std::string::npos) << h;
  EXPECT_EQ(found("kaan", kinds).front(), "Arşivdeki Denklik Adayları: Kaan KURT (2025-EYLÜL)");
  EXPECT_EQ(found("kaan", search::Kinds()), std::vector<std::string>{});
}

TEST(Search, FoldsAsTheColumnsDo) {
  EXPECT_EQ(search::fold("  İbrahim   ÖZTÜRK "), "ibrahim ozturk");
  EXPECT_EQ(search::fold("IŞIK ışık Işık"), "isik isik isik");
  EXPECT_EQ(search::fold("ÇAĞLA Şükrü Âlim"), "cagla sukru alim");
  // The columns hold the same for every stored name.
  data::Connection db(demo().params());
  for (const auto& row : db.run("SELECT AdiSoyadi, AraAd FROM MepOgrenci").rows)
    EXPECT_EQ(search::fold(*row.view(0)), *row.view(1));
}

class HeaderSearch : public ::testing::Test {
 protected:
  HeaderSearch() : e(demo().settings()), main(e.open<TMainForm>()) {}
  void type(const std::string& text) { e.fire("AramaKutusu", "search", {}, {{"AramaKutusu", text}}); }
  void pick(const std::string& key) { e.fire("AramaKutusu", "pick", key); }
  web::SearchBox& box() { return e.control<web::SearchBox>("AramaKutusu"); }
  std::string keyOf(const std::string& name) {
    for (const auto& g : box().groups)
      for (const auto& o : g.options)
        if (o.text == name) return o.key;
    return {};
  }
  Driver e;
  TMainForm& main;
};

TEST_F(HeaderSearch, ListsGroupsAndOpensTheFormInEditMode) {
  type("ozturk");
  ASSERT_EQ(box().groups.size(), 3u);
  EXPECT_EQ(box().groups[0].caption, "Öğrenciler");
  EXPECT_EQ(box().groups[0].options[0].detail, "13025370034");
  const auto html = e.html();
  EXPECT_NE(html.find("role=\"combobox\""), std::string::npos);
  EXPECT_NE(html.find("aria-expanded=\"true\""), std::string::npos);

  const auto student = keyOf("Derya ÖZTÜRK");
  pick(student);
  auto* f = ogrenciFormu(e);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->mode, 2);
  EXPECT_EQ(std::to_string(f->id), sql1("SELECT id FROM MepOgrenci WHERE AdiSoyadi = 'Derya ÖZTÜRK'"));
  EXPECT_EQ(f->caption, "Düzenle - Derya ÖZTÜRK");
  // The box is emptied for the next search.
  EXPECT_EQ(main.get<web::SearchBox>("AramaKutusu").text, "");
  EXPECT_TRUE(main.get<web::SearchBox>("AramaKutusu").groups.empty());
}

TEST_F(HeaderSearch, OpensTheStaffFormsInTheirEditModes) {
  struct Case {
    const char *typed, *name;
    unsigned mode;
  };
  for (const Case& c : {Case{"yigit oz", "Yiğit ÖZTÜRK", 6}, Case{"hakan oz", "Hakan ÖZTÜRK", 4},
                        Case{"akdeniz", "Akdeniz Elektrik Pano San. Ltd. Şti.", 2}}) {
    SCOPED_TRACE(c.name);
    type(c.typed);
    pick(keyOf(c.name));
    auto* f = e.topForm<TFrmYeni_Usta_Isletme>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->mode, c.mode);
    EXPECT_NE(f->id, 0u);
    f->close();
  }
}

TEST_F(HeaderSearch, AnArchivedRecordOpensItsArchiveOnItsRow) {
  // Past the first page of the archive, behind a name filter that hides it.
  demo().run(
      "INSERT INTO MepOgrenci (TcNo, AdiSoyadi, arsiv) SELECT '', CONCAT('Dolgu ', seq), 1 FROM "
      "seq_1_to_120");
  demo().run("INSERT INTO MepOgrenci (TcNo, AdiSoyadi, arsiv) VALUES ('" + gecerliTc(tekSayi()) +
             "', 'Zülfü ZÜMRÜT', 1)");
  e.dm().Arsiv_Ogrenci.refresh();
  type("zulfu");
  const auto key = keyOf("Zülfü ZÜMRÜT");
  ASSERT_EQ(key.substr(0, 2), "1:");
  pick(key);
  EXPECT_EQ(e.activeTab("UniPageControl1"), "Öğrenci Arşivi");
  auto& grid = e.control<web::Grid>("UniDBGrid1");
  ASSERT_GE(grid.current, 0);
  EXPECT_EQ(grid.currentRow().text(2), "Zülfü ZÜMRÜT");
  EXPECT_EQ(grid.page, grid.current / grid.pageSize);

  e.fire("AraAdiSoyadi", "keyup", {}, {{"AraAdiSoyadi", "Dolgu"}});
  pick(key);
  EXPECT_EQ(grid.currentRow().text(2), "Zülfü ZÜMRÜT");
  EXPECT_EQ(e.text("AraAdiSoyadi"), "");

  // Sent back to the list meanwhile: said so, nothing else opened.
  demo().run("UPDATE MepOgrenci SET arsiv = 0 WHERE id = " + key.substr(2));
  pick(key);
  EXPECT_EQ(e.message(), "Kayıt arşivde bulunamadı; silinmiş ya da asıl kayda gönderilmiş olabilir.");
  demo().run("DELETE FROM MepOgrenci WHERE AdiSoyadi LIKE 'Dolgu %' OR AdiSoyadi = 'Zülfü ZÜMRÜT'");
}

TEST_F(HeaderSearch, AForgedPickOpensNothing) {
  for (const char* key : {"", "x", "9:1", "-1:1", "0:", "0:abc", "0"}) {
    pick(key);
    EXPECT_TRUE(e.forms().empty()) << key;
    EXPECT_EQ(e.dialogText(), "") << key;
  }
}

TEST(SearchSchema, AddsTheColumnsToAnOlderDatabaseOnce) {
  TestDatabase older;
  older.run(
      "ALTER TABLE MepOgrenci DROP COLUMN AraAd, DROP COLUMN AraSoyad;"
      "ALTER TABLE DenklikOgrenci DROP COLUMN AraAd, DROP COLUMN AraSoyad;"
      "ALTER TABLE Ogretmenler DROP COLUMN AraAd, DROP COLUMN AraSoyad;"
      "ALTER TABLE UstaOgreticiler DROP COLUMN AraAd, DROP COLUMN AraSoyad;"
      "ALTER TABLE Isletmeler DROP COLUMN AraAd, DROP COLUMN AraTemsilci, DROP COLUMN AraTemsilciSoyad,"
      " DROP INDEX ix_Isletmeler_Temsilci_TC");
  older.run("INSERT INTO Ogretmenler VALUES (NULL, '12345678901', 'Işıl ÇAĞLAR', 0, 0)");
  data::Connection db(older.params());
  EXPECT_EQ(search::ensureSchema(db), 5);
  EXPECT_EQ(search::ensureSchema(db), 0);
  // As db/schema.sql makes them: the same columns and indexes.
  TestDatabase fresh;
  const auto shape = [](TestDatabase& d) {
    return d.scalar(
               "SELECT GROUP_CONCAT(CONCAT(TABLE_NAME, '.', COLUMN_NAME, ' ', GENERATION_EXPRESSION, ' ', "
               "EXTRA) "
               "ORDER BY TABLE_NAME, COLUMN_NAME) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
               "DATABASE() "
               "AND COLUMN_NAME LIKE 'Ara%'") +
           d.scalar(
               "SELECT GROUP_CONCAT(CONCAT(TABLE_NAME, '.', INDEX_NAME) ORDER BY TABLE_NAME, INDEX_NAME) "
               "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE()");
  };
  EXPECT_EQ(shape(older), shape(fresh));
  // Rows written before are found, and positional INSERTs still take the visible columns only.
  older.run("INSERT INTO Ogretmenler VALUES (NULL, '10987654321', 'Ilgın IŞIK', 0, 0)");
  std::vector<std::string> names;
  for (const auto& h : search::find(db, "ISI", search::Kinds().set())) names.push_back(h.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Ilgın IŞIK", "Işıl ÇAĞLAR"}));
}

}  // namespace
