#pragma once
// The control kinds the screens use. Captions and values are plain text; they are escaped
// when rendered.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/web/Control.hpp"
#include "platform/web/RowSource.hpp"

namespace web {

class Label : public Control {
 public:
  explicit Label(std::string name, std::string caption = {})
      : Control(std::move(name)), caption(std::move(caption)) {}
  std::string caption;
  std::string forControl;  // name of the input it labels
  int heading = 0;         // 1 to 6: the label is a heading of that level
  void render(std::string& out) const override;

 protected:
  virtual std::string shown() const { return caption; }
};

// A label that shows its caption followed by the number of rows of a source as they stand when
// the view is rendered: whatever changes the rows (a save, an import, a delete, a filter), the
// count follows without any handler telling it.
class RowCounter : public Label {
 public:
  RowCounter(std::string name, std::string caption, const RowSource* rows = nullptr)
      : Label(std::move(name), std::move(caption)), rows(rows) {}
  const RowSource* rows;
  std::string text() const { return shown(); }

 protected:
  std::string shown() const override;
};

// The colours of required inputs: waiting for a value, and failing the required check.
struct InputColors {
  std::string required = "#FFF8F0";
  std::string error = "#FF0000";
};
const InputColors& inputColors();

// A labelled input: the label is tied to the input with for=/id.
class InputControl : public Control {
 public:
  using Control::Control;
  std::string fieldLabel;
  bool readOnly = false;
  bool isRequired = false;  // painted requiredColor, and errorColor by a failed required check
  // Why the value was refused, shown under the field and tied to it; empty: not refused.
  std::string refusal;
  // Painted as failing its check, or refused: assistive technology hears it as invalid.
  bool invalid() const { return !refusal.empty() || (!color.empty() && color == inputColors().error); }
  Handler onChange;
  bool isInput() const override { return true; }
  // What is typed or chosen only changes what the view shows; a handler that writes belongs on a
  // button.
  std::optional<std::string> rightFor(std::string_view, std::string_view) const override {
    return std::nullopt;
  }
  void changed() override {
    if (onChange) onChange();
  }
  // Puts the input focus here when the view is next shown in the browser (once).
  void focus() { focusPending_ = true; }

 protected:
  void openField(std::string& out) const;
  void closeField(std::string& out) const;
  // `labelled`: a label of the kind's own (a check box's caption) names the input; `styled`: the
  // control's style goes on the input.
  void inputAttrs(std::string& out, std::string_view baseClass, bool labelled = false,
                  bool styled = true) const;

 private:
  mutable bool focusPending_ = false;  // cleared by the render that carries it
};

// Fluent set-up of an input in a screen's declarations: add<Edit>("Name").label("Name").required().
template <class Self>
class Input : public InputControl {
 public:
  using InputControl::InputControl;
  Self& label(std::string text) {
    fieldLabel = std::move(text);
    return static_cast<Self&>(*this);
  }
  Self& required(bool on = true) {
    isRequired = on;
    color = on ? inputColors().required : std::string();
    return static_cast<Self&>(*this);
  }
};

class Edit : public Input<Edit> {
 public:
  explicit Edit(std::string name) : Input(std::move(name)) {}
  std::string text;
  int maxChars = 0;  // 0: no limit
  Edit& maxLength(int chars) {
    maxChars = chars;
    return *this;
  }
  char passwordChar = 0;  // non-zero: the characters are hidden
  std::string emptyText;  // placeholder
  bool digitsOnly = false;
  Handler onKeyUp;
  Edit& setEmptyText(std::string t) {
    emptyText = std::move(t);
    return *this;
  }
  std::string value() const override { return text; }
  bool acceptValue(std::string_view v) override;
  void fire(std::string_view event, std::string_view arg) override;
  void render(std::string& out) const override;
};

class CheckBox : public Input<CheckBox> {
 public:
  explicit CheckBox(std::string name, std::string caption = {})
      : Input(std::move(name)), caption(std::move(caption)) {}
  std::string caption;
  bool checked = false;
  Handler onClick;
  std::string value() const override { return checked ? "1" : "0"; }
  bool acceptValue(std::string_view v) override;
  void changed() override;
  void render(std::string& out) const override;
};

// A drop-down list of texts; with allowTyping the user may also type a text of his own.
class ComboBox : public Input<ComboBox> {
 public:
  explicit ComboBox(std::string name) : Input(std::move(name)) {}
  std::vector<std::string> items;
  std::string text;
  bool allowTyping = false;
  std::string emptyText;
  Handler onCloseUp;  // a choice was made in the list
  int itemIndex() const;
  std::string value() const override { return text; }
  bool acceptValue(std::string_view v) override;
  void changed() override;
  void render(std::string& out) const override;
};

// A drop-down over a table: shows listField, holds keyField. Extra trigger buttons beside it.
class LookupCombo : public Input<LookupCombo> {
 public:
  LookupCombo(std::string name, const RowSource* source = nullptr, std::string keyField = {},
              std::string listField = {});
  const RowSource* source;
  std::string keyField, listField;
  std::string keyValue;  // empty: nothing chosen
  std::string emptyText;
  int listRows = 0;  // 0: a drop-down; more: a list box showing that many rows at once
  struct Trigger {
    std::string icon, hint;
  };
  std::vector<Trigger> triggers;
  std::function<void(int)> onTrigger;
  Handler onCloseUp;
  std::string displayText() const;
  std::string value() const override { return keyValue; }
  bool acceptValue(std::string_view v) override;
  void changed() override;
  void fire(std::string_view event, std::string_view arg) override;
  // The trigger buttons act (they add a row to the list).
  std::optional<std::string> rightFor(std::string_view event, std::string_view arg) const override;
  void render(std::string& out) const override;
};

// A date: the server text is dd.mm.yyyy, the browser shows dd/mm/yyyy. Whatever is not a real day
// written dd/mm/yyyy or dd.mm.yyyy is no date: the picker shows nothing and reads "30.12.1899".
class DatePicker : public Input<DatePicker> {
 public:
  explicit DatePicker(std::string name) : Input(std::move(name)) {}
  static constexpr std::string_view emptyDate = "30.12.1899";
  // A typed date as dd.mm.yyyy when it is a real day written dd/mm/yyyy or dd.mm.yyyy; anything
  // else, the empty date included, is no date at all ("").
  static std::string dayOf(std::string_view typed);
  std::string text() const { return date_.empty() ? std::string(emptyDate) : date_; }
  void setText(std::string ddmmyyyy);  // "", "30.12.1899" or no real day empties
  bool empty() const { return date_.empty(); }
  std::string value() const override;
  bool acceptValue(std::string_view v) override;
  void render(std::string& out) const override;

