#include "common/ListFilter.hpp"

#include "session/Roles.hpp"

ListFilter::ListFilter(web::Grid& grid, web::RowCounter& counter, data::Dataset& shared)
    : Suzgec(counter.parent()->add<web::Label>("Suzgec")),
      SuzgeciKaldir(counter.parent()->add<web::Button>("SuzgeciKaldir", "Süzgeci Kaldır")),
      grid_(grid),
      counter_(counter),
      bar_(*counter.parent()),
      barHeight_(bar_.height),
      all_(grid.source),
      rows_(shared.connection()) {
  Suzgec.visible = false;
  Suzgec.style = "align-self:center;font-weight:bold;";
  SuzgeciKaldir.visible = false;
  SuzgeciKaldir.icon = "x-circle";
  SuzgeciKaldir.cssClass = "btn btn-sm btn-light";
  SuzgeciKaldir.onClick = [this] { clear(); };
  SuzgeciKaldir.right = rights::read;  // it only changes what the list shows
  follow_ = shared.subscribe([this](data::Change change) {
    if (change == data::Change::Rows && active()) rows_.refresh();
  });
}

void ListFilter::show(const std::string& caption, std::string_view sql,
                      const std::vector<data::Param>& params) {
  rows_.open(sql, params);
  Suzgec.caption = "Süzgeç: " + caption;
  Suzgec.visible = true;
  SuzgeciKaldir.visible = true;
  bar_.height = 0;
  use(source_);
}

void ListFilter::clear() {
  Suzgec.visible = false;
  SuzgeciKaldir.visible = false;
  bar_.height = barHeight_;
  rows_.close();
  use(*all_);
}

// The grid starts at its first page with no row chosen; the name typed in a header box goes on
// filtering the rows it now shows.
void ListFilter::use(web::RowSource& rows) {
  for (const auto& column : grid_.columns())
    if (column.filterEditor) rows.filterContains(column.field, column.filterEditor->text);
  grid_.source = &rows;
  grid_.page = 0;
  grid_.current = -1;
  counter_.rows = &rows;
}
