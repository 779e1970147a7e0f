// The toolkit through the headless driver: the request cycle (values, change events, handlers),
// dialogs, modal forms, grid, tabs, tree menu, date picker and rendering.
#include <gtest/gtest.h>

#include "host/ServerModule.hpp"
#include "platform/web/FieldBindings.hpp"
#include "platform/web/Html.hpp"
#include "support/Driver.hpp"
#include "support/TestScreens.hpp"

using namespace web;

namespace {
// Tests of the web toolkit that replay browser events through a headless Driver built from
// TFrmToolkitTest::Fill, plus tests that build single controls, a Session or a Frame by hand. In
// the fixture tests, Driver calls post input values, fire events and answer dialogs, and the tests
// then read control state or search the rendered HTML. The ToolkitControls tests instead call
// fire, acceptValue, click and render on the controls directly. Host texts are set in the fixture
// constructor and again by the navigator test, so captions, dialog buttons and navigator hints
// carry the host wording.
struct Toolkit : ::testing::Test {
  // The constructor body runs after member d has been built, so setTexts takes effect once the
  // driver exists and before any test step.
  Toolkit() { setTexts(HostTexts()); }
  Driver d{TFrmToolkitTest::Fill};
};
}  // namespace

TEST_F(Toolkit, ClickChangesLabelAndRendersEscaped) {
  // The click handler writes its fixed text into Sonuc, which the next line reads back.
  d.click("Degistir");
  EXPECT_EQ(d.text("Sonuc"), "Tıklandı");
  // The caption is assigned straight from code, bypassing the request cycle; the checks below show
  // that rendering escapes a label's caption, so raw markup never reaches the page.
  d.control<Label>("Sonuc").caption = "<script>alert(1)</script>";
  auto html = d.html();
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
}

TEST_F(Toolkit, FocusAskedByCodeIsRenderedOnce) {
  // focus() only records a request; the following render turns it into a single autofocus
  // attribute and then drops it.
  d.control<Edit>("AdSoyad").focus();
  const auto first = d.html();
  const auto at = first.find("autofocus");
  ASSERT_NE(at, std::string::npos);
  // The attribute sits in the AdSoyad input's tag, and only there.
  const auto tag = first.rfind('<', at);
  // rfind('<', at) finds the start of the tag holding the attribute, so the slice up to at must
  // carry AdSoyad's data-name.
  EXPECT_NE(first.substr(tag, at - tag).find("data-name=\"AdSoyad\""), std::string::npos);
  // Searching again after at proves that no other element also received autofocus.
  EXPECT_EQ(first.find("autofocus", at + 1), std::string::npos);
  EXPECT_EQ(d.html().find("autofocus"), std::string::npos) << "a later render leaves the focus alone";
}

TEST_F(Toolkit, ValueFromBrowserFiresChangeButValueSetByCodeDoesNot) {
  auto& ad = d.control<Edit>("AdSoyad");
  // Assigning from code skips change detection, so no handler runs and Sonuc keeps its starting
  // caption.
  ad.text = "Kod";  // by code: no event
  EXPECT_EQ(d.text("Sonuc"), "Başlangıç");
  // A posted value equal to the one already held counts as no change, so only the click handler
  // below acts on Sonuc.
  d.set("AdSoyad", "Kod");  // same value posted back: no change
  d.fire("Degistir", "click");
  EXPECT_EQ(d.text("Sonuc"), "Tıklandı");
  d.set("AdSoyad", "Ayşe");
  // This time the posted value differs from the held one, and the change handler's text, holding
  // the new name, ends up in Sonuc.
  d.fire("Sonuc", "change");
  EXPECT_EQ(d.text("Sonuc"), "Değişti: Ayşe");
  // Values arrive before the handler of the event runs.
  d.set("AdSoyad", "Ali");
  d.click("Degistir");
  // Values posted with an event are applied before the handler of that event runs.
  EXPECT_EQ(ad.text, "Ali");
  EXPECT_EQ(d.text("Sonuc"), "Tıklandı");
}

