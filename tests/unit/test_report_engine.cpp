// The report engine end to end: templates prepared over in-memory rows, written as PDF and read
// back with poppler.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "fixtures/report/PdfProbe.hpp"
#include "platform/report/Report.hpp"
#include "support/TestEnvironment.hpp"

namespace fs = std::filesystem;
using report::MemorySource;
using report::Report;
using report::Template;

namespace {

// Gives each test a fresh temporary folder with a random name for its PDFs and pictures, removed
// afterwards, plus helpers that build the list report and its rows.
class ReportEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tuvek-report-engine-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static Report liste() {
    Report r(Template::load(sourceDir() / "tests/fixtures/report/Liste.xml"));
    // Today is fixed at 5 March 2024, so the variables test can look for the printed date
    // 05.03.2024 on any day.
    r.setToday([] {
      return std::chrono::year_month_day{std::chrono::year{2024}, std::chrono::March, std::chrono::day{5}};
    });
    return r;
  }

  static MemorySource rows(int count, const std::string& prefix = "Öğrenci", int greyEvery = 0) {
    std::vector<std::vector<std::string>> data;
    // Rows are named "prefix 1", "prefix 2" and so on; with greyEvery = 2, rows 2, 4 and so on get
    // Gri = 1. With greyEvery = 0 the && stops before the modulo, so there is no division by zero
    // and no row is grey.
    for (int i = 1; i <= count; ++i)
      data.push_back({prefix + " " + std::to_string(i), greyEvery && i % greyEvery == 0 ? "1" : "0"});
    return MemorySource({"Ad", "Gri"}, std::move(data));
  }

  fs::path write(const Report& r, const std::string& name = "out.pdf") {
    const auto file = dir_ / name;
    r.exportPdf(file);
    return file;
  }

  fs::path dir_;
};

int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  // Matches do not overlap, because the search resumes after each one: "aa" in "aaa" counts once.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST_F(ReportEngine, BreaksPagesRepeatingThePageHeaderAndCountingAllPages) {
  auto r = liste();
  auto source = rows(60);
  r.bind("DsListe", source);
  // Variable values are expressions, so a text is passed as a quoted literal; SINIF LİSTESİ prints
  // without the quotes.
  r.setVariable("Baslik", "'SINIF LİSTESİ'");
  r.prepare();
  // pageCount is known right after prepare, before any PDF exists; the PDF written below has to
  // agree with it.
  ASSERT_EQ(r.pageCount(), 3u);
  EXPECT_TRUE(r.errors().empty());
  const auto pdf = write(r);

  EXPECT_EQ(pdfprobe::pages(pdf), 3);
  for (int page = 1; page <= 3; ++page) {
    const auto text = pdfprobe::pageText(pdf, page);
    EXPECT_NE(text.find("S.No"), std::string::npos) << "page " << page;
    EXPECT_NE(text.find("Adı Soyadı"), std::string::npos) << "page " << page;
    // Page 1 already shows the final total, 3, so the total must be known before the first page's
    // footer text is settled.
    EXPECT_NE(text.find("Sayfa " + std::to_string(page) + " / 3"), std::string::npos) << "page " << page;
    // The title is printed once, on the first page only.
    EXPECT_EQ(text.find("SINIF LİSTESİ") != std::string::npos, page == 1) << "page " << page;
  }
  const auto all = pdfprobe::text(pdf);
  // \s+ allows for whatever spacing pdftotext puts between the number cell and the name cell.
  EXPECT_TRUE(std::regex_search(all, std::regex(R"(60\.\s+Öğrenci 60)"))) << all;
  EXPECT_EQ(countOf(all, "Liste sonu."), 1);
  // The footer follows the last row, on the last page.
  EXPECT_NE(pdfprobe::pageText(pdf, 3).find("Liste sonu."), std::string::npos);
}

// The page callback hears of each page as it begins, through appended passes; a throw from it
// stops the preparation there (a long report stopped by its user).
TEST_F(ReportEngine, ThePageCallbackCountsEachPageAndMayStopThePreparation) {
  auto r = liste();
  auto first = rows(60), second = rows(3, "İkinci");
  r.setVariable("Baslik", "'Geçiş'");
  std::vector<std::size_t> heard;
  r.onPage([&](std::size_t pages) { heard.push_back(pages); });
  r.bind("DsListe", first);
  r.prepare();
  r.bind("DsListe", second);
  r.prepare(true);
  // The first pass of 60 rows makes pages 1 to 3 and the appended pass adds page 4, so the count
  // keeps rising across prepare(true) instead of starting again.
  EXPECT_EQ(heard, (std::vector<std::size_t>{1, 2, 3, 4}));
  EXPECT_EQ(r.pageCount(), 4u);

  struct Stop {};
  r.onPage([](std::size_t pages) {
    // Throwing when page 2 begins stops the preparation: the document keeps the two pages already
    // begun, and the Stop exception reaches the caller as it was thrown.
    if (pages == 2) throw Stop{};
  });
  // A plain prepare() starts the document again, so the new callback sees counts from 1.
  r.bind("DsListe", first);
  EXPECT_THROW(r.prepare(), Stop);
  EXPECT_EQ(r.pageCount(), 2u);
}

TEST_F(ReportEngine, AppendedPassesRestartRowNumbersAndShareThePageCount) {
  auto r = liste();
  auto first = rows(30, "Birinci");
  auto second = rows(3, "İkinci");
  r.bind("DsListe", first);
  r.setVariable("Baslik", "'Geçiş'");
  r.prepare();
  const auto firstPages = r.pageCount();
  r.bind("DsListe", second);
  r.prepare(true);
  // The three rows of the second pass add exactly one sheet to however many pages the 30 rows
  // took.
  ASSERT_EQ(r.pageCount(), firstPages + 1);
  const auto pdf = write(r);
  const auto last = static_cast<int>(r.pageCount());
  const auto text = pdfprobe::pageText(pdf, last);
  // The second pass starts a page of its own with its title, numbered from 1 again.
  EXPECT_NE(text.find("Geçiş"), std::string::npos);
  // \b keeps 11. or 21. from matching, so this finds the first row of the new pass numbered 1
  // again.
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(\b1\.\s+İkinci 1)"))) << text;
  EXPECT_EQ(text.find("Birinci"), std::string::npos);
  EXPECT_NE(text.find("Sayfa " + std::to_string(last) + " / " + std::to_string(last)), std::string::npos);
  // Page 1 of the first pass shows a total that includes the appended page, so earlier pages are
  // numbered against the final count.
  EXPECT_NE(pdfprobe::pageText(pdf, 1).find("Sayfa 1 / " + std::to_string(last)), std::string::npos);
  // A new prepare without append starts the document again.
  r.prepare();
  EXPECT_EQ(r.pageCount(), 1u);
}

