#pragma once
// Data grid over a RowSource: pages of N rows as the source orders and filters them, titled and
// sized columns, an action column of icon buttons, header sort, a tick column, double click, an
// overflow tooltip, and editing driven by a Navigator.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/web/Control.hpp"
#include "platform/web/RowSource.hpp"

namespace data {
class Dataset;
}

namespace web {

class Edit;
class Grid;

// The texts of one row, taken when the user acted on it.
class GridRow {
 public:
  GridRow() = default;
  explicit GridRow(std::vector<std::string> texts, int index = -1)
      : texts_(std::move(texts)), index_(index) {}
  // By grid column number, counted from 0 as the columns were declared.
  const std::string& text(size_t column) const;
  long long integer(size_t column) const;
  int index() const { return index_; }  // row number in the source
  bool empty() const { return texts_.empty(); }

 private:
  std::vector<std::string> texts_;
  int index_ = -1;
};

struct GridColumn {
  std::string field, title;
  int width = 0;
  bool visible = true;
  bool sortable = false;
  bool centred = false;
  Edit* filterEditor = nullptr;  // shown in the header, e.g. the name filter box
  GridColumn& hidden() {
    visible = false;
    return *this;
  }
  GridColumn& sort() {
    sortable = true;
    return *this;
  }
  GridColumn& centre() {
    centred = true;
    return *this;
  }
  // A contains-filter box in this header: typing filters the source by this column; the box
  // starts with the filter the source already has.
  GridColumn& filter(Edit& e);
  // Cell editors of an editable grid. A drop-down over `list` that shows `listField` and stores
  // `keyField` (the cell shows the list's text for the key too); a date picker that shows
  // dd/mm/yyyy and stores dd.mm.yyyy (anything but a real day stores "").
  GridColumn& lookup(const RowSource& list, std::string keyField, std::string listField);
  GridColumn& date() {
    dateEditor = true;
    return *this;
  }
  // The longest text the cell's editor takes, in characters, and the name a refusal gives it.
  GridColumn& length(std::size_t chars, std::string label) {
    maxChars = chars;
    fieldLabel = std::move(label);
    return *this;
  }
  std::size_t maxChars = 0;  // 0: no limit
  std::string fieldLabel;
  const RowSource* lookupList = nullptr;
  std::string lookupKey, lookupField;
  bool dateEditor = false;
  std::string shown(const std::string& stored) const;  // the cell's text for a stored value

 private:
  friend class Grid;
  Grid* grid_ = nullptr;
};

struct GridAction {
  std::string hint, icon;  // icon: Bootstrap icon name
  std::string right = {};  // what the action needs (Control::right); empty: the grid's
};

class Grid : public Control {
 public:
  Grid(std::string name, RowSource* source = nullptr);
  // Over a dataset: the grid owns the adapter; sorting and header filters go to the dataset.
  Grid(std::string name, data::Dataset& dataset);
  ~Grid() override;
  RowSource* source;

  GridColumn& column(std::string field, std::string title, int width);
  GridColumn& col(size_t index) { return columns_.at(index); }
  const std::vector<GridColumn>& columns() const { return columns_; }
  void actions(std::string title, int width, std::vector<GridAction> buttons);

  int pageSize = 100;
  int page = 0;
  bool ticks = false;       // a tick column for choosing several rows
  bool singleTick = false;  // with ticks: one row at most, ticked and current together
  bool loadMask = true;     // shows the loading text while a request runs
  bool readOnly = true;
  bool overflowTip = true;  // the full text of a cell as a tooltip where it does not fit

  int current = -1;  // row of the source last clicked
  GridRow row(int index) const;
  GridRow currentRow() const { return row(current); }
  // A row as a prompt names it: the texts of its shown columns.
  std::string describe(int index) const;
  std::vector<GridRow> tickedRows() const;  // in source order
  void tick(int index, bool on);
  void clearTicks() { ticked_.clear(); }

  std::function<void(int button, const GridRow&)> onAction;
  std::function<void(const GridRow&)> onDblClick;
  std::function<void(const GridRow&)> onClick;
  // Header sort: the source orders by the column, the same column again turns the direction.
  void sortBy(const std::string& field, bool ascending);
  void filterBy(const std::string& field, const std::string& text);

  int pageCount() const;
  // What the layout takes, in pixels (app.css gives the same sizes).
  static constexpr int tickWidth = 32, actionButtonWidth = 26, actionCellPadding = 10, titleLetterWidth = 10;
  int actionColumnWidth() const;
  void fire(std::string_view event, std::string_view arg) override;
  // Only the action buttons act; sorting, paging, choosing and ticking rows only show.
  std::optional<std::string> rightFor(std::string_view event, std::string_view arg) const override;
  void acceptPart(std::string_view part, std::string_view value) override;
  void render(std::string& out) const override;

 private:
  std::string keyOf(int index) const;
  std::unique_ptr<RowSource> owned_;
  std::vector<GridColumn> columns_;
  std::string actionTitle_;
  int actionWidth_ = 0;
  std::vector<GridAction> actions_;
  std::set<std::string> ticked_;  // by the text of the first column (the key)
};

// Navigator buttons of an editable grid.
enum class NavButton { Insert, Delete, Edit, Post, Cancel, Refresh };

class Navigator : public Control {
 public:
  Navigator(std::string name, Grid& grid);
  Grid& grid;
  std::vector<NavButton> buttons{NavButton::Insert, NavButton::Delete, NavButton::Edit,
                                 NavButton::Post,   NavButton::Cancel, NavButton::Refresh};
  std::vector<std::string> hints;  // per shown button; empty: the toolkit's texts
  // Runs before a button's own action; returning true means the hook did the work instead.
  std::function<bool(NavButton)> onBeforeAction;
  // What a button needs (Control::right) where it differs from the navigator's; refresh and
  // cancel only show.
  std::map<NavButton, std::string> rights;
  void click(NavButton button);  // as if the user pressed it (delete still asks)
  void fire(std::string_view event, std::string_view arg) override;
  std::optional<std::string> rightFor(std::string_view event, std::string_view arg) const override;
  void render(std::string& out) const override;

 private:
  void run(NavButton button);
};

}  // namespace web