TEST_F(Toolkit, EditKeepsMaxLengthInCharactersAndKeyUpSeesTheText) {
  // Twelve Turkish letters, each two bytes in UTF-8; after the request only the first ten remain,
  // so the limit of 10 counts characters (10 letters, 20 bytes), not bytes.
  d.set("AdSoyad", "ÇĞİÖŞÜçğıöşü");
  d.click("Degistir");
  EXPECT_EQ(d.text("AdSoyad"), "ÇĞİÖŞÜçğıö");
  // type() posts the text and fires keyup, and the handler sees the apostrophe unchanged.
  d.type("Ara", "O'Neil");
  EXPECT_EQ(d.text("Sonuc"), "Aranan: O'Neil");
  auto html = d.html();
  EXPECT_NE(html.find("maxlength=\"10\""), std::string::npos);
  EXPECT_NE(html.find("data-digits"), std::string::npos);
  EXPECT_NE(html.find("placeholder=\"Ara...\""), std::string::npos);
  // The caption label's for attribute names the edit's id with an -in suffix, tying the caption to
  // the inner input element.
  EXPECT_NE(
      html.find("<label class=\"form-label\" for=\"" + d.control<Edit>("OkulNo").id() + "-in\">Okul No"),
      std::string::npos);
}

TEST_F(Toolkit, ConfirmRunsOnlyOnYesAndPromptHandsOverTheText) {
  d.click("Sor");
  // Sor opens a confirm dialog; the page handler's next step waits for the answer.
  ASSERT_TRUE(d.dialog());
  EXPECT_EQ(d.dialogText(), "Emin misiniz?");
  d.click("Degistir");  // the dialog covers the page
  EXPECT_EQ(d.text("Sonuc"), "Başlangıç");
  // Answering No runs the handler's No branch and closes the dialog.
  d.answer(false);
  EXPECT_EQ(d.text("Sonuc"), "Hayır dendi");
  d.click("Sor");
  d.answer(true);
  EXPECT_EQ(d.text("Sonuc"), "Evet dendi");
  // After any answer no dialog remains open.
  EXPECT_FALSE(d.dialog());

  d.click("Iste");
  // A Prompt carries a prefilled input, which the render shows in its value attribute.
  ASSERT_EQ(d.dialog()->kind, Dialog::Prompt);
  EXPECT_NE(d.html().find("value=\"01.02.2024\""), std::string::npos);
  // Text given with a No answer is discarded and no handler changes Sonuc.
  d.answer(false, "x");
  EXPECT_EQ(d.text("Sonuc"), "Evet dendi") << "No leaves everything as it was";
  d.click("Iste");
  // Quotes and non-ASCII letters in the answer reach the handler exactly as typed.
  d.answer(true, "15.03.2024 \"tırnak\"");
  EXPECT_EQ(d.text("Sonuc"), "Girilen: 15.03.2024 \"tırnak\"");
}

TEST_F(Toolkit, ModalFormIsCreatedAfreshShownAndFreedWhenClosed) {
  // FormAc opens a modal form; forms() lists the captions of the forms open above the page.
  d.click("FormAc");
  ASSERT_EQ(d.forms(), std::vector<std::string>{"Deneme Formu"});
  // The modal is rendered with a dialog role and aria-modal so assistive tools treat the page
  // below as inert.
  EXPECT_NE(d.html().find("role=\"dialog\" aria-modal=\"true\""), std::string::npos);
  // Names resolve in the form first; the page below does not take events meanwhile.
  d.set("FormAd", "Mehmet");
  // FormAd is found in the form, not on the page, and Kaydet closes the form within the same
  // event.
  d.click("Kaydet");
  EXPECT_TRUE(d.forms().empty());
  EXPECT_EQ(d.text("Sonuc"), "Formdan: Mehmet");
  d.click("FormAc");
  // An empty FormAd on reopening shows the form is built anew each time, not reused.
  EXPECT_EQ(d.text("FormAd"), "") << "a new form, not the old one";
  // Closing the form directly, outside the driver's event cycle, leaves it listed until the
  // session handles its next event.
  d.session().forms().back()->fire("close", "");
  d.click("Sonuc");  // next event frees it
  EXPECT_TRUE(d.forms().empty());
}

