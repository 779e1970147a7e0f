// The date-time picker and the check list box, driven through the request cycle.
#include <gtest/gtest.h>

#include "platform/web/Controls.hpp"
#include "platform/web/FieldBindings.hpp"
#include "platform/web/Texts.hpp"
#include "platform/web/View.hpp"
#include "support/Driver.hpp"

namespace {

// A page with a picker limited to 08:00–20:00 in 30-minute steps that counts its change events in
// degisim, and a list of four entries whose last holds markup characters.
struct Sayfa : web::Frame {
  explicit Sayfa(web::Session& s) : Frame(s, "Sayfa") {
    Zaman = &add<web::DateTimePicker>("Zaman").label("Zaman");
    Zaman->firstTime = "08:00";
    Zaman->lastTime = "20:00";
    Zaman->minuteStep = 30;
    Zaman->onChange = [this] { ++degisim; };
    Liste = &add<web::CheckListBox>("Liste").label("Kişiler");
    for (const char* k : {"a", "b", "c", "<d>"}) Liste->append(k);
  }
  web::DateTimePicker* Zaman;
  web::CheckListBox* Liste;
  int degisim = 0;
};

// The cast holds only because the factory below installs a Sayfa as the session's page.
Sayfa& ac(Driver& d) { return *static_cast<Sayfa*>(d.session().page()); }
web::SessionFactory fabrika() {
  return [](web::Session& s) { s.setPage(std::make_unique<Sayfa>(s)); };
}

TEST(DateTimePicker, TakesADayAndATimeInEitherFormAndRefusesTheRestUnchanged) {
  Driver d(fabrika());
  auto& p = ac(d);
  EXPECT_TRUE(p.Zaman->empty());  // until set
  ASSERT_TRUE(p.Zaman->setText("01.06.2026 00:00"));
  EXPECT_FALSE(p.Zaman->empty());
  // Accepted: slashes or dots, spaces around, two-digit hour and minute, stored with dots; 23:59
  // passes although outside the range and steps, which bound only offersTime. Refused: a day the
  // month lacks, hour 24, minute 60, no time, a one-digit hour, empty text and trailing text.
  const struct {
    const char* gonderilen;
    const char* sonuc;  // nullptr: refused
  } durumlar[] = {
      {"02/06/2026 09:30", "02.06.2026 09:30"},
      {" 03.06.2026 20:00 ", "03.06.2026 20:00"},
      {"29/02/2028 23:59", "29.02.2028 23:59"},
      {"31/02/2026 10:00", nullptr},
      {"03/06/2026 24:00", nullptr},
      {"03/06/2026 10:60", nullptr},
      {"03/06/2026", nullptr},
      {"03/06/2026 9:30", nullptr},
      {"", nullptr},
      {"03/06/2026 10:00\"; DROP", nullptr},
  };
  for (const auto& c : durumlar) {
    const auto once = p.Zaman->text();
    const auto degisim = p.degisim;
    const auto html = d.html();
    d.fire("", "", {}, {{"Zaman", c.gonderilen}});
    if (c.sonuc) {
      EXPECT_EQ(p.Zaman->text(), c.sonuc) << c.gonderilen;
      EXPECT_EQ(p.degisim, degisim + 1) << c.gonderilen;
    } else {
      EXPECT_EQ(p.Zaman->text(), once) << c.gonderilen;
      EXPECT_EQ(p.degisim, degisim) << c.gonderilen;
      EXPECT_NE(d.html(), html) << c.gonderilen;  // sent again, to show the value held
    }
    // A refusal stands under the field, tied to it; an accepted value takes it away.
    const auto shown = d.html();
    // Each of the three marks must appear exactly when the posted value was refused.
    for (const auto& tied :
         {std::string("aria-invalid=\"true\""), "aria-describedby=\"" + p.Zaman->id() + "-refusal\"",
          ">" + web::texts().dateTimeRefused + "</div>"})
      EXPECT_EQ(shown.find(tied) != std::string::npos, c.sonuc == nullptr) << c.gonderilen << ": " << tied;
  }
  // Set by code: no change event; shown as dd/mm/yyyy HH:mm with the browser's time settings.
  EXPECT_FALSE(p.Zaman->setText("bad"));
  // value() writes with slashes, the form put in the page, while text() uses dots.
  EXPECT_TRUE(p.Zaman->setText("04/07/2026 08:30"));
  EXPECT_EQ(p.Zaman->text(), "04.07.2026 08:30");
  EXPECT_EQ(p.Zaman->value(), "04/07/2026 08:30");
  const auto html = d.html();
  for (const char* parca : {"value=\"04/07/2026 08:30\"", "data-datetime", "data-step=\"30\"", "data-change"})
    EXPECT_NE(html.find(parca), std::string::npos) << parca;
  // The times meant: within the range, on a step from its first time.
  for (auto [metin, sunulan] : {std::pair{"04.07.2026 08:00", true},
                                {"04.07.2026 19:30", true},
                                {"04.07.2026 20:00", true},
                                {"04.07.2026 07:30", false},
                                {"04.07.2026 07:15", false},
                                {"04.07.2026 09:15", false},
                                {"04.07.2026 20:30", false},
                                {"04.07.2026 00:00", false}}) {
    // offersTime holds when the time lies between firstTime and lastTime inclusive and its
    // distance from firstTime is a multiple of minuteStep: 19:30 is 690 minutes after 08:00, 23
    // steps, while 09:15 is 75 minutes and 07:30 lies before the range.
    p.Zaman->setText(metin);
    EXPECT_EQ(p.Zaman->offersTime(), sunulan) << metin;
  }
}

TEST(CheckListBox, EntriesMoveWithTheirTicksAndSeveralTicksArePostedBack) {
  Driver d(fabrika());
  auto& l = *ac(d).Liste;
  // Posted keys are the list name, a colon and a position; "1" ticks and "0" clears.
  d.fire("", "", {}, {{"Liste:0", "1"}, {"Liste:1", "0"}, {"Liste:2", "1"}, {"Liste:3", "0"}});
  EXPECT_TRUE(l.checked(0));
  EXPECT_FALSE(l.checked(1));
  EXPECT_TRUE(l.checked(2));
  // Posted values that name no entry change nothing.
  d.fire("", "", {}, {{"Liste:9", "1"}, {"Liste:-1", "1"}, {"Liste:x", "1"}});
  EXPECT_EQ(l.count(), 4u);

  // Ticks move with their entries: after insert(1) and remove(0), c goes from position 2 to 3 and
  // back to 2, keeping its tick, and insert past the end appends.
  l.insert(1, "yeni");
  l.remove(0);
  l.insert(99, "son");
  std::vector<std::pair<std::string, bool>> girdiler;
  for (size_t i = 0; i < l.count(); ++i) girdiler.emplace_back(l.item(i), l.checked(i));
  EXPECT_EQ(girdiler, (std::vector<std::pair<std::string, bool>>{
                          {"yeni", false}, {"b", false}, {"c", true}, {"<d>", false}, {"son", false}}));

  // Each entry is a labelled box named by its position; texts are escaped.
  const auto html = d.html();
  const auto kimlik = l.id();
  // c, now at position 2, is written with checked; the entry with angle brackets appears escaped.
  EXPECT_NE(html.find("name=\"" + kimlik + ":2\" checked"), std::string::npos);
  EXPECT_NE(html.find("&lt;d&gt;</label>"), std::string::npos);
  EXPECT_NE(html.find("role=\"group\""), std::string::npos);
  d.fire("", "", {}, {{"Liste:2", "0"}, {"Liste:4", "1"}});
  EXPECT_FALSE(l.checked(2));
  EXPECT_TRUE(l.checked(4));
  // A disabled list ignores posted ticks, so position 0 stays clear.
  l.enabled = false;
  d.fire("", "", {}, {{"Liste:0", "1"}});
  EXPECT_FALSE(l.checked(0));
  l.clear();
  EXPECT_EQ(l.count(), 0u);
}

}  // namespace