TEST_F(ReportEngine, EmptyResultStillPrintsTitleHeaderAndFooter) {
  auto r = liste();
  auto none = rows(0);
  r.bind("DsListe", none);
  r.setVariable("Baslik", "'Boş Liste'");
  r.prepare();
  ASSERT_EQ(r.pageCount(), 1u);
  const auto text = pdfprobe::text(write(r));
  for (const auto* expected : {"Boş Liste", "S.No", "Adı Soyadı", "Liste sonu.", "Sayfa 1 / 1"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  // No "1." appears: "Sayfa 1 / 1" has no dot after a 1, so a match could only come from a row
  // number.
  EXPECT_EQ(text.find("1."), std::string::npos);
}

TEST_F(ReportEngine, VariablesPrintWhatTheCallerSetAndUnsetOnesPrintEmpty) {
  auto r = liste();
  auto source = rows(1);
  r.bind("DsListe", source);
  r.setVariable("Baslik", "'O''Neil Şahin'");  // a quote inside a text literal is doubled
  r.prepare();
  const auto text = pdfprobe::text(write(r));
  EXPECT_NE(text.find("O'Neil Şahin"), std::string::npos);
  // An unset variable prints as empty text, leaving this label with nothing after it.
  EXPECT_NE(text.find("Boş değişken::"), std::string::npos) << text;
  EXPECT_NE(text.find("05.03.2024"), std::string::npos);
  EXPECT_TRUE(r.errors().empty());
}

TEST_F(ReportEngine, TurkishLettersSurviveIntoThePdfWithEmbeddedFonts) {
  auto r = liste();
  auto source = MemorySource({"Ad", "Gri"}, {{"ğüşıöç ĞÜŞİÖÇ", "0"}});
  r.bind("DsListe", source);
  r.setVariable("Baslik", "'IĞDIR İLİ ÇAĞRI ÖZÜŞ'");
  r.prepare();
  const auto pdf = write(r);
  const auto text = pdfprobe::text(pdf);
  EXPECT_NE(text.find("ğüşıöç ĞÜŞİÖÇ"), std::string::npos) << text;
  EXPECT_NE(text.find("IĞDIR İLİ ÇAĞRI ÖZÜŞ"), std::string::npos) << text;

  const auto fonts = pdfprobe::fonts(pdf);
  // A search for LiberationSans alone would also match LiberationSans-Bold, so the bold face is
  // checked separately.
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("LiberationSans-Bold"), std::string::npos) << fonts;
  // Every font line says "emb yes": columns emb/sub/uni follow the encoding.
  std::regex notEmbedded(R"(\s+no\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+)");
  EXPECT_FALSE(std::regex_search(fonts, notEmbedded)) << fonts;
  const auto info = pdfprobe::info(pdf);
  EXPECT_TRUE(std::regex_search(info, std::regex(R"(Encrypted:\s+no)"))) << info;
}

TEST_F(ReportEngine, PaperIsA4PortraitOrLandscape) {
  for (const auto* orientation : {"portrait", "landscape"}) {
    // Orientation is a report attribute; A4 is the only paper accepted, as the refused A3 case
    // further down shows.
    Report r(Template::parse(std::string("<report orientation='") + orientation +
                             "'><page><text x='0' y='0' w='50' h='10'>Kağıt</text></page></report>"));
    r.prepare();
    const auto info = pdfprobe::info(write(r, std::string(orientation) + ".pdf"));
    // 595.276 x 841.89 pt is 210 x 297 mm at 72 pt per inch; landscape swaps the two.
    const std::string size =
        orientation == std::string("portrait") ? "595.276 x 841.89 pts (A4)" : "841.89 x 595.276 pts (A4)";
    EXPECT_NE(info.find(size), std::string::npos) << info;
  }
}

TEST_F(ReportEngine, HighlightedRowsHaveAGreyBackground) {
  auto r = liste();
  auto source = rows(4, "Satır", 2);  // rows 2 and 4 are grey
  r.bind("DsListe", source);
  r.prepare();
  const auto pdf = write(r);
  // 50 dpi gives about 20 px to each 10 mm row, which is enough to sample a row's middle.
  const int dpi = 50;
  // at() takes millimetres on the sheet, and the report's area starts 10 mm in from the top and
  // the left. Row 2, for example, is read at y = 10 + 28 + 10 + 5 = 53 mm, in the middle of the
  // row, and at x = 160 mm.
  const auto page = pdfprobe::render(pdf, 1, dpi);
  // Rows start below the title (20 mm) and the page header (8 mm), 10 mm each, at x = 10 mm.
  auto rowPixel = [&](int row) { return page.at(10 + 150, 10 + 28 + 10 * (row - 1) + 5, dpi); };
  EXPECT_EQ(rowPixel(1), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(rowPixel(2), (std::array<int, 3>{216, 216, 216}));
  EXPECT_EQ(rowPixel(3), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(rowPixel(4), (std::array<int, 3>{216, 216, 216}));
  // The number cell of a grey row is grey too.
  EXPECT_EQ(page.at(10 + 3, 10 + 28 + 10 + 5, dpi), (std::array<int, 3>{216, 216, 216}));
}

TEST_F(ReportEngine, FramesOfATableShowEverySideTheyHaveAndNoOther) {
  // Cells share their edges and are stroked together; a fill, a partial frame and another line
  // style must still come out as drawn one by one.
  Report r(Template::parse(R"(<report><page>
      <band height="10">
        <text x="0" y="0" w="30" h="10" frame="all">A</text>
        <text x="30" y="0" w="30" h="10" frame="all">B</text>
        <box x="70" y="0" w="30" h="10" frame="left,bottom"/>
        <box x="110" y="0" w="30" h="10" frame="all" frame-color="#FF0000" frame-width="1"/>
      </band>
      <band height="10">
        <text x="0" y="0" w="30" h="10" frame="all" fill="#D8D8D8">C</text>
        <text x="30" y="0" w="30" h="10" frame="all">D</text>
      </band></page></report>)"));
  r.prepare();
  // 200 dpi gives about 7.9 px per mm, fine enough to land on hairlines drawn exactly on the cell
  // edges.
  const int dpi = 200;
  const auto page = pdfprobe::render(write(r), 1, dpi);
  // A pixel counts as dark only when all three channels are under 128, so black lines count but
  // neither the grey fill nor the red frame does.
  const auto dark = [&](double x, double y) {
    const auto c = page.at(10 + x, 10 + y, dpi);
    return c[0] < 128 && c[1] < 128 && c[2] < 128;
  };
  // Outer and inner edges of the four cells, the grey cell's edges included.
  for (const auto& [x, y] : std::initializer_list<std::pair<double, double>>{{0, 5},
                                                                             {30, 5},
                                                                             {60, 5},
                                                                             {15, 0},
                                                                             {45, 0},
                                                                             {15, 10},
                                                                             {45, 10},
                                                                             {0, 15},
                                                                             {30, 15},
                                                                             {60, 15},
                                                                             {15, 20},
                                                                             {45, 20},
                                                                             {70, 5},
                                                                             {85, 10}})
    EXPECT_TRUE(dark(x, y)) << x << "," << y;
  // The partial frame has no top and no right side, nothing joins the gap before it, and cells
  // are clear inside.
  for (const auto& [x, y] : std::initializer_list<std::pair<double, double>>{
           {85, 0}, {100, 5}, {65, 10}, {20, 7}, {50, 15}, {85, 5}})
    EXPECT_FALSE(dark(x, y)) << x << "," << y;
  // y = 17 lies in the second band (10 to 20 mm) inside C, so this reads C's fill rather than a
  // line.
  EXPECT_EQ(page.at(10 + 20, 10 + 17, dpi), (std::array<int, 3>{216, 216, 216}));
  // Read 0.2 mm below the top edge at x = 125 mm, the middle of the fourth box, so the pixel falls
  // on its red frame line.
  const auto red = page.at(10 + 125, 10 + 0.2, dpi);
  EXPECT_GT(red[0], 200);
  EXPECT_LT(red[1], 60);
}

TEST_F(ReportEngine, FaultyReferencesPrintEmptyAndAreCollected) {
  Report r(Template::parse(R"(<report><dataset alias="A"/><page>
      <text x="0" y="0" w="90" h="6">[A."Yok"]|[Tanimsiz]|[A."Ad"]|[1 / 0]</text></page></report>)"));
  auto source = MemorySource({"Ad"}, {{"Ali"}});
  r.bind("A", source);
  EXPECT_NO_THROW(r.prepare());
  // The three faults are the missing column Yok, the undeclared Tanimsiz and the division by zero,
  // while A."Ad" is fine; each fault prints empty, which gives ||Ali|.
  EXPECT_EQ(r.errors().size(), 3u);
  EXPECT_EQ(std::get<report::TextItem>(r.document().pages.at(0).items.at(0)).text, "||Ali|");
  // A variable the template does not declare is the caller's fault, not the template's.
  EXPECT_THROW(r.setVariable("Tanimsiz", "'x'"), report::Error);
}

TEST_F(ReportEngine, BadTemplatesAreRefusedWithTheirFault) {
  const std::pair<const char*, const char*> cases[] = {
      {"<report><page><text x='0' y='0' w='1'>a</text></page></report>", "h missing"},
      {"<report><page><data alias='X' height='5'/></page></report>", "undeclared dataset 'X'"},
      {"<report><page><text x='0' y='0' w='9' h='9'>[IIF(1, 2)]</text></page></report>", "',' expected"},
      {"<report paper='A3'><page/></report>", "only A4"},
      {"<report><page><text x='0' y='0' w='9' h='9' fill='grey'>a</text></page></report>", "#RRGGBB"},
      {"<report>", "not valid XML"},
  };
  // Each case has to throw report::Error with its fault text somewhere in the message; a parse
  // that succeeds counts as a failure.
  for (const auto& [xml, fault] : cases) {
    try {
      Template::parse(xml, "Bozuk");
      ADD_FAILURE() << xml;
    } catch (const report::Error& e) {
      EXPECT_NE(std::string(e.what()).find(fault), std::string::npos) << e.what();
    }
  }
}

TEST_F(ReportEngine, FixedPagesGrowingRowsAndPictures) {
  // A two-sheet form: the first sheet fixed, with a picture from a missing file (fallback) and
  // marked check boxes; the second with a growing row of long text.
  const auto png = dir_ / "yedek.png";
  {
    // The fallback picture is made by exporting an all-red page and rasterising it with pdftoppm
    // at 5 dpi, which gives a small, uniformly red file.
    Report red(Template::parse(
        "<report><page><box x='0' y='0' w='190' h='277' fill='#FF0000' frame='none'/></page></report>"));
    red.prepare();
    red.exportPdf(dir_ / "red.pdf");
    pdfprobe::run("pdftoppm -r 5 -png -singlefile " + pdfprobe::quoted(dir_ / "red.pdf") + " " +
                  pdfprobe::quoted(dir_ / "yedek"));
    ASSERT_TRUE(fs::exists(png));
  }
  Report r(Template::parse(R"(<report>
      <variable name="resim"/><variable name="Doldur"/>
      <page>
        <picture x="0" y="0" w="40" h="40" path="[resim]" fallback="yedek.png"/>
        <checkbox x="50" y="0" w="5" h="5" checked="Doldur = 1"/>
        <checkbox x="60" y="0" w="5" h="5" checked="Doldur = 0"/>
        <text x="0" y="50" w="100" h="6">Sayfa [Page]</text>
      </page>
      <page>
        <band height="6" grow="true">
          <text x="0" y="0" w="40" h="6" frame="all" align="justify">Uzun bir metin birkaç satıra kendiliğinden bölünür ve satır yüksekliği büyür.</text>
          <text x="40" y="0" w="40" h="6" frame="all">Kısa</text>
        </band>
        <band height="6"><text x="0" y="0" w="80" h="6">Sonraki [Page]</text></band>
      </page></report>)"));
  // Fallback names are looked up in the picture folder, so yedek.png resolves to the file in dir_
  // once yok.jpg turns out to be missing.
  r.setPictureFolder(dir_);
  r.setVariable("resim", "'" + (dir_ / "yok.jpg").string() + "'");
  // With Doldur = 1 the first check box's condition holds and the second's does not.
  r.setVariable("Doldur", "1");
  r.prepare();
  ASSERT_EQ(r.pageCount(), 2u);
  // The fixed first page lists its items in template order: the picture, then the two check boxes.
  const auto& first = r.document().pages[0].items;
  const auto* image = std::get_if<report::ImageItem>(&first.at(0));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->path, png.string());
  EXPECT_TRUE(std::get<report::CheckItem>(first.at(1)).checked);
  EXPECT_FALSE(std::get<report::CheckItem>(first.at(2)).checked);

  const auto& second = r.document().pages[1].items;
  // The items at positions 0 and 2 are the frame boxes of the two cells in the growing row; get
  // throws if either is not a BoxItem.
  const auto& grownCell = std::get<report::BoxItem>(second.at(0));
  const auto& neighbour = std::get<report::BoxItem>(second.at(2));
  // The declared 6 mm grew past 10 because the long justified text wraps onto several lines within
  // 40 mm.
  EXPECT_GT(grownCell.box.h, 10.0);
  EXPECT_DOUBLE_EQ(neighbour.box.h, grownCell.box.h);  // the row's cells stay one height

  const auto pdf = write(r);
  const auto raster = pdfprobe::render(pdf, 1, 50);
  // The picture covers 0 to 40 mm, so its centre at 20, 20 must be red, which shows the fallback
  // was drawn.
  const auto red = raster.at(10 + 20, 10 + 20, 50);
  EXPECT_GT(red[0], 200);
  EXPECT_LT(red[1], 60);
  const auto text = pdfprobe::text(pdf);
  EXPECT_NE(text.find("Sayfa 1"), std::string::npos);
  // Sonraki 2 shows that [Page] counts sheets across the template's two page definitions.
  EXPECT_NE(text.find("Sonraki 2"), std::string::npos);
  EXPECT_NE(text.find("yüksekliği büyür."), std::string::npos) << text;
}

TEST_F(ReportEngine, JpegPicturesAreEmbeddedAsJpeg) {
  Report blue(Template::parse(
      "<report><page><box x='0' y='0' w='190' h='277' fill='#0000FF' frame='none'/></page></report>"));
  blue.prepare();
  blue.exportPdf(dir_ / "blue.pdf");
  // pdftoppm produces a blue file that is really JPEG-encoded, for the report to embed.
  pdfprobe::run("pdftoppm -r 5 -jpeg -singlefile " + pdfprobe::quoted(dir_ / "blue.pdf") + " " +
                pdfprobe::quoted(dir_ / "foto"));
  ASSERT_TRUE(fs::exists(dir_ / "foto.jpg"));
  Report r(Template::parse(R"(<report><variable name="resim"/><page>
      <picture x="0" y="0" w="30" h="40" path="[resim]"/></page></report>)"));
  r.setVariable("resim", "'" + (dir_ / "foto.jpg").string() + "'");
  r.prepare();
  const auto pdf = write(r);
  // pdfimages lists the stream encoding; jpeg there shows the picture is stored as a JPEG stream.
  EXPECT_NE(pdfprobe::run("pdfimages -list " + pdfprobe::quoted(pdf)).find("jpeg"), std::string::npos);
  const auto pixel = pdfprobe::render(pdf, 1, 50).at(10 + 15, 10 + 20, 50);
  EXPECT_LT(pixel[0], 60);
  EXPECT_GT(pixel[2], 200);
}

TEST_F(ReportEngine, PicturesAreDrawnAtTheSizeTheyPrintOnce) {
  // A 3,000 × 4,000 photograph printed 30 × 40 mm on three pages goes in once, at 300 dpi.
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 3000, 4000);
  gdk_pixbuf_fill(p, 0x2060A0FF);
  const auto foto = dir_ / "buyuk.jpg";
  gdk_pixbuf_save(p, foto.c_str(), "jpeg", nullptr, nullptr);
  g_object_unref(p);
  Report r(Template::parse(R"(<report><variable name="resim"/><page>
      <picture x="0" y="0" w="30" h="40" path="[resim]"/></page></report>)"));
  r.setVariable("resim", "'" + foto.string() + "'");
  // prepare(i > 0) makes the first pass fresh and the next two appended, which gives three pages
  // that each show the same picture.
  for (int i = 0; i < 3; ++i) r.prepare(i > 0);
  ASSERT_EQ(r.pageCount(), 3u);
  const auto pdf = write(r);
  std::istringstream list(pdfprobe::run("pdfimages -list " + pdfprobe::quoted(pdf)));
  std::string line;
  std::set<std::string> objects;
  int shown = 0;
  while (std::getline(list, line)) {
    std::istringstream cells(line);
    std::string page, num, type, width, height, color, comp, bpc, enc, interp, object;
    // The columns of pdfimages -list are page, num, type, width, height, color, comp, bpc, enc,
    // interp and object. The header line parses with type equal to "type" and the dashed line
    // fails to parse, so both are skipped.
    if (!(cells >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >>
          object) ||
        type != "image")
      continue;
    ++shown;
    objects.insert(object);
    // 30 mm at 300 dpi is 30 / 25.4 * 300 ≈ 354.3 px and 40 mm is ≈ 472.4 px, so 355 × 473 is the
    // most allowed once rounded up.
    EXPECT_LE(std::stoi(width), 355) << line;
    EXPECT_LE(std::stoi(height), 473) << line;
    EXPECT_EQ(enc, "jpeg") << line;
  }
  EXPECT_EQ(shown, 3);
  // Three uses but one object number: every page refers to the same image object.
  EXPECT_EQ(objects.size(), 1u);
  EXPECT_LT(fs::file_size(pdf), 200u * 1024);
}

TEST_F(ReportEngine, ExportWritesWholeFilesOrFails) {
  Report r(Template::parse("<report><page/></report>"));
  r.prepare();
  // The export does not create a missing parent folder; it throws filesystem_error instead.
  EXPECT_THROW(r.exportPdf(dir_ / "no-such-folder" / "x.pdf"), fs::filesystem_error);
  // A document without pages (a loop that found nothing) still gives a readable file.
  Report empty(Template::parse("<report><page/></report>"));
  // empty is never prepared, yet the export still writes a file of one page.
  const auto pdf = write(empty, "empty.pdf");
  EXPECT_EQ(pdfprobe::pages(pdf), 1);
  // No file under the .part name may remain after a successful export.
  EXPECT_FALSE(fs::exists(dir_ / "empty.pdf.part"));
}

// The non-empty lines of a PDF's text, trimmed and with runs of blanks as one.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Runs of whitespace become one blank, then a single leading or trailing blank is removed; a
    // line that was all blanks ends up empty and is dropped.
    line = std::regex_replace(line, std::regex(R"(\s+)"), " ");
    line = std::regex_replace(line, std::regex(R"(^ | $)"), "");
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

TEST_F(ReportEngine, GroupsPrintHeadersAndFootersWithTheirOwnCountsAndSums) {
  // Two nested groups (field, then branch), a running count and sum in the rows, totals at the end.
  Report r(Template::parse(R"(<report><dataset alias="DsNot"/><page>
      <title height="6"><text x="0" y="0" w="190" h="6" wrap="false">BAŞLIK [Count]</text></title>
      <group key='DsNot."Alan"'>
        <groupHeader height="6"><text x="0" y="0" w="190" h="6" wrap="false">ALAN [DsNot."Alan"]</text></groupHeader>
        <group key='DsNot."Dal"'>
          <groupHeader height="6"><text x="0" y="0" w="190" h="6" wrap="false">DAL [DsNot."Dal"]</text></groupHeader>
          <data alias="DsNot" height="6">
            <text x="0" y="0" w="190" h="6" wrap="false">SATIR [Line] [DsNot."Ad"] [Count] [Sum(DsNot."Puan")]</text>
          </data>
          <groupFooter height="6">
            <text x="0" y="0" w="190" h="6" wrap="false">DAL SONU [DsNot."Dal"] [Count] [Sum(DsNot."Puan")]</text>
          </groupFooter>
        </group>
        <groupFooter height="6">
          <text x="0" y="0" w="190" h="6" wrap="false">ALAN SONU [DsNot."Alan"] [Count] [Sum(DsNot."Puan")]</text>
        </groupFooter>
      </group>
      <footer height="6"><text x="0" y="0" w="190" h="6" wrap="false">TOPLAM [Count] [Sum(DsNot."Puan")] [Sum(DsNot."Puan") / Count]</text></footer>
    </page></report>)"));
  // The rows come ordered by Alan and then by Dal, so each group's rows are consecutive.
  auto source = MemorySource({"Alan", "Dal", "Ad", "Puan"}, {{"Bilişim", "Yazılım", "Ali", "10"},
                                                             {"Bilişim", "Yazılım", "Can", "20"},
                                                             {"Bilişim", "Yazılım", "Ece", "30"},
                                                             {"Bilişim", "Ağ", "Eda", "5"},
                                                             {"Makine", "Yazılım", "Oya", "7"},
                                                             {"Makine", "Yazılım", "Ufuk", "8.5"}});
  r.bind("DsNot", source);
  r.prepare();
  // front() is evaluated for the message only when the check fails, that is, only when errors is
  // not empty.
  EXPECT_TRUE(r.errors().empty()) << r.errors().front();
  // Count and Sum run within the innermost open group: Ece's row shows 3 and 10 + 20 + 30 = 60,
  // and Eda starts again at 1 and 5 in the new Dal. Line, by contrast, keeps counting from 1 to 6
  // across groups, and the title, printed before any row, shows Count 0.
  const std::vector<std::string> expected = {
      "BAŞLIK 0",
      "ALAN Bilişim",
      "DAL Yazılım",
      "SATIR 1 Ali 1 10",
      "SATIR 2 Can 2 30",
      "SATIR 3 Ece 3 60",
      "DAL SONU Yazılım 3 60",
      "DAL Ağ",
      "SATIR 4 Eda 1 5",
      "DAL SONU Ağ 1 5",
      "ALAN SONU Bilişim 4 65",
      // The inner group starts again when only the outer key changes.
      "ALAN Makine",
      "DAL Yazılım",
      "SATIR 5 Oya 1 7",
      "SATIR 6 Ufuk 2 15.5",
      "DAL SONU Yazılım 2 15.5",
      "ALAN SONU Makine 2 15.5",
      "TOPLAM 6 80.5 13.4166666666667",
  };
  // The footer's average is 80.5 / 6 = 13.4166…, printed to 15 significant digits.
  EXPECT_EQ(lines(pdfprobe::text(write(r))), expected);

  // Another pass counts only its own rows; no rows, no group bands.
  auto second = MemorySource({"Alan", "Dal", "Ad", "Puan"}, {{"Tekstil", "Dokuma", "Nur", "3"}});
  r.bind("DsNot", second);
  // Each appended pass starts a page of its own, so the three passes give three pages.
  r.prepare(true);
  auto none = MemorySource({"Alan", "Dal", "Ad", "Puan"}, {});
  r.bind("DsNot", none);
  r.prepare(true);
  ASSERT_EQ(r.pageCount(), 3u);
  const auto pdf = write(r, "passes.pdf");
  EXPECT_EQ(lines(pdfprobe::pageText(pdf, 2)),
            (std::vector<std::string>{"BAŞLIK 0", "ALAN Tekstil", "DAL Dokuma", "SATIR 1 Nur 1 3",
                                      "DAL SONU Dokuma 1 3", "ALAN SONU Tekstil 1 3", "TOPLAM 1 3 3"}));
  // The empty pass prints only its title and footer; the sum over no rows is 0 and the average's
  // division by zero prints empty, which leaves TOPLAM 0 0.
  EXPECT_EQ(lines(pdfprobe::pageText(pdf, 3)), (std::vector<std::string>{"BAŞLIK 0", "TOPLAM 0 0"}));
  EXPECT_EQ(r.errors().size(), 1u);  // the average of no rows: a division by zero, printed empty
}

TEST_F(ReportEngine, ASumOverAnAliasTotalsAllItsRowsWhereverItStands) {
  // A title before the rows, a row of the same alias and a second page without bands all see the
  // whole alias; the rows still print from the first, the second page still sees the last row, and
  // each pass totals its own rows.
  Report r(Template::parse(R"(<report><dataset alias="A"/><dataset alias="B"/><page>
      <title height="6"><text x="0" y="0" w="190" h="6">ÖNCE [Sum(A."Puan", A)] [Sum(A."Puan" * 2, A)]</text></title>
      <data alias="A" height="6"><text x="0" y="0" w="190" h="6">[Line] [A."Ad"] [A."Puan"] / [Sum(A."Puan", A)] [B."Ad"]</text></data>
      <footer height="6"><text x="0" y="0" w="190" h="6">TOPLAM [Sum(A."Puan", A)] [Sum(A."Puan")]</text></footer>
    </page><page>
      <text x="0" y="0" w="190" h="6">FORM [A."Ad"] [Sum(A."Puan", A)] [Sum(B."Ad", B)]</text>
    </page></report>)"));
  auto a = MemorySource({"Ad", "Puan"}, {{"Ali", "10"}, {"Can", ""}, {"Ece", "2.5"}});
  auto b = MemorySource({"Ad"}, {{"Bir"}, {"İki"}});
  r.bind("A", a);
  r.bind("B", b);
  r.prepare();
  // Summing B."Ad" meets text, so each of B's two rows records an error naming its value, and that
  // sum prints as 0 on the FORM page.
  EXPECT_EQ(r.errors(), (std::vector<std::string>{"Sum(B.\"Ad\", B): number expected: 'Bir'",
                                                  "Sum(B.\"Ad\", B): number expected: 'İki'"}));
  auto next = MemorySource({"Ad", "Puan"}, {{"Oya", "4"}});
  r.bind("A", next);
  r.prepare(true);
  auto none = MemorySource({"Ad", "Puan"}, {});
  r.bind("A", none);
  r.unbind("B");
  r.prepare(true);
  const auto pdf = write(r);
  // Can's empty Puan prints empty, adds nothing and records no error: 10 + 2.5 = 12.5. Every row
  // shows Bir, because nothing moves B off its first row here.
  EXPECT_EQ(lines(pdfprobe::pageText(pdf, 1)),
            (std::vector<std::string>{"ÖNCE 12.5 25", "1 Ali 10 / 12.5 Bir", "2 Can / 12.5 Bir",
                                      "3 Ece 2.5 / 12.5 Bir", "TOPLAM 12.5 12.5"}));
  EXPECT_EQ(lines(pdfprobe::pageText(pdf, 2)), (std::vector<std::string>{"FORM Ece 12.5 0"}));
  EXPECT_EQ(lines(pdfprobe::pageText(pdf, 3)),
            (std::vector<std::string>{"ÖNCE 4 8", "1 Oya 4 / 4 Bir", "TOPLAM 4 4"}));
  EXPECT_EQ(lines(pdfprobe::pageText(pdf, 4)), (std::vector<std::string>{"FORM Oya 4 0"}));
  EXPECT_EQ(lines(pdfprobe::pageText(pdf, 5)), (std::vector<std::string>{"ÖNCE 0 0", "TOPLAM 0 0"}));
  // Empty A gives no Ad and a sum of 0, while unbound B makes its sum print empty and records
  // "Dataset B is not bound", so only one 0 is left.
  EXPECT_EQ(lines(pdfprobe::pageText(pdf, 6)), (std::vector<std::string>{"FORM 0"}));
  EXPECT_NE(std::find(r.errors().begin(), r.errors().end(), "Dataset B is not bound"), r.errors().end());
}

TEST_F(ReportEngine, AGroupRunsOnAcrossPagesAndItsFooterCountsAllItsRows) {
  Report r(Template::parse(R"(<report><dataset alias="A"/><page>
      <pageHeader height="6"><text x="0" y="0" w="190" h="6">ÜST [Count]</text></pageHeader>
      <group key='A."Grup"'>
        <data alias="A" height="10"><text x="0" y="0" w="190" h="10">[A."Ad"]</text></data>
        <groupFooter height="6"><text x="0" y="0" w="190" h="6">GRUP [A."Grup"]: [Count] kişi</text></groupFooter>
      </group>
      <pageFooter height="6"><text x="0" y="0" w="190" h="6">ALT [Count]</text></pageFooter>
    </page></report>)"));
  std::vector<std::vector<std::string>> rows;
  // Rows 1 to 30 fall in group Bir and rows 31 to 40 in İki; 10 mm rows push the end of the first
  // group onto page 2.
  for (int i = 1; i <= 40; ++i) rows.push_back({i <= 30 ? "Bir" : "İki", "Kişi " + std::to_string(i)});
  auto source = MemorySource({"Grup", "Ad"}, std::move(rows));
  r.bind("A", source);
  r.prepare();
  ASSERT_EQ(r.pageCount(), 2u);
  const auto pdf = write(r);
  const auto first = pdfprobe::pageText(pdf, 1);
  const auto second = pdfprobe::pageText(pdf, 2);
  EXPECT_NE(second.find("GRUP Bir: 30 kişi"), std::string::npos) << second;
  EXPECT_NE(second.find("GRUP İki: 10 kişi"), std::string::npos) << second;
  // There is no group footer on page 1: Bir's footer waits for its last row on page 2 and still
  // counts all 30 rows.
  EXPECT_EQ(first.find("GRUP"), std::string::npos) << first;
  // Page headers and footers read the rows printed so far, whatever group is open: 26 rows fit
  // on the first sheet.
  EXPECT_NE(first.find("ÜST 0"), std::string::npos) << first;
  EXPECT_NE(first.find("ALT 26"), std::string::npos) << first;
  // Each header shows the count before the sheet's first row and each footer the count after its
  // last: 0 and 26 on page 1, 26 and 40 on page 2.
  EXPECT_NE(second.find("ÜST 26"), std::string::npos) << second;
  EXPECT_NE(second.find("ALT 40"), std::string::npos) << second;
}

TEST_F(ReportEngine, NamedStylesGiveObjectsTheirLookAndObjectsOverrideThem) {
  Report r(Template::parse(R"(<report size="10">
      <style name="baslik" bold="true" size="14" align="center" color="#C00000" frame="all"/>
      <page>
        <text x="0" y="0" w="190" h="10" style="baslik">Başlık</text>
        <text x="0" y="20" w="190" h="10" style="baslik" size="9" bold="false" frame="none">Alt başlık</text>
        <text x="0" y="40" w="190" h="10">Düz</text>
      </page></report>)"));
  r.prepare();
  std::vector<report::TextItem> texts;
  std::size_t boxes = 0;
  for (const auto& item : r.document().pages.at(0).items) {
    if (const auto* t = std::get_if<report::TextItem>(&item)) texts.push_back(*t);
    // The bool adds as 0 or 1, counting the frame boxes among the page's items.
    boxes += std::holds_alternative<report::BoxItem>(item);
  }
  ASSERT_EQ(texts.size(), 3u);
  // The style's #C00000 as components from 0 to 1: 0xC0 / 255 red, with no green or blue.
  const report::Color red{0xC0 / 255.0, 0, 0};
  EXPECT_TRUE(texts[0].font.bold);
  EXPECT_EQ(texts[0].font.size, 14);
  EXPECT_EQ(texts[0].align, report::HAlign::Center);
  EXPECT_EQ(texts[0].color, red);
  EXPECT_FALSE(texts[1].font.bold);  // the object's own attributes win
  EXPECT_EQ(texts[1].font.size, 9);
  // The alignment and colour still come from the style, because the object does not set them.
  EXPECT_EQ(texts[1].align, report::HAlign::Center);
  EXPECT_EQ(texts[1].color, red);
  EXPECT_FALSE(texts[2].font.bold);
  // Without a style, the report-level size of 10 applies.
  EXPECT_EQ(texts[2].font.size, 10);
  EXPECT_EQ(texts[2].align, report::HAlign::Left);
  EXPECT_EQ(boxes, 1u);  // only the first keeps the style's frame
  const auto pdf = write(r);
  // Bold text in the PDF needs the bold face embedded.
  EXPECT_NE(pdfprobe::fonts(pdf).find("LiberationSans-Bold"), std::string::npos);
  EXPECT_NE(pdfprobe::text(pdf).find("Alt başlık"), std::string::npos);
}

// Styles declared by name from a shared file, beside one of the template's own.
TEST_F(ReportEngine, TemplatesTakeTheStylesTheyNameFromASharedFile) {
  std::ofstream(dir_ / "stiller.xml") << R"(<styles><style name="kalin" bold="true"/>
      <style name="buyuk" size="16"/><style name="gri" fill="#D8D8D8"/></styles>)";
  // dir_ is where the styles file attribute is resolved; stiller.xml was written there just above.
  const auto r = Template::parse(R"(<report><styles file="stiller.xml" use="kalin buyuk"/>
      <style name="yerel" italic="true"/><page>
        <text x="0" y="0" w="90" h="9" style="kalin">a</text>
        <text x="0" y="10" w="90" h="9" style="buyuk" bold="true">b</text>
        <text x="0" y="20" w="90" h="9" style="yerel">c</text></page></report>)",
                                 "Paylasilan", dir_);
  // Parsing alone is enough here: the fonts the styles resolve to can be read from the template's
  // fixed items without preparing anything.
  const auto& texts = r.pages.at(0).fixed;
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_TRUE(texts[0].font.bold);
  // kalin sets only bold, so the size stays at 10.
  EXPECT_EQ(texts[0].font.size, 10);
  EXPECT_EQ(texts[1].font.size, 16);
  EXPECT_TRUE(texts[1].font.bold);
  EXPECT_TRUE(texts[2].font.italic);

  // Only the styles it names: another style of the file is unknown to it.
  const std::pair<const char*, const char*> faults[] = {
      {R"(<report><styles file="stiller.xml" use="kalin"/><page>
          <text x="0" y="0" w="9" h="9" style="gri">a</text></page></report>)",
       "unknown style 'gri'"},
      {R"(<report><styles file="stiller.xml" use="yok"/><page/></report>)", "no style 'yok' in stiller.xml"},
      {R"(<report><styles file="yok.xml" use="kalin"/><page/></report>)", "cannot read"},
      {R"(<report><styles file="stiller.xml" use="kalin"/><style name="kalin"/><page/></report>)",
       "style 'kalin' defined twice"},
  };
  // The faults are: a style from the file that was not imported, an imported name the file lacks,
  // an unreadable file, and a local style clashing with an imported one.
  for (const auto& [xml, fault] : faults) {
    try {
      Template::parse(xml, "Bozuk", dir_);
      ADD_FAILURE() << xml;
    } catch (const report::Error& e) {
      EXPECT_NE(std::string(e.what()).find(fault), std::string::npos) << e.what();
    }
  }
}

TEST_F(ReportEngine, BadGroupsStylesAndDatasetsAreRefusedWithTheirFault) {
  // Each case has one structural fault: a group without a key, a group without data or an inner
  // group, two data bands in one group, a plain band in a group, an unknown style, a style or
  // dataset declared twice, and a dataset without an alias.
  const std::pair<const char*, const char*> cases[] = {
      {"<report><dataset alias='A'/><page><group><data alias='A' height='5'/></group></page></report>",
       "key missing"},
      {"<report><dataset alias='A'/><page><group key='1'><groupHeader height='5'/></group></page></report>",
       "a <data> band or an inner <group> is needed"},
      {"<report><dataset alias='A'/><page><group key='1'><data alias='A' height='5'/>"
       "<data alias='A' height='5'/></group></page></report>",
       "a <group> holds one header"},
      {"<report><dataset alias='A'/><page><group key='1'><band height='5'/><data alias='A' height='5'/>"
       "</group></page></report>",
       "not allowed in a <group>"},
      {"<report><page><text x='0' y='0' w='9' h='9' style='yok'>a</text></page></report>",
       "unknown style 'yok'"},
      {"<report><style name='s'/><style name='s'/><page/></report>", "style 's' defined twice"},
      {"<report><dataset alias='A'/><dataset alias='A'/><page/></report>", "dataset 'A' declared twice"},
      {"<report><dataset source='Rapor'/><page/></report>", "alias missing"},
  };
  for (const auto& [xml, fault] : cases) {
    try {
      Template::parse(xml, "Bozuk");
      ADD_FAILURE() << xml;
    } catch (const report::Error& e) {
      EXPECT_NE(std::string(e.what()).find(fault), std::string::npos) << e.what();
    }
  }
}

}  // namespace

namespace {

// A result with a repeated column name: the template reaches the second as Name_1.
TEST_F(ReportEngine, RepeatedColumnsAreReachedWithTheirNumber) {
  Report r(Template::parse(R"(<report><dataset alias="A"/><page>
      <text x="0" y="0" w="190" h="6">[A."Telefon"]|[A."Telefon_1"]|[A."Telefon_2"]|[A."Ad_1"]|[A."Kod_1"]</text>
      </page></report>)"));
  // The second Telefon becomes Telefon_1, and Kod_1 is a real column name; Telefon_2 and Ad_1 have
  // no column, so each prints empty with an error.
  auto source = MemorySource({"Telefon", "Ad", "Telefon", "Kod_1"}, {{"111", "Ali", "222", "K"}});
  r.bind("A", source);
  r.prepare();
  EXPECT_EQ(std::get<report::TextItem>(r.document().pages.at(0).items.at(0)).text, "111|222|||K");
  ASSERT_EQ(r.errors().size(), 2u);  // no third Telefon, no second Ad
  EXPECT_NE(r.errors()[0].find("Telefon_2"), std::string::npos);
}

TEST_F(ReportEngine, TextsThatDoNotFitTheirBoxesAreRecorded) {
  Report r(Template::parse(R"(<report><dataset alias="A"/><page>
      <text x="0" y="0" w="40" h="4.5">[A."Ad"]</text>
      <text x="0" y="10" w="40" h="4.5" wrap="false">[A."Ad"]</text>
      <text x="0" y="20" w="40" h="9">[A."Kisa"]</text>
      <text x="0" y="30" w="40" h="9">Sabit kısa metin sığar</text>
      <text x="0" y="40" w="6" h="40" rotate="90">Dikey yazı sığar</text>
      <band height="5" grow="true"><text x="0" y="0" w="40" h="5">[A."Ad"]</text></band>
      <data alias="A" height="5"><text x="0" y="0" w="10" h="5" wrap="false">[A."Kisa"] [A."Kisa"] [A."Kisa"] [A."Kisa"]</text></data>
      </page></report>)"));
  auto source =
      MemorySource({"Ad", "Kisa"}, {{"Çok uzun bir ad ve soyadı, kutusuna hiç sığmayan bir metin", "Ali"}});
  r.bind("A", source);
  r.prepare();
  // Positions in messages are sheet coordinates, 10 mm in: the text at 0, 0 is reported at 10.0,
  // 10.0, and the unwrapped one at 0, 10 is reported at 10.0, 20.0.
  ASSERT_EQ(r.errors().size(), 3u) << ::testing::PrintToString(r.errors());  // the growing band takes it
  EXPECT_EQ(r.errors()[0], "Page 1: text does not fit its box at 10.0, 10.0 (40.0 x 4.5 mm)");
  EXPECT_NE(r.errors()[1].find("at 10.0, 20.0"), std::string::npos) << r.errors()[1];
  // A row's text names its row; each cut text is listed once for whoever shows them.
  EXPECT_NE(r.errors()[2].find("(A row 1)"), std::string::npos) << r.errors()[2];
  EXPECT_EQ(r.errors()[2].find("Ali"), std::string::npos) << r.errors()[2];  // no data in the faults
  // Two boxes cut the long name, yet it is listed once; the row text that overflows its 10 mm box
  // is listed whole, without an ellipsis.
  EXPECT_EQ(r.cutTexts(),
            (std::vector<std::string>{"Çok uzun bir ad ve soyadı, kutusuna hi…", "Ali Ali Ali Ali"}));
}

TEST_F(ReportEngine, RoundedFramesLeaveTheirCornersEmpty) {
  Report r(Template::parse(R"(<report><page>
      <box x="10" y="10" w="60" h="30" radius="5" frame-width="0.8"/>
      <text x="100" y="10" w="60" h="30" radius="5" fill="#C0C0C0" frame="all">A</text>
      <box x="10" y="60" w="60" h="30" frame-width="0.8"/>
      </page></report>)"));
  r.prepare();
  const auto pdf = write(r);
  const auto page = pdfprobe::render(pdf, 1, 150);
  // Only the red channel is read, which is enough to tell black lines from white.
  const auto dark = [&](double x, double y) { return page.at(x + 10, y + 10, 150)[0] < 128; };
  // 10.1, 10.1 is 0.1 mm inside the box's corner, where a square frame would draw but a 5 mm
  // radius leaves white.
  EXPECT_FALSE(dark(10.1, 10.1));  // the rounded corner is cut off...
  EXPECT_TRUE(dark(40, 10));       // ...the straight sides are drawn
  EXPECT_TRUE(dark(10, 25));
  // 5 * 0.7071 is 5 * cos 45°, the point halfway round the corner arc, at about 11.46, 11.46 mm.
  EXPECT_TRUE(dark(10 + 5 - 5 * 0.7071, 10 + 5 - 5 * 0.7071));  // on the arc
  EXPECT_TRUE(dark(10.1, 60.1));                                // a square corner is drawn
  const auto grey = [&](double x, double y) { return page.at(x + 10, y + 10, 150)[0]; };
  // Just inside the rounded corner of the text box there is no fill, so the pixel reads near
  // white.
  EXPECT_GT(grey(100.3, 10.3), 250);  // the fill stays inside the rounded outline
  // Inside the rounded text box, the #C0C0C0 fill reads 192 in red, within 3 to allow for
  // rendering.
  EXPECT_NEAR(grey(130, 25), 192, 3);
}

}  // namespace

namespace {

// A calendar row written once: four copies, each 5 mm further right, with its number in its text
// and in its highlight; the copies lie in one band beside the objects written out.
TEST_F(ReportEngine, RepeatCopiesItsObjectsAcrossWithTheirIndex) {
  Report r(Template::parse(R"(<report><page>
      <band height="6">
        <text x="0" y="0" w="10" h="6">Gün</text>
        <repeat count="4" dx="5" index="n">
          <text x="10" y="0" w="5" h="6">{n}:[WeekdayOfDay(Date, {n})]<highlight when="{n} = 2" fill="#D8D8D8"/></text>
        </repeat>
      </band></page></report>)"));
  // Date is fixed so that WeekdayOfDay gives the same results on every run; for this date the test
  // expects n back for each n.
  r.setToday([] {
    return std::chrono::year_month_day{std::chrono::year{2025}, std::chrono::September, std::chrono::day{20}};
  });
  r.prepare();
  EXPECT_TRUE(r.errors().empty()) << ::testing::PrintToString(r.errors());
  std::vector<std::string> texts;
  std::vector<double> xs;
  for (const auto& item : r.document().pages.at(0).items)
    if (const auto* t = std::get_if<report::TextItem>(&item)) {
      texts.push_back(t->text);
      xs.push_back(t->box.x);
    }
  // {n} is replaced in each copy's text and condition, giving the numbers 1 to 4 and the grey
  // highlight on copy 2 only.
  EXPECT_EQ(texts, (std::vector<std::string>{"Gün", "1:1", "2:2", "3:3", "4:4"}));
  ASSERT_EQ(xs.size(), 5u);
  // The loop starts at 2, so only the spacing between copies is checked; Gün at x 0 lies 10 mm
  // left of the first copy.
  for (std::size_t i = 2; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], 5, 1e-9);

  // Refused repeats: a missing count, a count of zero and a count that is not a whole number.
  for (const auto* bad : {"<repeat dx='5'/>", "<repeat count='0'/>", "<repeat count='1.5'/>"}) {
    EXPECT_THROW(
        Template::parse(std::string("<report><page><band height='5'>") + bad + "</band></page></report>"),
        report::Error)
        << bad;
  }
}

}  // namespace