TEST_F(Toolkit, HandlerExceptionBecomesAnErrorMessageAndSessionGoesOn) {
  // The Hata handler throws; the session catches the exception and turns its text into an error
  // dialog.
  d.click("Hata");
  ASSERT_TRUE(d.dialog());
  EXPECT_TRUE(d.dialog()->error);
  EXPECT_EQ(d.dialogText(), "Beklenmeyen <hata> & durum");
  // Once the error is dismissed the page takes events again as before.
  d.answer(true);
  d.click("Degistir");
  EXPECT_EQ(d.text("Sonuc"), "Tıklandı");
}

TEST_F(Toolkit, GridPagesSortsTicksAndActsOnRows) {
  auto& g = d.control<Grid>("Liste");
  // Deleting one row later leaves 249, so the source holds 250 rows; at 100 per page that gives 3
  // pages.
  EXPECT_EQ(g.pageCount(), 3);
  auto html = d.html();
  // Page 0 ends with Kişi 1100 and does not show Kişi 1101, so exactly one page of rows is
  // rendered.
  EXPECT_NE(html.find("Kişi 1100"), std::string::npos);
  EXPECT_EQ(html.find("Kişi 1101"), std::string::npos);
  EXPECT_NE(html.find("role=\"grid\""), std::string::npos);
  EXPECT_EQ(html.find(">id</th>"), std::string::npos) << "hidden column";
  d.fire("Liste", "page", "2");
  EXPECT_NE(d.html().find("Kişi 1250"), std::string::npos);
  // A page number past the last leaves page at 2.
  d.fire("Liste", "page", "9");
  EXPECT_EQ(g.page, 2);

  // The first sort on a column is ascending and a second sort on the same column reverses it, so
  // column 2 of row 0 goes from 0 to 100.
  d.fire("Liste", "sort", "Sayi");
  EXPECT_EQ(g.row(0).text(2), "0");
  d.fire("Liste", "sort", "Sayi");
  EXPECT_EQ(g.row(0).text(2), "100");
  EXPECT_NE(d.html().find("aria-sort=\"descending\""), std::string::npos);

  // Ticks follow the rows by key through a sort.
  auto key0 = g.row(0).text(0), key5 = g.row(5).text(0);
  // The tick argument is displayed row index, colon, state.
  d.fire("Liste", "tick", "0:1");
  d.fire("Liste", "tick", "5:1");
  // Sorting by Adi moves the ticked rows, yet tickedRows below still yields the same two keys.
  d.fire("Liste", "sort", "Adi");
  d.click("Secilenler");
  EXPECT_EQ(d.text("Sonuc"), "Seçili: 2");
  std::set<std::string> keys;
  for (auto& r : g.tickedRows()) keys.insert(r.text(0));
  EXPECT_EQ(keys, (std::set<std::string>{key0, key5}));
  d.fire("Liste", "page", "0");
  // all:1 on page 0 leaves the ticked count at 100, checked by Secilenler below.
  d.fire("Liste", "tick", "all:1");
  d.click("Secilenler");
  EXPECT_EQ(d.text("Sonuc"), "Seçili: 100");

  // gridAction(grid, action, row) runs action 0 on row 3, whose handler names that row's column 1
  // text.
  d.gridAction("Liste", 0, 3);
  EXPECT_EQ(d.text("Sonuc"), "Düzenle: " + g.row(3).text(1));
  // A dblclick event carries the row index as its argument.
  d.fire("Liste", "dblclick", "4");
  EXPECT_EQ(d.text("Sonuc"), "Çift tık: " + g.row(4).text(1));
  // The key is read before deleting, since row 1 holds another record afterwards.
  auto id = g.row(1).text(0);
  // Action 1 asks first, naming the row in the question.
  d.gridAction("Liste", 1, 1);
  EXPECT_EQ(d.dialogText(), g.row(1).text(1) + " silinsin mi?");
  d.answer(true);
  EXPECT_EQ(d.text("Sonuc"), "Silindi: " + id);
  // 250 rows less the deleted one gives 249.
  EXPECT_EQ(d.control<Grid>("Liste").source->rowCount(), 249);
  d.gridAction("Liste", 0, 9999);  // a row gone meanwhile: nothing
  EXPECT_EQ(d.text("Sonuc"), "Silindi: " + id);
}

