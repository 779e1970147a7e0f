/*
 * Builds the toolkit test page and its modal form, with each control wired to write what happened
 * into the Sonuc label, so a test can read the server's reaction back from one caption. The page's
 * buttons exercise confirm, prompt, a modal form whose onSaved reports back to the page, ending
 * the session, a download and a size-limited upload. The grid works on 250 generated rows held in
 * rows, and its delete action edits that table in place.
 */
#include "support/TestScreens.hpp"

#include <algorithm>
#include <fstream>

#include "platform/web/Html.hpp"

using namespace web;

TFrmToolkitTest::TFrmToolkitTest(Session& s) : Frame(s, "FrmToolkitTest"), rows({"id", "Adi", "Sayi"}) {
  // Names run from Kişi 1001 to Kişi 1250 and Sayi is (i*37) % 101, so row 1 has 37 and row 3 has
  // 10: the values are out of id order, which gives sorting something to do.
  for (int i = 1; i <= 250; ++i)
    rows.rows.push_back(
        {std::to_string(i), "Kişi " + std::to_string(1000 + i), std::to_string((i * 37) % 101)});

  Sonuc = &add<Label>("Sonuc", "Başlangıç");
  auto& bar = add<Panel>("Dugmeler");
  bar.row = true;
  auto& degistir = bar.add<Button>("Degistir", "Değiştir");
  degistir.cssClass = "btn btn-success";
  degistir.onClick = [this] { Sonuc->caption = "Tıklandı"; };
  bar.add<Button>("Sor", "Sor").onClick = [this] {
    confirm(
        "Emin misiniz?", [this] { Sonuc->caption = "Evet dendi"; },
        [this] { Sonuc->caption = "Hayır dendi"; });
  };
  bar.add<Button>("Iste", "İste").onClick = [this] {
    prompt("Tarih?", "01.02.2024", [this](const std::string& t) { Sonuc->caption = "Girilen: " + t; });
  };
  bar.add<Button>("FormAc", "Form Aç").onClick = [this] {
    // The form is created by the session, not the page, and onSaved captures this, so clicking
    // KAYDET reports the typed name back into this page's label.
    auto& f = session().newForm<TFrmToolkitForm>();
    f.onSaved = [this](const std::string& t) { Sonuc->caption = "Formdan: " + t; };
    f.showModal();
  };
  bar.add<Button>("Hata", "Hata").onClick = [] { throw std::runtime_error("Beklenmeyen <hata> & durum"); };
  bar.add<Button>("Cikis", "Çıkış").onClick = [this] { session().terminate(); };
  bar.add<Button>("Indir", "İndir").onClick = [this] {
    auto file = session().cacheDir() / "liste.txt";
    std::ofstream(file) << "satır 1\n";
    session().download(file, "Liste.txt");
  };
  auto& yukle = bar.add<FileUpload>("Yukle", "Yükle");
  yukle.filter = ".txt,.xlsx";
  yukle.maxBytes = 1024;
  yukle.onCompleted = [this](const std::filesystem::path& p, const std::string& name) {
    // file_size reads the file as stored on the server, so the caption shows the size that was
    // actually received.
    Sonuc->caption = "Yüklendi: " + name + " (" + std::to_string(std::filesystem::file_size(p)) + ")";
  };

  auto& ad = add<Edit>("AdSoyad");
  ad.fieldLabel = "Ad Soyad";
  ad.maxChars = 10;
  ad.onChange = [this] { Sonuc->caption = "Değişti: " + get<Edit>("AdSoyad").text; };
  auto& no = add<Edit>("OkulNo");
  no.fieldLabel = "Okul No";
  no.digitsOnly = true;
  auto& ara = add<Edit>("Ara");
  ara.emptyText = "Ara...";
  ara.onKeyUp = [this] { Sonuc->caption = "Aranan: " + get<Edit>("Ara").text; };

  auto& grid = add<Grid>("Liste", &rows);
  grid.column("id", "id", 40).hidden();
  grid.column("Adi", "ADI", 200).sort();
  grid.column("Sayi", "SAYI", 80).sort();
  grid.actions("İŞLEMLER", 64, {{"Düzenle", "gear"}, {"Sil", "x-lg"}});
  grid.ticks = true;
  grid.onAction = [this](int button, const GridRow& row) {
    if (button == 0) Sonuc->caption = "Düzenle: " + row.text(1);
    // The id is copied into the confirm callback by value, because that callback can run after
    // onAction has returned and row is no longer there.
    if (button == 1)
      confirm(row.text(1) + " silinsin mi?", [this, id = row.text(0)] {
        // Rows are removed by id rather than by position, so sorting or paging before the answer
        // does not change which row goes.
        std::erase_if(rows.rows, [&](auto& r) { return r[0] == id; });
        Sonuc->caption = "Silindi: " + id;
      });
  };
  grid.onDblClick = [this](const GridRow& row) { Sonuc->caption = "Çift tık: " + row.text(1); };
  add<Button>("Secilenler", "Seçilenler").onClick = [this] {
    Sonuc->caption = "Seçili: " + std::to_string(get<Grid>("Liste").tickedRows().size());
  };

  auto& pages = add<PageControl>("Sekmeler");
  pages.addTab("Ana Sayfa", false).add<Label>("AnaYazi", "Ana sayfa içeriği");
  pages.addTab("İkinci", true).add<Label>("IkinciYazi", "İkinci sekme");
}

TFrmToolkitForm::TFrmToolkitForm(Session& s) : Form(s, "FrmToolkitForm") {
  caption = "Deneme Formu";
  defaultButton = "Kaydet";
  auto& ad = add<Edit>("FormAd");
  ad.fieldLabel = "Ad";
  auto& kaydet = add<Button>("Kaydet", "KAYDET");
  kaydet.cssClass = "btn btn-success";
  kaydet.onClick = [this] {
    // onSaved is optional; the form closes whether or not anyone is listening.
    if (onSaved) onSaved(get<Edit>("FormAd").text);
    close();
  };
  auto& vazgec = add<Button>("Vazgec", "VAZGEÇ");
  vazgec.cssClass = "btn btn-warning";
  vazgec.onClick = [this] { close(); };
}