 private:
  std::string date_;
};

// A date and a time of day: the server text is dd.mm.yyyy HH:mm, the browser shows dd/mm/yyyy HH:mm.
// A posted text that is not a real day and time in either form is refused: the picker keeps its
// value and is sent to the browser again, which then shows that value instead of what was typed.
class DateTimePicker : public Input<DateTimePicker> {
 public:
  explicit DateTimePicker(std::string name) : Input(std::move(name)) {}
  // The times meant: from firstTime to lastTime ("HH:mm") in steps of minuteStep minutes from
  // firstTime; the browser's time chooser steps by minuteStep. Typed or stored times outside them
  // are still taken, as typed (never moved into the range), so that a form can refuse them in its
  // own words: offersTime() tells them apart.
  std::string firstTime = "00:00", lastTime = "23:59";
  int minuteStep = 5;
  DateTimePicker& times(std::string first, std::string last, int step) {
    firstTime = std::move(first);
    lastTime = std::move(last);
    minuteStep = step;
    return *this;
  }
  bool offersTime() const;                           // false when empty
  const std::string& text() const { return text_; }  // "" until set
  // Takes dd.mm.yyyy HH:mm or dd/mm/yyyy HH:mm; answers false, keeping the text, for anything else.
  bool setText(std::string_view text);
  bool empty() const { return text_.empty(); }
  std::string value() const override;
  bool acceptValue(std::string_view v) override;
  void render(std::string& out) const override;

 private:
  std::string text_;
  unsigned refused_ = 0;  // rendered, so that a refusal changes the element
};

// A list of entries, each with its own tick box; several may be ticked. Entries are inserted and
// removed by position and keep their ticks. The browser posts each entry's tick as the part
// "<position>" of the control.
class CheckListBox : public Input<CheckListBox> {
 public:
  explicit CheckListBox(std::string name) : Input(std::move(name)) {}
  size_t count() const { return entries_.size(); }
  const std::string& item(size_t index) const { return entries_.at(index).text; }
  void append(std::string text) { insert(entries_.size(), std::move(text)); }
  void insert(size_t index, std::string text);  // unticked, at index (count() appends)
  void remove(size_t index);
  void clear() { entries_.clear(); }
  bool checked(size_t index) const { return entries_.at(index).checked; }
  void setChecked(size_t index, bool on) { entries_.at(index).checked = on; }
  void acceptPart(std::string_view part, std::string_view value) override;
  void render(std::string& out) const override;

 private:
  struct Entry {
    std::string text;
    bool checked = false;
  };
  std::vector<Entry> entries_;
};

class Button : public Control {
 public:
  explicit Button(std::string name, std::string caption = {})
      : Control(std::move(name)), caption(std::move(caption)) {}
  std::string caption;
  std::string icon;  // Bootstrap icon name, e.g. "trash"
  Handler onClick;
  void fire(std::string_view event, std::string_view arg) override;
  void render(std::string& out) const override;
};

// Panels group controls; direction "row" lays children side by side.
class Panel : public Control {
 public:
  explicit Panel(std::string name, std::string title = {})
      : Control(std::move(name)), title(std::move(title)) {}
  std::string title;
  bool row = false;
  void render(std::string& out) const override;
};

class ContainerPanel : public Panel {
 public:
  using Panel::Panel;
};

class FieldSet : public Panel {
 public:
  using Panel::Panel;
  void render(std::string& out) const override;
};

class TabSheet : public Control {
 public:
  TabSheet(std::string name, std::string caption, bool closable)
      : Control(std::move(name)), caption(std::move(caption)), closable(closable) {}
  std::string caption;
  bool closable;
  void render(std::string& out) const override;

