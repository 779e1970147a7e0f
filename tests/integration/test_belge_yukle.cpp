// The document form of workplaces and master instructors: only real PDFs, stored whole as
// files/docs/{kind}/{id}.pdf, the viewer's address changing with the file, and documents served
// to logged-in sessions only.
#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/report/PdfProbe.hpp"
#include "platform/web/Grid.hpp"
#include "platform/web/Texts.hpp"
#include "staff/BelgeYukle.hpp"
#include "staff/Isletmeler.hpp"
#include "staff/UstaOgreticiler.hpp"
#include "support/TestHost.hpp"
#include "test_ogrenci_support.hpp"

namespace fs = std::filesystem;

namespace {

// Integration tests of the document form TFrmBelgeYukle, opened through BelgeYukle or from the
// workplace and master lists. cairo builds real PDFs and PNGs in memory through this write
// callback; the other helpers read a stored file whole and list a folder's entries. Uploads go
// through the driver, and the tests compare the bytes stored under files/docs/kind/id.pdf, the
// viewer's address, the refusal messages and the session cache directory, which must stay empty.
// The last test runs a TestHost to check the HTTP side: documents reach logged-in browsers only,
// with fixed headers.
cairo_status_t ekle(void* hedef, const unsigned char* data, unsigned int n) {
  // cairo passes back the closure pointer given at creation, here a std::string, and each chunk is
  // appended to it; reporting success keeps cairo writing.
  static_cast<std::string*>(hedef)->append(reinterpret_cast<const char*>(data), n);
  return CAIRO_STATUS_SUCCESS;
}

// A one-page PDF with `metin` on it, as a scanner or office program would hand it in.
std::string pdf(const std::string& metin) {
  std::string out;
  // A 200 by 100 point PDF surface streaming its bytes into out through ekle.
  auto* s = cairo_pdf_surface_create_for_stream(ekle, &out, 200, 100);
  auto* cr = cairo_create(s);
  cairo_move_to(cr, 10, 50);
  cairo_show_text(cr, metin.c_str());
  cairo_destroy(cr);
  // Destroying the surface finishes the PDF and flushes its last bytes through ekle, so out is
  // complete only after this line.
  cairo_surface_destroy(s);
  return out;
}

std::string png() {
  std::string out;
  // A blank 8 by 8 image whose PNG bytes serve as content that is not a PDF.
  auto* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
  cairo_surface_write_to_png_stream(s, ekle, &out);
  cairo_surface_destroy(s);
  return out;
}

std::string oku(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Reads the whole file as binary; a missing file yields an empty string.
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> dosyalar(const fs::path& klasor) {
  std::vector<std::string> out;
  std::error_code ec;
  // The error_code overload makes a missing folder give an empty list instead of throwing.
  for (auto& f : fs::directory_iterator(klasor, ec)) out.push_back(f.path().filename().string());
  return out;
}

TFrmBelgeYukle& belgeFormu(Driver& e, const std::string& tur, long long id) {
  // BelgeYukle opens the form on the driver's context; topForm returns the one now on top.
  BelgeYukle(e.context(), tur, id);
  return *e.topForm<TFrmBelgeYukle>();
}

TEST(BelgeYukle, OpenedFromTheWorkplaceAndMasterListsForTheRowsKey) {
  const std::vector<std::pair<std::string, std::function<void(Driver&)>>> listeler = {
      {"isletme", [](Driver& e) { e.open<TFrmIsletmeler>(); }},
      {"usta", [](Driver& e) { e.open<TFrmUstaOgreticiler>(); }}};
  for (const auto& [tur, ac] : listeler) {
    SCOPED_TRACE(tur);
    Driver e(demo().settings());
    ac(e);
    auto& g = e.control<web::Grid>("UniDBGrid1");
    // The record key is column 0 of row 1.
    const auto id = g.row(1).text(0);
    // Action 2 on row 1 opens the document form for that row.
    e.gridAction("UniDBGrid1", 2, 1);
    auto* f = e.topForm<TFrmBelgeYukle>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->mode, tur);
    EXPECT_EQ(f->id, id);
    EXPECT_EQ(f->caption, "Belge Yükle");
    EXPECT_EQ(f->UniFileUploadButton1.caption, "Yüklenecek Belgeyi Seçiniz...");
    EXPECT_EQ(f->UniFileUploadButton1.filter, ".pdf");
    // 20 * 1024 * 1024 is 20,971,520 bytes.
    EXPECT_EQ(f->UniFileUploadButton1.maxBytes, 20u * 1024 * 1024);
    EXPECT_EQ(
        f->UniLabel2.caption,
        "Var olan belge güncellendikten sonra herhangi bir değişiklik olmuyorsa, tarayıcınız önbellekteki "
        "eski dosyayı gösteriyordur.");
    EXPECT_EQ(f->UniLabel3.caption,
              "Lütfen tarayıcınızın geçmişini temizledikten sonra tekrar görüntüleyiniz.");
    EXPECT_EQ(f->UniPDFFrame1.url, "/docs/" + tur + "/" + id + ".pdf");  // none yet: the server's answer
  }
}

TEST(BelgeYukle, StoredWholeUnderTheKeyReplacedByTheNextAndKeptApartByKind) {
  Driver e(demo().settings());
  const auto docs = e.home() / "files" / "docs";
  ASSERT_FALSE(fs::exists(docs));  // made when first needed
  const auto ilk = pdf("Birinci belge"), ikinci = pdf("Ikinci belge, daha uzun"), usta = pdf("Usta belgesi");

  auto& f = belgeFormu(e, "isletme", 7);
  // The upload's own name, with spaces and an upper-case extension, plays no part; the file is
  // stored as the key under the kind's folder.
  e.upload("UniFileUploadButton1", "Sözleşme 2025.PDF", ilk);
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(oku(docs / "isletme" / "7.pdf"), ilk);
  EXPECT_NE(pdfprobe::text(docs / "isletme" / "7.pdf").find("Birinci belge"), std::string::npos);
  const auto adres = f.UniPDFFrame1.url;
  // The address is the document path plus a ?v= version, which changes with each upload so the
  // viewer fetches the new file.
  EXPECT_EQ(adres.rfind("/docs/isletme/7.pdf?v=", 0), 0u) << adres;
  // The upload leaves no temporary copy in the session cache directory.
  EXPECT_TRUE(dosyalar(e.session().cacheDir()).empty());

  e.upload("UniFileUploadButton1", "adsiz", ikinci);  // no extension at all
  EXPECT_EQ(e.dialogText(), "");
  EXPECT_EQ(oku(docs / "isletme" / "7.pdf"), ikinci);
  EXPECT_NE(f.UniPDFFrame1.url, adres);
  EXPECT_EQ(dosyalar(docs / "isletme"), std::vector<std::string>{"7.pdf"});  // nothing half-written left

  // The same key in the other kind is another document.
  e.session().forms().back()->close();
  // The previous form is closed first, so this one is on top.
  belgeFormu(e, "usta", 7);
  e.upload("UniFileUploadButton1", "usta.pdf", usta);
  EXPECT_EQ(oku(docs / "usta" / "7.pdf"), usta);
  EXPECT_EQ(oku(docs / "isletme" / "7.pdf"), ikinci);
  EXPECT_TRUE(dosyalar(e.session().cacheDir()).empty());
}

TEST(BelgeYukle, WhatIsNoPdfIsRefusedAndTheDocumentKept) {
  Driver e(demo().settings());
  const auto belge = e.home() / "files" / "docs" / "usta" / "3.pdf";
  auto& f = belgeFormu(e, "usta", 3);
  const auto asil = pdf("Asıl");
  e.upload("UniFileUploadButton1", "asil.pdf", asil);
  const auto adres = f.UniPDFFrame1.url;
  // Each entry fails the PDF check: a PNG, the first half of a PDF, text with only a trailer,
  // empty content, and a PDF pushed 2000 bytes in.
  const std::vector<std::pair<std::string, std::string>> durumlar = {
      {"resim.pdf", png()}, {"yarim.pdf", asil.substr(0, asil.size() / 2)}, {"metin.pdf", "Merhaba %%EOF"},
      {"bos.pdf", ""},      {"onu.pdf", std::string(2000, ' ') + asil},  // the header not within the first
                                                                         // 1,024 bytes
  };
  for (const auto& [ad, icerik] : durumlar) {
    SCOPED_TRACE(ad);
    e.upload("UniFileUploadButton1", ad, icerik);
    EXPECT_EQ(e.message(), "Yalnızca PDF belgesi yüklenebilir.");
    // After each refusal the stored document and the viewer address are unchanged.
    EXPECT_EQ(oku(belge), asil);
    EXPECT_EQ(f.UniPDFFrame1.url, adres);
    EXPECT_TRUE(dosyalar(e.session().cacheDir()).empty());
  }
}

TEST(BelgeYukle, AFolderThatCannotBeMadeShowsTheFailureAndKeepsTheOldDocument) {
  Driver e(demo().settings());
  const auto docs = e.home() / "files" / "docs";
  fs::create_directories(docs);
  // A plain file named usta takes the folder's place, so the kind folder cannot be made.
  std::ofstream(docs / "usta") << "a file where the folder should be";
  belgeFormu(e, "usta", 4);
  e.upload("UniFileUploadButton1", "belge.pdf", pdf("Belge"));
  EXPECT_EQ(e.message(), "Belge kaydedilemedi.");
  EXPECT_EQ(oku(docs / "usta"), "a file where the folder should be");
  EXPECT_TRUE(dosyalar(e.session().cacheDir()).empty());

  // The stored document stays when the new one cannot be written beside it (a name taken by a
  // folder stands for any write that fails).
  fs::create_directories(docs / "isletme" / "5.pdf");
  // A folder sitting at 5.pdf makes writing the document fail.
  belgeFormu(e, "isletme", 5);
  e.upload("UniFileUploadButton1", "belge.pdf", pdf("Belge"));
  EXPECT_EQ(e.message(), "Belge kaydedilemedi.");
  EXPECT_TRUE(fs::is_directory(docs / "isletme" / "5.pdf"));
  // Nothing else is left beside it in the folder.
  EXPECT_EQ(dosyalar(docs / "isletme"), std::vector<std::string>{"5.pdf"});
}

TEST(BelgeYukle, TheSizeLimitIsTheSettingWithTheToolkitsMessage) {
  auto ayarlar = demo().settings();
  // The limit is 2048 bytes, below the upload of over 3000 bytes.
  ayarlar.documentMaxBytes = 2048;
  Driver e(ayarlar);
  belgeFormu(e, "isletme", 1);
  e.upload("UniFileUploadButton1", "buyuk.pdf", "%PDF-1.4\n" + std::string(3000, 'x') + "\n%%EOF\n");
  // The message comes from the toolkit's fileTooLarge for that limit.
  EXPECT_EQ(e.message(), web::fileTooLarge(2048));
  EXPECT_FALSE(fs::exists(e.home() / "files" / "docs" / "isletme" / "1.pdf"));
}

TEST(BelgeYukle, DocumentsAreServedToLoggedInSessionsOnly) {
  TestHost host;
  // The store is written before browsers open so the login below can succeed.
  host.writeStore(sampleStore());
  fs::create_directories(host.home / "files" / "docs" / "isletme");
  const auto belge = pdf("Sunulan");
  std::ofstream(host.home / "files" / "docs" / "isletme" / "1.pdf", std::ios::binary) << belge;
  // Each fetch carries a version query, as the viewer's address does.
  const auto al = [&](const Browser& b) { return host.client(b).Get("/docs/isletme/1.pdf?v=1-2"); };

  auto a = host.open("10.7.0.1");
  // A browser not yet logged in gets 403.
  EXPECT_EQ(al(a)->status, 403);  // before login
  ASSERT_TRUE(host.loginPost(a, "Ali", "Şifre1"));
  auto res = al(a);
  ASSERT_EQ(res->status, 200);
  EXPECT_EQ(res->body, belge);
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/pdf");
  EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(res->get_header_value("Cache-Control"), "no-store");
  EXPECT_FALSE(res->has_header("Content-Security-Policy"));  // the browser's viewer refuses a sandbox

  const auto b = host.open("10.7.0.2");
  // A second browser with no login gets 403 even while the first is logged in.
  EXPECT_EQ(al(b)->status, 403);  // another browser
  // Clicking MenuCikis logs the first browser out, after which it gets 403 too.
  host.fire(a, "UniTreeMenu1", "click", host.node(a, "MenuCikis"));
  EXPECT_EQ(al(a)->status, 403);  // after logout
}

}  // namespace