TEST_F(Toolkit, TabsSelectAndCloseAndOnlyTheActiveTabIsSearched) {
  // Only the active tab's controls are searched by name, so AnaYazi is found and IkinciYazi is
  // not.
  EXPECT_EQ(d.tabs("Sekmeler"), (std::vector<std::string>{"Ana Sayfa", "İkinci"}));
  EXPECT_TRUE(d.has("AnaYazi"));
  EXPECT_FALSE(d.has("IkinciYazi"));
  auto& pc = d.control<PageControl>("Sekmeler");
  auto second = pc.tabs()[1]->id(), first = pc.tabs()[0]->id();
  // select takes the tab's element id, not its caption.
  d.fire("Sekmeler", "select", second);
  EXPECT_EQ(d.activeTab("Sekmeler"), "İkinci");
  EXPECT_TRUE(d.has("IkinciYazi"));
  d.fire("Sekmeler", "close", first);  // not closable
  EXPECT_EQ(d.tabs("Sekmeler").size(), 2u);
  // Closing the active second tab makes the remaining first tab active.
  d.fire("Sekmeler", "close", second);
  EXPECT_EQ(d.tabs("Sekmeler"), std::vector<std::string>{"Ana Sayfa"});
  EXPECT_EQ(d.activeTab("Sekmeler"), "Ana Sayfa");
  EXPECT_NE(d.html().find("role=\"tablist\""), std::string::npos);
}

TEST(ToolkitControls, TreeMenuGroupsOnlyExpandAndLeavesSelect) {
  Session s("t", "a", std::filesystem::temp_directory_path() / "tuvek-tree-test");
  TreeMenu menu("UniTreeMenu1");
  int opened = 0;
  // Builds a TreeNode with an optional click handler that defaults to empty.
  auto node = [](std::string name, std::string caption, Handler click = {}) {
    TreeNode n;
    n.name = std::move(name);
    n.caption = std::move(caption);
    n.onClick = std::move(click);
    return n;
  };
  // A node with no handler; passing &group as parent makes it a group of the next node.
  auto& group = menu.addNode(node("MenuBilgi", "Bilgi Girişi"));
  menu.addNode(node("MenuOgretmenler", "Öğretmenler", [&] { ++opened; }), &group);
  menu.addNode(node("MenuCikis", "Çıkış", [&] { opened += 10; }));
  // Clicking a group only expands it: no handler runs and selected stays empty.
  menu.click("MenuBilgi");
  EXPECT_TRUE(menu.node("MenuBilgi")->expanded);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(menu.selected, "");
  // fire resolves the node by element id; a leaf runs its handler and becomes selected.
  menu.fire("click", menu.node("MenuOgretmenler")->id);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(menu.selected, "MenuOgretmenler");
  std::string html;
  menu.render(html);
  EXPECT_NE(html.find("role=\"tree\""), std::string::npos);
  EXPECT_NE(html.find("role=\"treeitem\""), std::string::npos);
  EXPECT_NE(html.find("aria-expanded=\"true\""), std::string::npos);
}

