// A grid and its navigator over a real dataset: the rows as filtered and indexed, a click moving
// the dataset's cursor, and insert, edit, post and a confirmed delete writing the table.
#include <gtest/gtest.h>

#include "host/ServerModule.hpp"
#include "platform/data/Dataset.hpp"
#include "platform/web/DatasetSource.hpp"
#include "support/Driver.hpp"
#include "support/TestDatabase.hpp"

using namespace web;

namespace {
// Members are built in declaration order: Tbl needs connection and source needs Tbl, so they must
// keep this order.
struct Screen {
  data::Connection connection{TestDatabase::shared().params()};
  data::Dataset Tbl{connection};
  DatasetSource source{Tbl};
};
}  // namespace

TEST(DatasetGrid, ShowsFilteredIndexedRowsAndEditsThroughTheNavigator) {
  setTexts(HostTexts());
  auto& db = TestDatabase::shared();
  // The rows get ids 1 to 4 in the order Çiğdem, Ali, Berk, Ayşe.
  db.run(
      "DROP TABLE IF EXISTS WebGridDeneme; CREATE TABLE WebGridDeneme (id INT AUTO_INCREMENT PRIMARY KEY, "
      "Adi VARCHAR(50)); INSERT INTO WebGridDeneme (Adi) VALUES ('Çiğdem'),('Ali'),('Berk'),('Ayşe')");
  Screen screen;
  screen.Tbl.setSql("SELECT id, Adi FROM WebGridDeneme ORDER BY id");
  screen.Tbl.open();
  Driver d([&](Session& s) {
    auto page = std::make_unique<Frame>(s, "F");
    auto& g = page->add<Grid>("Grid", &screen.source);
    // The id column is hidden, and readOnly false lets the grid render an editable row.
    g.column("id", "id", 40).hidden();
    g.column("Adi", "ADI", 120);
    g.readOnly = false;
    page->add<Navigator>("Nav", g);
    s.setPage(std::move(page));
  });

  // The filter keeps Ali and Ayşe; the descending index on Adi puts Ayşe before Ali, and Berk is
  // not shown.
  screen.Tbl.setFilter("Adi LIKE 'A%'");
  screen.Tbl.setFiltered(true);
  screen.Tbl.addIndex("Adi_desc", "Adi", true);
  screen.Tbl.setIndexName("Adi_desc");
  auto html = d.html();
  EXPECT_LT(html.find("Ayşe"), html.find("Ali"));
  EXPECT_EQ(html.find("Berk"), std::string::npos);

  // In the shown order (Ayşe, Ali), row 1 is Ali.
  d.fire("Grid", "click", "1");
  EXPECT_EQ(screen.Tbl.fieldByName("Adi").asString(), "Ali") << "a click moves the cursor";

  // Clearing the filter and index makes row numbers follow id order again, so row 0 below is
  // Çiğdem.
  screen.Tbl.setFiltered(false);
  screen.Tbl.setIndexName("");
  d.fire("Nav", "click", std::to_string(static_cast<int>(NavButton::Insert)));
  auto& grid = d.control<Grid>("Grid");
  EXPECT_NE(d.html().find("name=\"" + grid.id() + ":Adi\""), std::string::npos) << "the new row is editable";
  // An event with no control or event name carries only the typed value of the new row's cell,
  // keyed "<grid id>:Adi".
  d.session().handle(Event{"", "", "", {{grid.id() + ":Adi", "Zeynep"}}, {}});
  d.fire("Nav", "click", std::to_string(static_cast<int>(NavButton::Post)));
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM WebGridDeneme WHERE Adi='Zeynep'"), "1");

  d.fire("Grid", "click", "0");
  d.fire("Nav", "click", std::to_string(static_cast<int>(NavButton::Delete)));
  ASSERT_TRUE(d.dialog());
  // Answering no keeps all five rows: the four inserted and Zeynep.
  d.answer(false);
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM WebGridDeneme"), "5");
  d.fire("Nav", "click", std::to_string(static_cast<int>(NavButton::Delete)));
  d.answer(true);
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM WebGridDeneme WHERE Adi='Çiğdem'"), "0");
  // Not reached if the ASSERT on the dialog fails.
  db.run("DROP TABLE WebGridDeneme");
}
