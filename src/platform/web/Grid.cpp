/*
 * Renders a RowSource as an accessible HTML table and handles the browser events that come back as
 * event and argument strings. Grid keeps the shared state: the current row, the page, and the
 * ticked rows keyed by the text of the first column. fire() changes that state, and render() reads
 * it on the next pass. Columns add filters, lookups and inline editing, and acceptPart() writes
 * posted cell values into the source's editing row. Navigator drives the same grid's source with
 * insert, delete, edit, post, cancel and refresh buttons, asking for confirmation before a delete.
 */
#include "platform/web/Grid.hpp"

#include <algorithm>

#include "platform/data/Texts.hpp"
#include "platform/web/Controls.hpp"
#include "platform/web/DatasetSource.hpp"
#include "platform/web/Faults.hpp"
#include "platform/web/Html.hpp"
#include "platform/web/Session.hpp"
#include "platform/web/Texts.hpp"

namespace web {

namespace {
// Returned by reference from GridRow::text for a missing column, so it must live as long as the
// program.
const std::string emptyText;

// render() cuts the last character, the closing quote of data-arg, from this output to append a
// row number, so the output must end with that quote.
void eventAttrs(std::string& out, const std::string& ctl, std::string_view event, std::string_view arg) {
  attr(out, "data-ctl", ctl);
  attr(out, "data-event", event);
  attr(out, "data-arg", arg);
}

// The source field of each column, looked up once for a pass over many rows: the list of field
// names costs as much to build as a cell's text.
std::vector<int> fieldsOf(const RowSource& source, const std::vector<GridColumn>& columns) {
  // A column whose field the source does not have gets index -1.
  const auto names = source.fieldNames();
  std::vector<int> fields;
  fields.reserve(columns.size());
  for (auto& c : columns) {
    auto at = std::find(names.begin(), names.end(), c.field);
    fields.push_back(at == names.end() ? -1 : static_cast<int>(at - names.begin()));
  }
  return fields;
}

GridRow rowOf(const RowSource& source, const std::vector<int>& fields, int index) {
  std::vector<std::string> texts;
  texts.reserve(fields.size());
  for (int f : fields) texts.push_back(source.text(index, f));
  return GridRow(std::move(texts), index);
}

// A row's key for the ticks: the text of the first column.
std::string keyAt(const RowSource& source, const std::vector<int>& fields, int index) {
  // Ticks follow this text rather than the row index, so a tick stays with its row when sorting or
  // filtering renumbers the rows. Two rows with the same first-column text share one tick.
  return fields.empty() ? std::string{} : source.text(index, fields.front());
}
}  // namespace

const std::string& GridRow::text(size_t column) const {
  return column < texts_.size() ? texts_[column] : emptyText;
}

long long GridRow::integer(size_t column) const {
  try {
    // std::stoll reads a leading number and ignores the rest, so "12abc" gives 12; empty,
    // non-numeric or out-of-range text gives 0.
    return std::stoll(text(column));
  } catch (const std::exception&) {
    return 0;
  }
}

GridColumn& GridColumn::filter(Edit& e) {
  // The edit starts with the filter already active on the source, so it shows the same text after
  // a re-render. The handler holds the edit by reference, so the edit must outlive the column.
  filterEditor = &e;
  e.hosted = true;
  if (grid_ && grid_->source) e.text = grid_->source->containsText(field);
  e.onKeyUp = [grid = grid_, f = field, &e] {
    if (grid) grid->filterBy(f, e.text);
  };
  return *this;
}

GridColumn& GridColumn::lookup(const RowSource& list, std::string keyField, std::string listField) {
  lookupList = &list;
  lookupKey = std::move(keyField);
  lookupField = std::move(listField);
  return *this;
}

std::string GridColumn::shown(const std::string& stored) const {
  if (!lookupList) return stored;
  // The key and display field indexes are looked up on every call, and the list is scanned row by
  // row. A stored key missing from the list shows as empty text, which describe() then skips.
  const int k = lookupList->fieldIndex(lookupKey), l = lookupList->fieldIndex(lookupField);
  for (int r = 0; r < lookupList->rowCount(); ++r)
    if (lookupList->text(r, k) == stored) return lookupList->text(r, l);
  return {};
}

Grid::Grid(std::string name, RowSource* source) : Control(std::move(name)), source(source) {}

Grid::Grid(std::string name, data::Dataset& dataset)
    : Control(std::move(name)), source(nullptr), owned_(std::make_unique<DatasetSource>(dataset)) {
  source = owned_.get();
}

Grid::~Grid() = default;

void Grid::sortBy(const std::string& field, bool ascending) {
  if (source) source->sortBy(field, ascending);
}

void Grid::filterBy(const std::string& field, const std::string& text) {
  if (source) source->filterContains(field, text);
  // Filtering can shrink the row count below the current page, so paging restarts at the first
  // page.
  page = 0;
}

GridColumn& Grid::column(std::string field, std::string title, int width) {
  auto& c = columns_.emplace_back();
  c.field = std::move(field);
  c.title = std::move(title);
  c.width = width;
  c.grid_ = this;
  return c;
}

void Grid::actions(std::string title, int width, std::vector<GridAction> buttons) {
  actionTitle_ = std::move(title);
  actionWidth_ = width;
  actions_ = std::move(buttons);
}

GridRow Grid::row(int index) const {
  if (!source || index < 0 || index >= source->rowCount()) return {};
  return rowOf(*source, fieldsOf(*source, columns_), index);
}

std::string Grid::describe(int index) const {
  std::string out;
  if (!source || index < 0 || index >= source->rowCount()) return out;
  for (auto& c : columns_) {
    if (!c.visible) continue;
    // Each visible column's shown text, lookups resolved, is joined with " – ", and empty texts
    // are left out. For example, an id and a lookup that finds no match give only "12".
    auto text = c.shown(source->text(index, source->fieldIndex(c.field)));
    if (text.empty()) continue;
    if (!out.empty()) out += " – ";
    out += text;
  }
  return out;
}

std::string Grid::keyOf(int index) const {
  if (!source || columns_.empty()) return {};
  // The tick key, taken from the first column even when that column is hidden.
  return source->text(index, source->fieldIndex(columns_.front().field));
}

std::vector<GridRow> Grid::tickedRows() const {
  std::vector<GridRow> out;
  if (!source) return out;
  const auto fields = fieldsOf(*source, columns_);
  // Every row of the source is scanned, not only the current page, and ticked rows come back in
  // source order.
  for (int i = 0; i < source->rowCount(); ++i)
    if (ticked_.count(keyAt(*source, fields, i))) out.push_back(rowOf(*source, fields, i));
  return out;
}

void Grid::tick(int index, bool on) {
  if (on)
    ticked_.insert(keyOf(index));
  else
    ticked_.erase(keyOf(index));
}

int Grid::actionColumnWidth() const {
  if (actions_.empty()) return 0;
  // Never narrower than its buttons side by side (a cut-off button could not be clicked), nor
  // than its title in the header's capitals.
  const int buttons = static_cast<int>(actions_.size()) * actionButtonWidth + actionCellPadding;
  int letters = 0;
  // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so "é", two bytes, counts
  // as one letter.
  for (unsigned char c : actionTitle_) letters += (c & 0xC0) != 0x80;
  return std::max({actionWidth_, buttons, letters * titleLetterWidth + actionCellPadding});
}

int Grid::pageCount() const {
  int rows = source ? source->rowCount() : 0;
  // Rounds up, with at least one page. For example, 25 rows with pageSize 10 give 3 pages, 0 rows
  // give 1, and a pageSize of 0 or less means a single page.
  return pageSize > 0 ? std::max(1, (rows + pageSize - 1) / pageSize) : 1;
}

void Grid::fire(std::string_view event, std::string_view arg) {
  std::string a(arg);
  // std::atoi gives 0 for text that is not a number.
  auto index = [&](std::string_view s) { return std::atoi(std::string(s).c_str()); };
  if (event == "page") {
    page = std::clamp(index(a), 0, pageCount() - 1);
  } else if (event == "sort") {
    // "field": toggles the direction when the same column is sorted again.
    const auto order = source ? source->sortOrder() : std::nullopt;
    // Sorting starts ascending and goes descending only when this field is already sorted
    // ascending. A third click on the same column is ascending again.
    sortBy(a, !(order && order->field == a && order->ascending));
  } else if (event == "action") {  // "button:row"
    auto colon = a.find(':');
    int button = index(a.substr(0, colon));
    // current is set even when the row is invalid, for example without a colon it becomes -1. The
    // empty row that results then blocks select() and onAction.
    current = colon == std::string::npos ? -1 : index(std::string_view(a).substr(colon + 1));
    auto r = row(current);
    if (!r.empty()) source->select(current);
    if (!r.empty() && onAction) onAction(button, r);
  } else if (event == "click" || event == "dblclick") {
    current = index(a);
    auto r = row(current);
    if (r.empty()) return;
    source->select(current);
    // With 10 rows per page, a click on row 23 moves the grid to page 2.
    if (pageSize > 0) page = current / pageSize;  // a row reached with the keys may be on another page
    if (ticks && singleTick) {
      clearTicks();
      tick(current, true);
    }
    if (event == "click" && onClick) onClick(r);
    if (event == "dblclick" && onDblClick) onDblClick(r);
  } else if (event == "tick") {  // "row:1|0"; "all:1|0" for the rows of the page
    auto colon = a.find(':');
    // Anything but a trailing "1", or no colon at all, unticks.
    bool on = colon != std::string::npos && a.substr(colon + 1) == "1";
    auto what = a.substr(0, colon);
    if (singleTick) {
      if (what == "all") return;
      const int r = index(what);
      // In single-tick mode, ticking a real row clears the other ticks and makes that row current.
      // Unticking only removes its own key.
      if (on && !row(r).empty()) {
        clearTicks();
        current = r;
        source->select(current);
      }
      tick(r, on);
    } else if (what == "all") {
      // A grid without pages shows, and ticks, every row.
      const int rows = source ? source->rowCount() : 0;
      // The grid's page is used here without clamping, unlike render(), which clamps its copy.
      const int first = pageSize > 0 ? page * pageSize : 0;
      const int last = pageSize > 0 ? std::min(rows, first + pageSize) : rows;
      for (int i = first; i < last; ++i) tick(i, on);
    } else {
      tick(index(what), on);
    }
  } else {
    Control::fire(event, arg);
  }
}

std::optional<std::string> Grid::rightFor(std::string_view event, std::string_view arg) const {
  if (event != "action") return std::nullopt;
  // Only action buttons carry their own right; the button number is taken from before the colon of
  // "button:row". A button without a right falls back to the grid's declared right, and every
  // other event returns nullopt.
  const auto b = static_cast<size_t>(std::atoi(std::string(arg.substr(0, arg.find(':'))).c_str()));
  return b < actions_.size() && !actions_[b].right.empty() ? actions_[b].right : declaredRight();
}

void Grid::acceptPart(std::string_view part, std::string_view value) {
  // Posted cells count only while the source edits a row, and a name that is not one of the
  // source's fields is ignored.
  if (!source || !source->editing()) return;
  auto field = source->fieldIndex(std::string(part));
  if (field < 0) return;
  const auto c = std::find_if(columns_.begin(), columns_.end(), [&](auto& col) { return col.field == part; });
  if (c != columns_.end() && c->maxChars > 0) {
    // Length is counted in UTF-8 characters, the same way as the maxlength that render() writes on
    // the input.
    const auto chars = std::count_if(value.begin(), value.end(),
                                     [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; });
    // The message fills {field} with the column's fieldLabel and {chars} with the limit.
    if (static_cast<std::size_t>(chars) > c->maxChars)
      throw UserError(data::fill(data::fill(texts().cellTooLong, "field", c->fieldLabel), "chars",
                                 std::to_string(c->maxChars)));
  }
  const std::string v = c != columns_.end() && c->dateEditor ? DatePicker::dayOf(value) : std::string(value);
  // Only a changed value is written to the editing row.
  if (source->text(source->editingRow(), field) != v) source->setText(field, v);
}

void Grid::render(std::string& out) const {
  const int rows = source ? source->rowCount() : 0;
  const int pages = pageCount();
  // A page left out of range, for example after rows were removed, is clamped here without
  // changing the stored page.
  const int pg = std::clamp(page, 0, pages - 1);
  const int first = pageSize > 0 ? pg * pageSize : 0;
  const int last = pageSize > 0 ? std::min(rows, first + pageSize) : rows;
  // -2 matches no rendered row and fails the editRow >= rows test below, so no row is drawn as
  // being edited.
  const int editRow = source && source->editing() ? source->editingRow() : -2;
  const auto fields = source ? fieldsOf(*source, columns_) : std::vector<int>{};
  const auto order = source ? source->sortOrder() : std::nullopt;

  // The columns keep the widths the screen gives them: the table is as wide as they are together
  // and scrolls sideways in a narrower window. Columns without a width share what is left.
  const int actionWidth = actionColumnWidth();
  int widths = (ticks ? tickWidth : 0) + actionWidth;
  bool allSized = true;
  for (auto& c : columns_) {
    if (!c.visible) continue;
    widths += c.width;
    allSized = allSized && c.width > 0;
  }

  out += "<div";
  commonAttrs(out, "tv-grid");
  attrIf(out, loadMask, "data-loadmask");
  // The table is one tab stop: the keys move its current row (app.js), announced through
  // aria-activedescendant; the rows' own ticks and buttons are left out of the tab order.
  const auto rowId = [&](int r) { return id() + "-r" + std::to_string(r); };
  out +=
      "><div class=\"tv-grid-scroll\"><table class=\"table table-sm table-hover table-bordered\" "
      "role=\"grid\" tabindex=\"0\" data-grid";
  // When every visible column has a width, the table is exactly that wide. Otherwise the sum is a
  // minimum, and the unsized columns share what is left.
  if (widths > 0) attr(out, "style", (allSized ? "width:" : "min-width:") + std::to_string(widths) + "px");
  attrIf(out, !accessibleName.empty(), "aria-label", accessibleName);
  // The header counts as row 1, so each data row's aria-rowindex is its index plus 2.
  attr(out, "aria-rowcount", std::to_string(rows + 1));
  attrIf(out, ticks && !singleTick, "aria-multiselectable", "true");
  // The active descendant is named only when the current row is on the page being drawn.
  attrIf(out, current >= first && current < last, "aria-activedescendant", rowId(current));
  out += "><thead><tr aria-rowindex=\"1\">";
  // A single-tick grid has no tick-all box, only a hidden header text.
  if (ticks && singleTick) {
    out += "<th scope=\"col\" class=\"tv-tick\"><span class=\"visually-hidden\">" + escape(texts().gridTick) +
           "</span></th>";
  } else if (ticks) {
    out += "<th scope=\"col\" class=\"tv-tick\"><input type=\"checkbox\" class=\"form-check-input\"";
    attr(out, "aria-label", texts().gridRows);
    out += " data-tick";
    attr(out, "data-ctl", id());
    out += " data-arg=\"all\"></th>";
  }
  for (auto& c : columns_) {
    if (!c.visible) continue;
    out += "<th scope=\"col\"";
    attrIf(out, c.centred, "class", "text-center");
    if (c.width > 0) attr(out, "style", "width:" + std::to_string(c.width) + "px");
    if (c.sortable) {
      const bool sorted = order && order->field == c.field;
      // Sortable headers become buttons that fire "sort" with their field. aria-sort tells which
      // column is sorted and in which direction.
      attr(out, "aria-sort", !sorted ? "none" : order->ascending ? "ascending" : "descending");
      out += "><button type=\"button\" class=\"tv-sort\"";
      eventAttrs(out, id(), "sort", c.field);
      out += '>' + escape(c.title);
      if (sorted)
        out += order->ascending ? " <i class=\"bi bi-caret-up-fill\"></i>"
                                : " <i class=\"bi bi-caret-down-fill\"></i>";
      out += "</button>";
    } else {
      out += '>' + escape(c.title);
    }
    if (c.filterEditor) {
      out += "<div class=\"tv-filter\">";
      c.filterEditor->renderElement(out);
      out += "</div>";
    }
    out += "</th>";
  }
  if (!actions_.empty()) {
    out += "<th scope=\"col\" class=\"tv-actions\"";
    attr(out, "style", "width:" + std::to_string(actionWidth) + "px");
    out += '>' + escape(actionTitle_) + "</th>";
  }
  out += "</tr></thead><tbody>";

  // What every row repeats, escaped once for the page: a row's click attributes, and each action
  // button before and after its row number.
  std::string rowClick;
  eventAttrs(rowClick, id(), "click", {});
  // For row 7, data-arg="" becomes data-arg=" followed by 7 and the closing quote.
  rowClick.resize(rowClick.size() - 1);  // the row number and the quote follow
  std::vector<std::pair<std::string, std::string>> buttons;
  for (size_t b = 0; b < actions_.size(); ++b) {
    auto& [head, tail] = buttons.emplace_back();
    head = "<button type=\"button\" class=\"btn btn-sm btn-link tv-action\" tabindex=\"-1\"";
    // Each head ends with "b:" left open so the row number completes the argument, giving for
    // example "1:7" for button 1 on row 7. The tail begins with the quote that closes it.
    eventAttrs(head, id(), "action", std::to_string(b) + ":");
    head.resize(head.size() - 1);
    tail = "\"";
    // A button the user may not use is still drawn, marked aria-disabled and with its tooltip
    // saying so.
    const bool denied = !permits("action", std::to_string(b));
    attrIf(tail, denied, "aria-disabled", "true");
    attr(tail, "title", denied ? actions_[b].hint + ": " + texts().notPermitted : actions_[b].hint);
    attr(tail, "aria-label", actions_[b].hint);
    tail += "><i class=\"bi bi-" + escape(actions_[b].icon) + "\" aria-hidden=\"true\"></i></button>";
  }

  auto renderRow = [&](int r) {
    bool editingThis = r == editRow;
    const auto number = std::to_string(r);
    out += "<tr data-row=\"";
    out += number;
    out += '"';
    attr(out, "id", rowId(r));
    attr(out, "aria-rowindex", std::to_string(r + 2));
    out += r == current ? " class=\"table-active\" aria-selected=\"true\"" : " aria-selected=\"false\"";
    // The row being edited carries no click attributes.
    if (!editingThis) {
      out += rowClick;
      out += number;
      out += '"';
      if (onDblClick) out += " data-dblclick";
    }
    out += '>';
    if (ticks) {
      // The r < rows test keeps a new row being inserted, which lies past the last source row,
      // from asking the source for a tick key.
      bool on = r < rows && ticked_.count(keyAt(*source, fields, r));
      out +=
          "<td class=\"tv-tick\"><input type=\"checkbox\" class=\"form-check-input\" tabindex=\"-1\" "
          "data-tick";
      attr(out, "data-ctl", id());
      attr(out, "data-arg", std::to_string(r));
      attr(out, "aria-label", std::to_string(r + 1));
      attrIf(out, on, "checked");
      out += "></td>";
    }
    for (size_t i = 0; i < columns_.size(); ++i) {
      const auto& c = columns_[i];
      if (!c.visible) continue;
      auto text = source->text(r, fields[i]);
      // A lookup column is edited as a select whose first option is empty, with the option whose
      // key equals the stored text selected.
      if (editingThis && c.lookupList) {
        out += "<td><select class=\"form-select form-select-sm\" data-v";
        attr(out, "name", id() + ":" + c.field);
        attr(out, "aria-label", c.title);
        out += "><option value=\"\"></option>";
        const auto& list = *c.lookupList;
        const int k = list.fieldIndex(c.lookupKey), l = list.fieldIndex(c.lookupField);
        for (int i = 0; i < list.rowCount(); ++i) {
          const auto key = list.text(i, k);
          out += "<option";
          attr(out, "value", key);
          attrIf(out, key == text, "selected");
          out += '>' + escape(list.text(i, l)) + "</option>";
        }
        out += "</select></td>";
      } else if (editingThis) {
        out += "<td><input type=\"text\" class=\"form-control form-control-sm\" data-v";
        attr(out, "name", id() + ":" + c.field);
        if (c.dateEditor) {
          // Date cells show slashes instead of dots in the editor; acceptPart passes posted dates
          // through DatePicker::dayOf.
          std::replace(text.begin(), text.end(), '.', '/');
          out += " data-date autocomplete=\"off\"";
        }
        attr(out, "value", text);
        if (c.maxChars > 0) attr(out, "maxlength", std::to_string(c.maxChars));
        attr(out, "aria-label", c.title);
        out += "></td>";
      } else {
        out += "<td";
        attrIf(out, c.centred, "class", "text-center");
        out += overflowTip ? " data-tip>" : ">";
        escapeTo(out, c.shown(text));
        out += "</td>";
      }
    }
    if (!actions_.empty()) {
      out += "<td class=\"tv-actions\">";
      for (const auto& [head, tail] : buttons) {
        out += head;
        out += number;
        out += tail;
      }
      out += "</td>";
    }
    out += "</tr>";
  };
  if (source) {
    for (int r = first; r < last; ++r) renderRow(r);
    // The row being inserted lies beyond rowCount, so it is drawn after the page's rows.
    if (editRow >= rows) renderRow(editRow);  // a new row being inserted
  }
  out += "</tbody></table></div>";
  if (pageSize > 0 && pages > 1) {
    out += "<nav class=\"tv-pager\"";
    attr(out, "aria-label", texts().gridPage);
    out += "><button type=\"button\" class=\"btn btn-sm btn-light\" aria-label=\"&lt;\"";
    // The buttons fire pg-1 and pg+1 and are disabled at either end; fire() clamps the page
    // anyway.
    eventAttrs(out, id(), "page", std::to_string(pg - 1));
    attrIf(out, pg == 0, "disabled");
    out += "><i class=\"bi bi-chevron-left\"></i></button><span class=\"tv-page\">";
    out += escape(texts().gridPage) + " " + std::to_string(pg + 1) + " " + escape(texts().gridOf) + " " +
           std::to_string(pages) +
           "</span><button type=\"button\" class=\"btn btn-sm btn-light\" aria-label=\"&gt;\"";
    eventAttrs(out, id(), "page", std::to_string(pg + 1));
    attrIf(out, pg + 1 >= pages, "disabled");
    out += "><i class=\"bi bi-chevron-right\"></i></button></nav>";
  }
  out += "</div>";
}

Navigator::Navigator(std::string name, Grid& grid) : Control(std::move(name)), grid(grid) {}

void Navigator::click(NavButton button) {
  // An onBeforeAction that returns true cancels the button.
  if (onBeforeAction && onBeforeAction(button)) return;
  if (button == NavButton::Delete) {
    auto* v = view();
    if (!v) return run(button);
    // The row is captured and put back in the confirmation's callback, because current can change
    // before the user answers. Without a view there is no one to ask, and the delete runs at once.
    int row = grid.current;
    // The prompt names the record it deletes.
    const auto record = grid.describe(row);
    v->session().confirm(record.empty() ? texts().confirmDelete : texts().confirmDelete + "\n" + record,
                         [this, row] {
                           grid.current = row;
                           run(NavButton::Delete);
                         });
    return;
  }
  run(button);
}

void Navigator::run(NavButton button) {
  auto* src = grid.source;
  if (!src) return;
  switch (button) {
    case NavButton::Insert:
      src->insert();
      break;
    case NavButton::Delete:
      // Delete and Edit act only on a current row within the source. Delete and Post run through
      // attempt(), so their failures reach the user as a Failure with the delete or post message.
      if (grid.current >= 0 && grid.current < src->rowCount())
        attempt(texts().deleteFailed, [&] { src->remove(grid.current); });
      break;
    case NavButton::Edit:
      if (grid.current >= 0 && grid.current < src->rowCount()) src->edit(grid.current);
      break;
    case NavButton::Post:
      if (src->editing()) attempt(texts().postFailed, [&] { src->post(); });
      break;
    case NavButton::Cancel:
      src->cancel();
      break;
    case NavButton::Refresh:
      src->refresh();
      break;
  }
}

void Navigator::fire(std::string_view event, std::string_view arg) {
  if (event != "click") return Control::fire(event, arg);
  int b = std::atoi(std::string(arg).c_str());
  // Numbers outside Insert through Refresh are ignored; icons and names in render() list the
  // buttons in this same order.
  if (b >= 0 && b <= static_cast<int>(NavButton::Refresh)) click(static_cast<NavButton>(b));
}

std::optional<std::string> Navigator::rightFor(std::string_view event, std::string_view arg) const {
  const auto b = static_cast<NavButton>(std::atoi(std::string(arg).c_str()));
  // Refresh and Cancel need no right. Other buttons use their entry in rights, or the navigator's
  // declared right when it has none or an empty one.
  if (event != "click" || b == NavButton::Refresh || b == NavButton::Cancel) return std::nullopt;
  auto it = rights.find(b);
  return it != rights.end() && !it->second.empty() ? it->second : declaredRight();
}

void Navigator::render(std::string& out) const {
  static const char* icons[] = {"plus-lg", "dash-lg", "pencil", "check-lg", "x-lg", "arrow-clockwise"};
  const auto& t = texts();
  const std::string* names[] = {&t.navInsert, &t.navDelete, &t.navEdit,
                                &t.navPost,   &t.navCancel, &t.navRefresh};
  const bool editing = grid.source && grid.source->editing();
  out += "<div role=\"toolbar\"";
  commonAttrs(out, "tv-navigator btn-group btn-group-sm");
  attrIf(out, !accessibleName.empty(), "aria-label", accessibleName);
  out += '>';
  for (size_t i = 0; i < buttons.size(); ++i) {
    auto b = static_cast<size_t>(buttons[i]);
    // A hint given for the button's position in the toolbar replaces the default name.
    const std::string& tip = i < hints.size() && !hints[i].empty() ? hints[i] : *names[b];
    // Post and Cancel are enabled only while a row is being edited, and the others only while none
    // is, except Refresh, which stays enabled in both cases. None is enabled when the navigator
    // itself is disabled.
    bool on =
        enabled && (b == static_cast<size_t>(NavButton::Post) || b == static_cast<size_t>(NavButton::Cancel)
                        ? editing
                        : !editing || b == static_cast<size_t>(NavButton::Refresh));
    out += "<button type=\"button\" class=\"btn btn-outline-secondary\"";
    attr(out, "data-ctl", id());
    out += " data-event=\"click\"";
    attr(out, "data-arg", std::to_string(b));
    attr(out, "data-nav", std::to_string(b));
    const bool denied = !permits("click", std::to_string(b));
    attrIf(out, denied, "aria-disabled", "true");
    attr(out, "title", denied ? tip + ": " + t.notPermitted : tip);
    attr(out, "aria-label", tip);
    attrIf(out, !on, "disabled");
    out += "><i class=\"bi bi-" + std::string(icons[b]) + "\" aria-hidden=\"true\"></i></button>";
  }
  out += "</div>";
}

}  // namespace web