// What reaches a date picker, typed in the browser or set by code, is a real day written
// dd/mm/yyyy or dd.mm.yyyy, or it is the zero date: shown empty, read "30.12.1899", and failing a
// required check.
TEST(ToolkitControls, DatePickerTakesRealDaysOrTheZeroDate) {
  // One input string and the dot-separated text the picker must report for it.
  struct Case {
    const char* given;
    const char* text;  // what the server reads
  };
  // Real days with either separator, spaces trimmed; then impossible days, wrong layouts, a word
  // and the empty string, all read as the zero date; and the zero date itself written both ways.
  const Case cases[] = {
      {"05/06/2009", "05.06.2009"}, {"05.06.2009", "05.06.2009"},  {" 29/02/2008 ", "29.02.2008"},
      {"31/12/2199", "31.12.2199"}, {"31/02/2009", "30.12.1899"},  {"29/02/2009", "30.12.1899"},
      {"32/13/2009", "30.12.1899"}, {"00/06/2009", "30.12.1899"},  {"05062009", "30.12.1899"},
      {"2009-06-05", "30.12.1899"}, {"5/6/2009", "30.12.1899"},    {"05/06/09", "30.12.1899"},
      {"05-06-2009", "30.12.1899"}, {"05/06/2009x", "30.12.1899"}, {"bugün", "30.12.1899"},
      {"", "30.12.1899"},           {"30/12/1899", "30.12.1899"},  {"30.12.1899", "30.12.1899"},
  };
  for (const auto& c : cases) {
    // Each picker starts on a real day, so a refused input visibly replaces it with the zero date
    // instead of leaving the old value.
    DatePicker typed("Tarih");
    typed.setText("01.01.2020");
    typed.acceptValue(c.given);
    EXPECT_EQ(typed.text(), c.text) << "typed " << c.given;
    EXPECT_EQ(typed.empty(), std::string(c.text) == "30.12.1899") << c.given;
    std::string html;
    typed.render(html);
    // An empty picker renders value=""; a real day renders value() in its slash form.
    const std::string shown = typed.empty() ? "value=\"\"" : "value=\"" + typed.value() + "\"";
    EXPECT_NE(html.find(shown), std::string::npos) << html;

    DatePicker set("Tarih");
    set.setText(c.given);
    // Code writes the dot layout, so slash-separated inputs are not set by code here.
    if (std::string_view(c.given).find('/') == std::string_view::npos) {  // code writes dd.mm.yyyy
      EXPECT_EQ(set.text(), c.text) << "set " << c.given;
    }

    DatePicker required("Tarih");
    // Marked required, the picker fails the binding check when empty and its color switches
    // between error and required accordingly.
    required.required();
    required.acceptValue(c.given);
    FieldBindings form;
    // date() binds the picker under a name so check() applies the required rule.
    form.date(required, "Tarih");
    EXPECT_EQ(form.check(), !required.empty()) << c.given;
    EXPECT_EQ(required.color, required.empty() ? inputColors().error : inputColors().required) << c.given;
  }
}

