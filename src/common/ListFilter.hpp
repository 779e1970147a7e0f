#pragma once
// A list screen shown filtered to the records of one piece of work to do (WorkToDo.hpp): its grid
// shows the rows of a statement of its own, read again whenever the shared list it stands for is
// (a save, a delete, an import), while the bar names the filter and offers to clear it. Cleared,
// the grid shows the shared list again.
#include <string>
#include <vector>

#include "platform/data/Dataset.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/DatasetSource.hpp"
#include "platform/web/Grid.hpp"

class ListFilter {
 public:
  // The caption and the clear button are added to the bar of the counter, which takes a second
  // line for them while a filter is in force.
  ListFilter(web::Grid& grid, web::RowCounter& counter, data::Dataset& shared);
  ListFilter(const ListFilter&) = delete;
  ListFilter& operator=(const ListFilter&) = delete;

  web::Label& Suzgec;          // "Süzgeç: …", shown while a filter is in force
  web::Button& SuzgeciKaldir;  // clears it

  // Shows the rows of `sql` (the list's statement with the filter's condition) and names them.
  void show(const std::string& caption, std::string_view sql, const std::vector<data::Param>& params);
  void clear();
  bool active() const { return Suzgec.visible; }

 private:
  void use(web::RowSource& rows);
  web::Grid& grid_;
  web::RowCounter& counter_;
  web::Control& bar_;
  int barHeight_;
  web::RowSource* all_;  // the grid's own rows: the shared list
  data::Dataset rows_;
  web::DatasetSource source_{rows_};
  data::Subscription follow_;
};