 protected:
  // A screen (frame) placed in the tab gets its ready event at once, as a frame opened from the
  // menu does. When that event fails the screen is taken out again and the tab stays empty.
  void adopted(Control& child) override;
};

class PageControl : public Control {
 public:
  explicit PageControl(std::string name) : Control(std::move(name)) {}
  TabSheet& addTab(std::string caption, bool closable, std::string name = {});
  std::vector<TabSheet*> tabs() const;
  TabSheet* activePage() const;
  void setActivePage(TabSheet& tab);
  void closeTab(TabSheet& tab);
  std::function<void(TabSheet&)> onClose;
  Handler onChange;  // the user chose or closed a tab: another one may be active now
  void fire(std::string_view event, std::string_view arg) override;
  std::optional<std::string> rightFor(std::string_view, std::string_view) const override {
    return std::nullopt;
  }
  void render(std::string& out) const override;
  Control* find(std::string_view name) override;  // the active page only
  void afterEvent() override;

 private:
  std::vector<std::unique_ptr<Control>> retired_;  // closed tabs, freed after the event
  std::string active_;                             // id of the active sheet
};

struct TreeNode {
  std::string name, caption;
  Handler onClick;
  std::vector<TreeNode> children;
  bool expanded = false;
  std::string id;          // assigned by the tree
  std::string right = {};  // needed to see and open the node; empty: none (opening only shows)
};

// A tree menu: group nodes only expand and collapse; a click on a leaf's text selects it. A node
// whose right the session lacks is left out, and a group left without nodes with it.
class TreeMenu : public Control {
 public:
  explicit TreeMenu(std::string name) : Control(std::move(name)) {}
  std::vector<TreeNode> nodes;
  TreeNode& addNode(TreeNode node, TreeNode* parent = nullptr);
  TreeNode* node(std::string_view name);
  std::string selected;  // name of the selected node
  void click(std::string_view nodeName);
  void fire(std::string_view event, std::string_view arg) override;
  std::optional<std::string> rightFor(std::string_view event, std::string_view arg) const override;
  void render(std::string& out) const override;

 private:
  int next_ = 0;
};

// A grid of plain texts. A column may have a look of its own; a hidden one stays on the server and
// is never sent to the browser.
class TextGrid : public Control {
 public:
  explicit TextGrid(std::string name) : Control(std::move(name)) {}
  struct Column {
    int width = 0;  // pixels; 0: as wide as its texts
    bool hidden = false;
    bool centred = false;
    std::string color;  // of the texts; "" the page's
  };
  std::vector<std::string> titles;
  std::vector<Column> columns;  // by index; a column without an entry has the default look
  std::vector<std::vector<std::string>> cells;
  void render(std::string& out) const override;
};

// A chart drawn in the browser (web/app/charts.js) from the table of its numbers, which stays
// beside it for assistive technology and print: one row a category, its label and its number.
class Chart : public Control {
 public:
  explicit Chart(std::string name) : Control(std::move(name)) {}
  enum class Kind { Bar, Pie };
  Kind kind = Kind::Bar;               // bars across, one a row; or a ring of slices
  std::string caption;                 // the figure's caption
  std::string labelTitle, valueTitle;  // the table's column headings
  std::string emptyText;               // the table's one row when there are no numbers
  struct Row {
    std::string label;
    long long value = 0;
  };
  std::vector<Row> rows;
  void render(std::string& out) const override;
};

class Image : public Control {
 public:
  explicit Image(std::string name) : Control(std::move(name)) {}
  std::string url, alt;
  void render(std::string& out) const override;
};

class UrlFrame : public Control {
 public:
  explicit UrlFrame(std::string name) : Control(std::move(name)) {}
  std::string url;
  void render(std::string& out) const override;
};

// HTML written by the program; shown in a sandboxed frame so that scripts in it never run.
class HtmlFrame : public Control {
 public:
  explicit HtmlFrame(std::string name) : Control(std::move(name)) {}
  std::string html;
  void render(std::string& out) const override;
};

// A button that uploads one file into the session's cache; completed(path, original name).
class FileUpload : public Control {
 public:
  explicit FileUpload(std::string name, std::string caption = {})
      : Control(std::move(name)), caption(std::move(caption)) {}
  std::string caption;
  std::string filter;  // accept list, e.g. ".xlsx" or "image/*"
  size_t maxBytes = 10 * 1024 * 1024;
  // A content check run on the received file before the completed event: a file it refuses is
  // removed and `refusedText` shown instead, and the completed event never runs.
  std::function<bool(const std::filesystem::path& received)> accepts;
  std::string refusedText;
  std::function<void(const std::filesystem::path& stored, const std::string& originalName)> onCompleted;
  void render(std::string& out) const override;
};

}  // namespace web