TEST(ToolkitControls, DatePickerTextsAndComboChoices) {
  DatePicker dt("DTarihi");
  // A new picker reads the zero date text.
  EXPECT_EQ(dt.text(), "30.12.1899");
  EXPECT_TRUE(dt.acceptValue("05/03/2010"));
  EXPECT_EQ(dt.text(), "05.03.2010");
  // text() uses dots while value() keeps the slash form the browser sends.
  EXPECT_EQ(dt.value(), "05/03/2010");
  // acceptValue returns whether the value changed, so posting the same day again gives false.
  EXPECT_FALSE(dt.acceptValue("05/03/2010"));
  // An empty post is a change back to the zero date.
  EXPECT_TRUE(dt.acceptValue(""));
  EXPECT_EQ(dt.text(), "30.12.1899");
  dt.setText("30.12.1899");
  EXPECT_TRUE(dt.empty());

  ComboBox fixed("Cinsiyet");
  fixed.items = {"Erkek", "Kadın"};
  // Without allowTyping, text outside items is refused and acceptValue returns false.
  EXPECT_FALSE(fixed.acceptValue("Başka")) << "typing not allowed";
  EXPECT_TRUE(fixed.acceptValue("Kadın"));
  // itemIndex follows the accepted item's position in items.
  EXPECT_EQ(fixed.itemIndex(), 1);
  ComboBox free("Meslek");
  free.allowTyping = true;
  EXPECT_TRUE(free.acceptValue("Elektrikçi"));

  TableSource rows({"Alan_id", "AlanAdi"}, {{"1", "Bilişim"}, {"2", "Metal <İşleri>"}});
  // The lookup keys on Alan_id and shows AlanAdi, so accepting key 2 displays the second row's
  // name.
  LookupCombo lookup("Alani", &rows, "Alan_id", "AlanAdi");
  lookup.emptyText = "Seçiniz";
  lookup.triggers = {{"plus", "Yeni Ekle"}};
  int trig = -1;
  lookup.onTrigger = [&](int i) { trig = i; };
  EXPECT_TRUE(lookup.acceptValue("2"));
  EXPECT_EQ(lookup.displayText(), "Metal <İşleri>");
  // A trigger event's argument is the index into triggers, passed on to onTrigger.
  lookup.fire("trigger", "0");
  EXPECT_EQ(trig, 0);
  std::string html;
  lookup.render(html);
  // The display text is escaped in the rendered markup.
  EXPECT_NE(html.find("Metal &lt;İşleri&gt;"), std::string::npos);
  EXPECT_NE(html.find("title=\"Yeni Ekle\""), std::string::npos);
}

TEST(ToolkitControls, NavigatorAsksBeforeDeleteAndHookCanReplaceAnAction) {
  setTexts(HostTexts());
  struct Rows : TableSource {
    using TableSource::TableSource;
    // Overriding editable, remove and insert lets the navigator act on the rows; inserts counts
    // insert calls.
    bool editable() const override { return true; }
    void remove(int row) override { rows.erase(rows.begin() + row); }
    void insert() override { ++inserts; }
    int inserts = 0;
  };
  Session s("n", "a", std::filesystem::temp_directory_path() / "tuvek-nav-test");
  auto page = std::make_unique<Frame>(s, "F");
  Rows rows({"id"}, {{"1"}, {"2"}});
  auto& grid = page->add<Grid>("Grid", &rows);
  grid.column("id", "id", 40);
  auto& nav = page->add<Navigator>("Nav", grid);
  bool replaced = false;
  // Returning true takes over Insert; false lets every other button proceed normally.
  nav.onBeforeAction = [&](NavButton b) { return b == NavButton::Insert ? (replaced = true) : false; };
  s.setPage(std::move(page));
  grid.current = 0;
  // Delete on current row 0 only opens a confirm dialog; rows stay at 2 until it is answered.
  nav.click(NavButton::Delete);
  ASSERT_TRUE(s.dialog());
  EXPECT_EQ(rows.rowCount(), 2);
  // Yes removes the current row, leaving 1.
  s.answer(true);
  EXPECT_EQ(rows.rowCount(), 1);
  // The hook replaced Insert, so Rows::insert never ran.
  nav.click(NavButton::Insert);
  EXPECT_TRUE(replaced);
  EXPECT_EQ(rows.inserts, 0);
  std::string html;
  nav.render(html);
  // The six buttons render their host-text hints as title attributes.
  for (auto hint : {"Kayıt Ekle", "Kayıt Sil", "Kayıt Düzenle", "Kaydet", "İptal", "Yenile"})
    EXPECT_NE(html.find(std::string("title=\"") + hint + "\""), std::string::npos) << hint;
}
