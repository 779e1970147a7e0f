/*
 * Renders the concrete controls as Bootstrap-styled HTML and takes back what the browser posts.
 * Inputs share openField, inputAttrs and closeField: a wrapper div carries the control's id, the
 * inner element is "<id>-in" and is posted under the bare id, and an optional refusal message is
 * tied to it by aria-describedby. acceptValue() normalises a posted value and reports whether it
 * changed; changed() then runs the handler. fire() receives events that clickAttrs marks on
 * elements as data-ctl, data-event and data-arg. Containers render their children through
 * renderElement, and PageControl renders only its active tab.
 */
#include "platform/web/Controls.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/base/Dates.hpp"
#include "platform/base/Text.hpp"
#include "platform/web/Html.hpp"
#include "platform/web/Texts.hpp"
#include "platform/web/View.hpp"

namespace web {

const InputColors& inputColors() {
  // Built on first use and shared by every caller afterwards.
  static const InputColors colors;
  return colors;
}

namespace {
// A Bootstrap Icons glyph: "upload" gives the class "bi bi-upload". It is aria-hidden because the
// element around it carries the accessible name.
std::string icon(std::string_view name) {
  std::string out = "<i class=\"bi bi-";
  out += escape(name);
  out += "\" aria-hidden=\"true\"></i>";
  return out;
}

// Marks an element as clickable for the client script: the id of the control that receives the
// event, the event name, and an optional argument that reaches fire() as `arg`.
void clickAttrs(std::string& out, const std::string& ctl, std::string_view event, std::string_view arg = {}) {
  attr(out, "data-ctl", ctl);
  attr(out, "data-event", event);
  if (!arg.empty()) attr(out, "data-arg", arg);
}
}  // namespace

void Label::render(std::string& out) const {
  // heading wins over forControl. A heading of 9 is clamped to h6; a heading of 0 with forControl
  // set gives a label; with neither set the tag is a span.
  const std::string tag = heading > 0          ? "h" + std::to_string(std::clamp(heading, 1, 6))
                          : forControl.empty() ? "span"
                                               : "label";
  out += '<' + tag;
  commonAttrs(out, "tv-label");
  if (!forControl.empty()) {
    // The target is looked up by name from the root of the tree, so it may sit anywhere in the
    // view. find() skips inactive tabs, so a target on one of them gets no for attribute.
    const Control* root = this;
    while (root->parent()) root = root->parent();
    // Points at the inner "<id>-in" element that inputAttrs gives every input, not at the wrapper
    // div.
    if (auto* target = const_cast<Control*>(root)->find(forControl)) attr(out, "for", target->id() + "-in");
  }
  out += '>';
  out += escape(shown());
  out += "</" + tag + '>';
}

// Without a row source, the caption is followed by 0.
std::string RowCounter::shown() const { return caption + std::to_string(rows ? rows->rowCount() : 0); }

void InputControl::openField(std::string& out) const {
  out += "<div";
  // The wrapper carries the control's id, so a changed input is sent again as the whole field,
  // with its label and its refusal.
  attr(out, "id", id());
  attr(out, "class", "tv-field");
  attrIf(out, !visible, "hidden");
  out += '>';
  if (!fieldLabel.empty()) {
    out += "<label class=\"form-label\"";
    attr(out, "for", id() + "-in");
    out += '>' + escape(fieldLabel) + "</label>";
  }
}

void InputControl::closeField(std::string& out) const {
  if (!refusal.empty()) {
    // Its id matches the aria-describedby that inputAttrs sets whenever refusal is non-empty, so
    // the message is read out with the input.
    out += "<div class=\"tv-refusal\"";
    attr(out, "id", id() + "-refusal");
    out += '>' + escape(refusal) + "</div>";
  }
  out += "</div>";
}

void InputControl::inputAttrs(std::string& out, std::string_view baseClass, bool labelled,
                              bool styled) const {
  // The id differs from the wrapper's by "-in", while the name is the bare id, so a posted value
  // is keyed by the control's id.
  attr(out, "id", id() + "-in");
  attr(out, "name", id());
  attr(out, "data-name", name());
  out += " data-v";
  std::string cls(baseClass);
  if (!cssClass.empty()) cls += " " + cssClass;
  attr(out, "class", cls);
  attrIf(out, !hint.empty(), "title", hint);
  attrIf(out, !enabled, "disabled");
  attrIf(out, readOnly, "readonly");
  attrIf(out, isRequired, "aria-required", "true");
  attrIf(out, invalid(), "aria-invalid", "true");
  attrIf(out, !refusal.empty(), "aria-describedby", id() + "-refusal");
  // aria-label is used only when nothing else names the input: the caller has no label, there is
  // no field label, and an accessible name is set.
  attrIf(out, !labelled && fieldLabel.empty() && !accessibleName.empty(), "aria-label", accessibleName);
  std::string st;
  if (!color.empty()) st += "background-color:" + color + ";";
  if (width > 0) st += "width:" + std::to_string(width) + "px;";
  // With styled false the style string stays off the input, so the caller can put it elsewhere, as
  // CheckBox does on its wrapper.
  if (styled) st += style;
  if (!st.empty()) attr(out, "style", st);
  attrIf(out, static_cast<bool>(onChange), "data-change");
  // exchange clears focusPending_ as it reads it, so autofocus appears in a single render only.
  // That is why this const method may change it (it must be mutable).
  attrIf(out, std::exchange(focusPending_, false), "autofocus");
}

bool Edit::acceptValue(std::string_view v) {
  std::string t(v);
  // Example: maxChars 2 and the bytes of "aéb" (61 C3 A9 62). Index 0 counts as character 0, index
  // 1 as character 1, index 2 is a continuation byte, and index 3 meets the count 2 and breaks.
  // The text is resized to 3 bytes, "aé".
  if (maxChars > 0 && t.size() > static_cast<size_t>(maxChars)) {
    // Cut at a character boundary: the limit counts characters, not bytes.
    size_t chars = 0, i = 0;
    for (; i < t.size(); ++i)
      if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80 && chars++ == static_cast<size_t>(maxChars))
        break;
    t.resize(i);
  }
  // Text that equals the old text after cutting is no change, so no change event follows.
  if (t == text) return false;
  text = std::move(t);
  return true;
}

void Edit::fire(std::string_view event, std::string_view arg) {
  // keyup runs onKeyUp and nothing else. Every other event falls to Control::fire, which throws.
  if (event == "keyup") {
    if (onKeyUp) onKeyUp();
    return;
  }
  Control::fire(event, arg);
}

void Edit::render(std::string& out) const {
  openField(out);
  out += "<input";
  attr(out, "type", passwordChar ? "password" : "text");
  inputAttrs(out, "form-control form-control-sm");
  attr(out, "value", text);
  if (maxChars > 0) attr(out, "maxlength", std::to_string(maxChars));
  attrIf(out, !emptyText.empty(), "placeholder", emptyText);
  attrIf(out, digitsOnly, "data-digits");
  attrIf(out, static_cast<bool>(onKeyUp), "data-keyup");
  // A password box lets the browser offer the stored current password; any other edit turns
  // autocomplete off.
  attr(out, "autocomplete", passwordChar ? "current-password" : "off");
  out += '>';
  closeField(out);
}

bool CheckBox::acceptValue(std::string_view v) {
  // Only "1", "on" and "true" tick the box; anything else, an empty value included, unticks it.
  bool now = v == "1" || v == "on" || v == "true";
  if (now == checked) return false;
  checked = now;
  return true;
}

void CheckBox::changed() {
  InputControl::changed();
  // onClick runs after the base change handling, and only after a browser change, never when code
  // sets checked.
  if (onClick) onClick();
}

void CheckBox::render(std::string& out) const {
  // The style is the caption's (a red bold caption); the colour stays the box's.
  out += "<div class=\"form-check\"";
  attr(out, "id", id());
  attrIf(out, !visible, "hidden");
  attrIf(out, !style.empty(), "style", style);
  out += "><input type=\"checkbox\"";
  // labelled is true when there is a caption, because the label below names the box then. styled
  // is false because the style was already put on the wrapper div.
  inputAttrs(out, "form-check-input", !caption.empty(), false);
  if (onClick) out += " data-change";
  attrIf(out, checked, "checked");
  out += "><label class=\"form-check-label\"";
  attr(out, "for", id() + "-in");
  out += '>' + escape(caption) + "</label></div>";
}

int ComboBox::itemIndex() const {
  // The position of text among items, or -1 when the text is none of them (typed, or empty).
  auto it = std::find(items.begin(), items.end(), text);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

bool ComboBox::acceptValue(std::string_view v) {
  std::string t(v);
  // Without typing, a value not among the items is refused as no change and the old text stays. An
  // empty value always passes this test, so it clears the choice.
  if (!allowTyping && !t.empty() && std::find(items.begin(), items.end(), t) == items.end()) return false;
  if (t == text) return false;
  text = std::move(t);
  return true;
}

void ComboBox::changed() {
  InputControl::changed();
  // onCloseUp runs only when the new text is one of the items.
  if (onCloseUp && itemIndex() >= 0) onCloseUp();
}

void ComboBox::render(std::string& out) const {
  openField(out);
  if (allowTyping) {
    // A text box with a drop-down arrow that lists every item, whatever the box holds (app.js
    // opens and closes the list and puts a chosen item into the box).
    const auto list = id() + "-list";
    out += "<div class=\"input-group input-group-sm tv-combo\"><input type=\"text\"";
    inputAttrs(out, "form-control form-control-sm");
    if (onCloseUp) out += " data-change";
    attr(out, "value", text);
    attrIf(out, !emptyText.empty(), "placeholder", emptyText);
    out +=
        " autocomplete=\"off\"><button type=\"button\" class=\"btn btn-outline-secondary dropdown-toggle\" "
        "data-combo aria-expanded=\"false\"";
    attr(out, "aria-controls", list);
    // With a field label of "Country" the button reads openList followed by ": Country".
    attr(out, "aria-label", texts().openList + (fieldLabel.empty() ? "" : ": " + fieldLabel));
    attrIf(out, !enabled, "disabled");
    out += "></button><ul class=\"dropdown-menu\" role=\"listbox\"";
    attr(out, "id", list);
    attrIf(out, !fieldLabel.empty(), "aria-label", fieldLabel);
    out += '>';
    for (auto& i : items) {
      out += "<li role=\"option\" class=\"dropdown-item\" tabindex=\"-1\" data-combo-item";
      attr(out, "aria-selected", i == text ? "true" : "false");
      out += '>' + escape(i) + "</li>";
    }
    out += "</ul></div>";
  } else {
    out += "<select";
    inputAttrs(out, "form-select form-select-sm");
    if (onCloseUp) out += " data-change";
    // The first option has an empty value and shows emptyText, so choosing it posts "" and clears
    // the box.
    out += "><option value=\"\">" + escape(emptyText) + "</option>";
    for (auto& i : items) {
      out += "<option";
      attr(out, "value", i);
      attrIf(out, i == text, "selected");
      out += '>' + escape(i) + "</option>";
    }
    out += "</select>";
  }
  closeField(out);
}

LookupCombo::LookupCombo(std::string name, const RowSource* source, std::string keyField,
                         std::string listField)
    : Input(std::move(name)),
      source(source),
      keyField(std::move(keyField)),
      listField(std::move(listField)) {}

std::string LookupCombo::displayText() const {
  // A linear search of the source's rows for keyValue. No source, no key or no matching row gives
  // an empty text.
  if (!source || keyValue.empty()) return {};
  int k = source->fieldIndex(keyField), l = source->fieldIndex(listField);
  for (int r = 0; r < source->rowCount(); ++r)
    if (source->text(r, k) == keyValue) return source->text(r, l);
  return {};
}

bool LookupCombo::acceptValue(std::string_view v) {
  // Any posted key is taken, whether or not a row lists it.
  if (v == keyValue) return false;
  keyValue = std::string(v);
  return true;
}

void LookupCombo::changed() {
  InputControl::changed();
  if (onCloseUp) onCloseUp();
}

std::optional<std::string> LookupCombo::rightFor(std::string_view event, std::string_view arg) const {
  // Trigger buttons act, so they need the declared right; every other event follows the base rule.
  if (event == "trigger") return declaredRight();
  return InputControl::rightFor(event, arg);
}

void LookupCombo::fire(std::string_view event, std::string_view arg) {
  if (event == "trigger") {
    int i = std::atoi(std::string(arg).c_str());
    // Indices outside the triggers list are ignored, as is a trigger without onTrigger.
    if (onTrigger && i >= 0 && i < static_cast<int>(triggers.size())) onTrigger(i);
    return;
  }
  InputControl::fire(event, arg);
}

void LookupCombo::render(std::string& out) const {
  openField(out);
  out += "<div class=\"input-group input-group-sm\"><select";
  inputAttrs(out, "form-select form-select-sm");
  if (onCloseUp) out += " data-change";
  // A list box keeps its empty choice hidden: nothing is chosen until a row is clicked.
  if (listRows > 0) attr(out, "size", std::to_string(listRows));
  // With size set the select shows as a list box, so the empty choice is hidden there and offered
  // only as a drop-down.
  out += listRows > 0 ? "><option value=\"\" hidden>" : "><option value=\"\">";
  out += escape(emptyText) + "</option>";
  bool listed = false;
  if (source) {
    int k = source->fieldIndex(keyField), l = source->fieldIndex(listField);
    for (int r = 0; r < source->rowCount(); ++r) {
      auto key = source->text(r, k);
      out += "<option";
      attr(out, "value", key);
      attrIf(out, key == keyValue, "selected");
      listed = listed || key == keyValue;
      out += '>' + escape(source->text(r, l)) + "</option>";
    }
  }
  // A key set by code that no row shows (a stored 0) shows nothing but stays the value, so that
  // the browser sends it back instead of an empty choice.
  if (!keyValue.empty() && !listed) {
    out += "<option hidden selected";
    attr(out, "value", keyValue);
    out += "></option>";
  }
  out += "</select>";
  for (size_t i = 0; i < triggers.size(); ++i) {
    out += "<button type=\"button\" class=\"btn btn-outline-secondary\"";
    clickAttrs(out, id(), "trigger", std::to_string(i));
    // Each trigger is checked with its own index as arg, so rightFor can answer per trigger. A
    // denied trigger is marked aria-disabled and its title adds why.
    const bool denied = !permits("trigger", std::to_string(i));
    attrIf(out, denied, "aria-disabled", "true");
    attr(out, "title", denied ? triggers[i].hint + ": " + texts().notPermitted : triggers[i].hint);
    attr(out, "aria-label", triggers[i].hint);
    attrIf(out, !enabled, "disabled");
    out += '>' + icon(triggers[i].icon) + "</button>";
  }
  out += "</div>";
  closeField(out);
}

std::string DatePicker::dayOf(std::string_view typed) {
  // Brings typed text into the form base::dayText writes. Slashes become dots, the emptyDate mask
  // gives "", and text that parseDay rejects also gives "".
  std::string t(base::trimmed(typed));
  std::replace(t.begin(), t.end(), '/', '.');
  if (t == DatePicker::emptyDate) return {};
  const auto day = base::parseDay(t);
  return day ? base::dayText(*day) : std::string{};
}

// It goes through dayOf, so text that is not a day clears the date.
void DatePicker::setText(std::string t) { date_ = dayOf(t); }

std::string DatePicker::value() const {
  std::string v = date_;
  // The browser sees slashes where the stored day has dots; acceptValue turns them back through
  // dayOf.
  std::replace(v.begin(), v.end(), '.', '/');
  return v;
}

bool DatePicker::acceptValue(std::string_view v) {
  auto t = dayOf(v);
  // Unparsable text becomes "", so typing rubbish over a date clears it, and that counts as a
  // change.
  if (t == date_) return false;
  date_ = std::move(t);
  return true;
}

void DatePicker::render(std::string& out) const {
  openField(out);
  out += "<input type=\"text\"";
  inputAttrs(out, "form-control form-control-sm");
  attr(out, "value", value());
  out += " data-date autocomplete=\"off\"";
  attr(out, "placeholder", texts().datePlaceholder);
  out += '>';
  closeField(out);
}

namespace {
// A real day written dd/mm/yyyy or dd.mm.yyyy, one blank and a time of day HH:mm, as
// dd.mm.yyyy HH:mm; nothing for anything else.
std::optional<std::string> strictDayTime(std::string_view typed) {
  std::string t(base::trimmed(typed));
  // dd/mm/yyyy HH:mm is exactly 16 characters, with the blank at index 10 and the colon at 13. Any
  // other length or shape fails before any parsing.
  if (t.size() != 16 || t[10] != ' ' || t[13] != ':') return std::nullopt;
  std::replace(t.begin(), t.begin() + 10, '/', '.');
  if (!base::parseDay(std::string_view(t).substr(0, 10))) return std::nullopt;
  for (size_t i : {11, 12, 14, 15})
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
  // Hours above 23 fail. The minutes need a first digit no higher than 5, and the second was
  // already checked as a digit, so 00 to 59 pass.
  if ((t[11] - '0') * 10 + (t[12] - '0') > 23 || t[14] > '5') return std::nullopt;
  return t;
}
}  // namespace

bool DateTimePicker::setText(std::string_view text) {
  auto t = strictDayTime(text);
  // Bad text returns false and keeps the old text; good text also clears any refusal.
  if (!t) return false;
  text_ = std::move(*t);
  refusal.clear();
  return true;
}

bool DateTimePicker::offersTime() const {
  // Turns "HH:mm" into minutes since midnight: "08:30" gives 510. Any other length gives -1.
  const auto minutes = [](std::string_view hhmm) {
    return hhmm.size() == 5
               ? ((hhmm[0] - '0') * 10 + hhmm[1] - '0') * 60 + (hhmm[3] - '0') * 10 + hhmm[4] - '0'
               : -1;
  };
  if (text_.empty()) return false;
  // text_ as set by setText and acceptValue reads "dd.mm.yyyy HH:mm", so everything from index 11
  // on is HH:mm.
  const int t = minutes(std::string_view(text_).substr(11)), first = minutes(firstTime);
  // With firstTime 08:00, lastTime 18:00 and a step of 15, 08:30 passes (30 % 15 == 0) and 08:40
  // fails (40 % 15 == 10). minuteStep > 0 is tested before the modulo, so a step of 0 never
  // divides.
  return t >= first && t <= minutes(lastTime) && minuteStep > 0 && (t - first) % minuteStep == 0;
}

std::string DateTimePicker::value() const {
  std::string v = text_;
  std::replace(v.begin(), v.end(), '.', '/');
  return v;
}

bool DateTimePicker::acceptValue(std::string_view v) {
  const auto t = strictDayTime(v);
  if (!t) {
    // The old text stays. render writes the count as data-refused, so the element differs after
    // every refusal, even when the message is the same.
    ++refused_;
    refusal = texts().dateTimeRefused;
    return false;
  }
  // A valid value clears the refusal even when it equals the text already held.
  refusal.clear();
  if (*t == text_) return false;
  text_ = *t;
  return true;
}

void DateTimePicker::render(std::string& out) const {
  openField(out);
  out += "<input type=\"text\"";
  inputAttrs(out, "form-control form-control-sm");
  attr(out, "value", value());
  out += " data-datetime autocomplete=\"off\"";
  attr(out, "data-step", std::to_string(minuteStep));
  attrIf(out, refused_ > 0, "data-refused", std::to_string(refused_));
  attr(out, "placeholder", texts().dateTimePlaceholder);
  out += '>';
  closeField(out);
}

void CheckListBox::insert(size_t index, std::string text) {
  // An index past the end appends the entry.
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(std::min(index, entries_.size())),
                  Entry{std::move(text)});
}

void CheckListBox::remove(size_t index) {
  // An index out of range removes nothing.
  if (index < entries_.size()) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

void CheckListBox::acceptPart(std::string_view part, std::string_view value) {
  const auto index = base::toInteger(part);
  // part is the entry index taken from the "<id>:<i>" names. Disabled lists, non-numbers and
  // indices out of range are ignored.
  if (!enabled || !index || *index < 0 || static_cast<size_t>(*index) >= entries_.size()) return;
  // The tick is set directly: no change event runs for it.
  entries_[static_cast<size_t>(*index)].checked = value == "1" || value == "on" || value == "true";
}

void CheckListBox::render(std::string& out) const {
  // A group of tick boxes named by the list's label; each box is labelled by its entry.
  out += "<div";
  attr(out, "id", id());
  attr(out, "class", "tv-field");
  attrIf(out, !visible, "hidden");
  out += '>';
  const auto title = id() + "-title";
  if (!fieldLabel.empty())
    out += "<span class=\"form-label\" id=\"" + title + "\">" + escape(fieldLabel) + "</span>";
  out += "<div role=\"group\"";
  std::string cls = "tv-checklist";
  if (!cssClass.empty()) cls += " " + cssClass;
  attr(out, "class", cls);
  if (!fieldLabel.empty())
    attr(out, "aria-labelledby", title);
  else
    attrIf(out, !accessibleName.empty(), "aria-label", accessibleName);
  std::string st;
  if (!color.empty()) st += "background-color:" + color + ";";
  if (width > 0) st += "width:" + std::to_string(width) + "px;";
  if (height > 0) st += "height:" + std::to_string(height) + "px;";
  st += style;
  attrIf(out, !st.empty(), "style", st);
  out += '>';
  for (size_t i = 0; i < entries_.size(); ++i) {
    const auto box = id() + "-in-" + std::to_string(i);
    out += "<div class=\"form-check\"><input type=\"checkbox\" class=\"form-check-input\" data-v";
    attr(out, "id", box);
    // Each box posts as "<id>:<i>", which arrives at acceptPart with "<i>" as its part.
    attr(out, "name", id() + ":" + std::to_string(i));
    attrIf(out, !enabled, "disabled");
    attrIf(out, entries_[i].checked, "checked");
    out += "><label class=\"form-check-label\"";
    attr(out, "for", box);
    out += '>' + escape(entries_[i].text) + "</label></div>";
  }
  out += "</div></div>";
}

void Button::fire(std::string_view event, std::string_view arg) {
  // Events other than click go to Control::fire. A click on a disabled or hidden button, or on one
  // without onClick, is dropped.
  if (event != "click") return Control::fire(event, arg);
  if (enabled && visible && onClick) onClick();
}

void Button::render(std::string& out) const {
  out += "<button type=\"button\"";
  // The default classes apply only when no cssClass is given, because commonAttrs appends cssClass
  // to the base. denied marks the button when the session may not click it.
  commonAttrs(out, cssClass.empty() ? "btn btn-sm btn-secondary" : "", true, !permits("click"));
  clickAttrs(out, id(), "click");
  attrIf(out, !enabled, "disabled");
  // An icon-only button is named for screen readers by its hint.
  if (caption.empty() && !hint.empty()) attr(out, "aria-label", hint);
  out += '>';
  if (!icon.empty()) out += web::icon(icon);
  out += escape(caption) + "</button>";
}

void Panel::render(std::string& out) const {
  out += "<div";
  commonAttrs(out, row ? "tv-panel tv-row" : "tv-panel");
  out += '>';
  if (!title.empty()) out += "<div class=\"tv-panel-title\">" + escape(title) + "</div>";
  renderChildren(out);
  out += "</div>";
}

void FieldSet::render(std::string& out) const {
  out += "<fieldset";
  commonAttrs(out, row ? "tv-fieldset tv-row" : "tv-fieldset");
  out += "><legend>" + escape(title) + "</legend>";
  renderChildren(out);
  out += "</fieldset>";
}

void TabSheet::render(std::string& out) const {
  out += "<div role=\"tabpanel\"";
  commonAttrs(out, "tv-tabpanel");
  attr(out, "aria-labelledby", id() + "-tab");
  out += '>';
  renderChildren(out);
  out += "</div>";
}

void TabSheet::adopted(Control& child) {
  // A Frame placed in a tab is started at once. If ready() throws, the frame is taken back out and
  // destroyed with the dropped release() result before the exception goes on, so no half-started
  // frame stays in the tree.
  auto* frame = dynamic_cast<Frame*>(&child);
  if (!frame) return;
  try {
    frame->ready();
  } catch (...) {
    release(child);
    throw;
  }
}

TabSheet& PageControl::addTab(std::string caption, bool closable, std::string name) {
  // The name defaults to the caption, and the first tab added becomes the active one.
  auto& t = add<TabSheet>(name.empty() ? caption : std::move(name), std::move(caption), closable);
  if (active_.empty()) active_ = t.id();
  return t;
}

std::vector<TabSheet*> PageControl::tabs() const {
  std::vector<TabSheet*> out;
  for (auto& c : children())
    if (auto* t = dynamic_cast<TabSheet*>(c.get())) out.push_back(t);
  return out;
}

TabSheet* PageControl::activePage() const {
  for (auto* t : tabs())
    if (t->id() == active_) return t;
  // When active_ names no tab, for instance after the last tab was closed and active_ emptied, the
  // first tab counts as active; the result is null only when there are no tabs.
  auto all = tabs();
  return all.empty() ? nullptr : all.front();
}

void PageControl::setActivePage(TabSheet& tab) { active_ = tab.id(); }

void PageControl::closeTab(TabSheet& tab) {
  auto all = tabs();
  auto it = std::find(all.begin(), all.end(), &tab);
  if (it == all.end()) return;
  if (tab.id() == active_) {
    // The neighbour to the left becomes active, as tab strips usually do.
    TabSheet* next = it != all.begin() ? *(it - 1) : (it + 1 != all.end() ? *(it + 1) : nullptr);
    active_ = next ? next->id() : std::string{};
  }
  // onClose runs while the tab is still in the tree.
  if (onClose) onClose(tab);
  auto owned = release(tab);
  // The tab is kept alive in retired_ until afterEvent(), so a handler running inside the closed
  // tab does not lose its own objects mid-event.
  retired_.push_back(std::move(owned));
}

Control* PageControl::find(std::string_view name) {
  if (this->name() == name) return this;
  auto* a = activePage();
  return a ? a->find(name) : nullptr;
}

void PageControl::afterEvent() {
  // The closed tabs are freed first, then the remaining children get their afterEvent.
  retired_.clear();
  Control::afterEvent();
}

void PageControl::fire(std::string_view event, std::string_view arg) {
  TabSheet* tab = nullptr;
  for (auto* t : tabs())
    if (t->id() == arg) tab = t;
  if (!tab) return;  // a tab closed meanwhile
  // Both events run onChange, even a close on a tab that is not closable and therefore stays open.
  if (event == "select" || event == "close") {
    if (event == "select") setActivePage(*tab);
    if (event == "close" && tab->closable) closeTab(*tab);
    if (onChange) onChange();
    return;
  }
  Control::fire(event, arg);
}

void PageControl::render(std::string& out) const {
  out += "<div";
  commonAttrs(out, "tv-pages");
  auto* active = activePage();
  std::vector<const TabSheet*> shown;
  for (auto* t : tabs())
    if (t->visible) shown.push_back(t);
  // The tab list holds the tabs alone (each named by its caption); the close buttons follow it and
  // are laid over their tabs: the strip is a grid whose column k is tab k (app.css).
  const auto n = std::to_string(shown.size());
  out += "><div class=\"tv-tabstrip\"";
  // Three shown tabs give "repeat(3,max-content) 1fr": one column per tab plus a filler column.
  attr(out, "style", "grid-template-columns:repeat(" + n + ",max-content) 1fr");
  out += "><div class=\"nav nav-tabs\" role=\"tablist\"";
  attr(out, "style", "grid-column:1 / span " + n);
  out += '>';
  for (auto* t : shown) {
    bool on = t == active;
    out += "<span class=\"nav-link";
    out += on ? " active" : "";
    out += t->closable ? " tv-closable\"" : "\"";
    out += " role=\"tab\"";
    attr(out, "id", t->id() + "-tab");
    attr(out, "aria-selected", on ? "true" : "false");
    attr(out, "aria-controls", t->id());
    // Only the active tab is in the tab order; the others are reached by the tab list's own keys.
    attr(out, "tabindex", on ? "0" : "-1");
    clickAttrs(out, id(), "select", t->id());
    out += '>' + escape(t->caption) + "</span>";
  }
  out += "</div>";
  for (std::size_t k = 0; k < shown.size(); ++k) {
    const auto* t = shown[k];
    if (!t->closable) continue;
    out += "<button type=\"button\" class=\"btn-close tv-tab-close\"";
    // Grid columns count from 1, so the close button of shown tab k sits in column k+1, over that
    // tab.
    attr(out, "style", "grid-column:" + std::to_string(k + 1));
    clickAttrs(out, id(), "close", t->id());
    attr(out, "aria-label", texts().close + ": " + t->caption);
    out += "></button>";
  }
  out += "</div>";
  // Only the active page is rendered, through renderElement, so it is logged as its own part;
  // other tabs send nothing.
  if (active) active->renderElement(out);
  out += "</div>";
}

TreeNode& TreeMenu::addNode(TreeNode node, TreeNode* parent) {
  // The id is the menu's id, "-n" and a per-menu counter, so node ids stay unique within the page.
  node.id = id() + "-n" + std::to_string(next_++);
  auto& list = parent ? parent->children : nodes;
  list.push_back(std::move(node));
  // The reference points into the parent's vector, and a later addNode to the same list may move
  // it.
  return list.back();
}

namespace {
// A depth-first search over the whole tree, collapsed groups included, matching either the node id
// or the node name.
TreeNode* findNode(std::vector<TreeNode>& list, std::string_view key, bool byId) {
  for (auto& n : list) {
    if ((byId ? n.id : n.name) == key) return &n;
    if (auto* f = findNode(n.children, key, byId)) return f;
  }
  return nullptr;
}

// A node is shown when the session holds its right and, for a group, shows one of its nodes.
bool shown(const TreeMenu& menu, const TreeNode& n) {
  if (!n.right.empty() && !menu.holds(n.right)) return false;
  // A leaf shows when its right is held; a group also needs at least one shown node below it, so a
  // group whose every node is denied disappears.
  return n.children.empty() ||
         std::any_of(n.children.begin(), n.children.end(), [&](auto& c) { return shown(menu, c); });
}

void renderNodes(std::string& out, const TreeMenu& menu, const std::vector<TreeNode>& list, int level) {
  const auto& ctl = menu.id();
  const auto& selected = menu.selected;
  for (auto& n : list) {
    if (!shown(menu, n)) continue;
    bool group = !n.children.empty();
    out += "<li role=\"treeitem\"";
    attr(out, "id", n.id);
    attr(out, "data-name", n.name);
    attr(out, "aria-level", std::to_string(level));
    if (group) attr(out, "aria-expanded", n.expanded ? "true" : "false");
    attr(out, "aria-selected", n.name == selected ? "true" : "false");
    out += "><span class=\"tv-node";
    if (n.name == selected) out += " active";
    out += "\" tabindex=\"0\"";
    // Groups fire toggle and leaves fire click, each with the node id; fire() treats the two
    // alike.
    clickAttrs(out, ctl, group ? "toggle" : "click", n.id);
    out += '>';
    if (group)
      out += n.expanded ? "<i class=\"bi bi-chevron-down\"></i> " : "<i class=\"bi bi-chevron-right\"></i> ";
    out += escape(n.caption) + "</span>";
    // A collapsed group renders none of its nodes.
    if (group && n.expanded) {
      out += "<ul role=\"group\">";
      renderNodes(out, menu, n.children, level + 1);
      out += "</ul>";
    }
    out += "</li>";
  }
}
}  // namespace

TreeNode* TreeMenu::node(std::string_view name) { return findNode(nodes, name, false); }

void TreeMenu::click(std::string_view nodeName) {
  auto* n = node(nodeName);
  if (!n) return;
  // A click on a group only opens or closes it: it neither selects nor runs a handler.
  if (!n->children.empty()) {
    n->expanded = !n->expanded;
    return;
  }
  selected = n->name;
  if (n->onClick) n->onClick();
}

void TreeMenu::fire(std::string_view event, std::string_view arg) {
  auto* n = findNode(nodes, arg, true);
  if (!n) return;
  // The node found by id is clicked again by its name, through click().
  if (event == "click" || event == "toggle") return click(n->name);
  Control::fire(event, arg);
}

std::optional<std::string> TreeMenu::rightFor(std::string_view event, std::string_view arg) const {
  const auto* n = findNode(const_cast<std::vector<TreeNode>&>(nodes), arg, true);
  // Only a click on a node that names a right needs it. Toggles, and nodes without a right, only
  // change what is shown.
  if (event != "click" || !n || n->right.empty()) return std::nullopt;
  return n->right;
}

void TreeMenu::render(std::string& out) const {
  // The menu is the page's navigation.
  out += "<nav";
  commonAttrs(out, "tv-menu");
  attrIf(out, !accessibleName.empty(), "aria-label", accessibleName);
  out += "><ul role=\"tree\" class=\"tv-tree\"";
  attrIf(out, !accessibleName.empty(), "aria-label", accessibleName);
  out += '>';
  renderNodes(out, *this, nodes, 1);
  out += "</ul></nav>";
}

void TextGrid::render(std::string& out) const {
  static const Column plain;
  // Columns beyond those described take the default Column look.
  const auto look = [this](std::size_t c) -> const Column& {
    return c < columns.size() ? columns[c] : plain;
  };
  // The width is the larger of the title count and the longest row; shorter rows are padded with
  // empty cells.
  std::size_t width = titles.size();
  for (auto& r : cells) width = std::max(width, r.size());
  // The shown columns' cell attributes, made once: a grid may hold thousands of rows.
  std::vector<std::string> attrs(width);
  for (std::size_t c = 0; c < width; ++c) {
    const auto& l = look(c);
    std::string style;
    if (l.centred) style += "text-align:center;";
    if (!l.color.empty()) style += "color:" + l.color + ";";
    attrIf(attrs[c], !style.empty(), "style", style);
  }
  const auto cell = [&](std::string_view open, std::string_view close, std::size_t c, std::string_view text) {
    // Hidden columns are skipped alike in the colgroup, the header and every row.
    if (look(c).hidden) return;
    out += open;
    out += attrs[c];
    out += '>';
    escapeTo(out, text);
    out += close;
  };
  out += "<table";
  commonAttrs(out, "table table-sm table-bordered tv-textgrid");
  out += "><colgroup>";
  for (std::size_t c = 0; c < width; ++c) {
    const auto& l = look(c);
    if (l.hidden) continue;
    out += "<col";
    attrIf(out, l.width > 0, "style", "width:" + std::to_string(l.width) + "px");
    out += '>';
  }
  out += "</colgroup><thead><tr>";
  for (std::size_t c = 0; c < width; ++c)
    cell("<th scope=\"col\"", "</th>", c,
         c < titles.size() ? std::string_view(titles[c]) : std::string_view());
  out += "</tr></thead><tbody>";
  for (auto& r : cells) {
    out += "<tr>";
    for (std::size_t c = 0; c < width; ++c)
      cell("<td", "</td>", c, c < r.size() ? std::string_view(r[c]) : std::string_view());
    out += "</tr>";
  }
  out += "</tbody></table>";
}

void Chart::render(std::string& out) const {
  out += "<figure";
  commonAttrs(out, "tv-chart");
  attr(out, "data-chart", kind == Kind::Pie ? "pie" : "bar");
  out += "><figcaption>";
  escapeTo(out, caption);
  // Bars need room for each label; a ring is as high as it is wide.
  const auto plotHeight = kind == Kind::Pie ? 200 : std::max<std::size_t>(80, 24 * rows.size() + 16);
  out += "</figcaption><div class=\"tv-chart-body\"><div class=\"tv-chart-plot\" aria-hidden=\"true\"";
  attrIf(out, !rows.empty(), "style", "height:" + std::to_string(plotHeight) + "px");
  // Without rows the plot is hidden and the table shows emptyText in one wide cell.
  attrIf(out, rows.empty(), "hidden");
  out += "></div><table class=\"table table-sm tv-chart-table\"><thead><tr><th scope=\"col\">";
  escapeTo(out, labelTitle);
  out += "</th><th scope=\"col\">";
  escapeTo(out, valueTitle);
  out += "</th></tr></thead><tbody>";
  for (const auto& r : rows) {
    out += "<tr><th scope=\"row\">";
    escapeTo(out, r.label);
    out += "</th><td>" + std::to_string(r.value) + "</td></tr>";
  }
  if (rows.empty()) {
    out += "<tr><td colspan=\"2\">";
    escapeTo(out, emptyText);
    out += "</td></tr>";
  }
  out += "</tbody></table></div></figure>";
}

void Image::render(std::string& out) const {
  // No picture: an empty frame of the image's size, not a broken image with its alt text.
  if (url.empty()) {
    out += "<span role=\"img\"";
    commonAttrs(out, "tv-image tv-image-empty");
    attrIf(out, !alt.empty(), "aria-label", alt);
    out += "></span>";
    return;
  }
  out += "<img";
  commonAttrs(out, "tv-image");
  attr(out, "src", url);
  attr(out, "alt", alt);
  out += '>';
}

namespace {
// A frame is titled by its accessible name, else by the caption of the view it stands in.
std::string frameTitle(const Control& frame) {
  // The accessible name wins; otherwise the caption of the nearest View up the chain is used;
  // outside a view the title is empty.
  if (!frame.accessibleName.empty()) return frame.accessibleName;
  for (const Control* c = &frame; c; c = c->parent())
    if (auto* v = dynamic_cast<const View*>(c)) return v->caption;
  return {};
}
}  // namespace

void UrlFrame::render(std::string& out) const {
  out += "<iframe";
  commonAttrs(out, "tv-frame");
  // An empty url still gives the frame a valid blank document.
  attr(out, "src", url.empty() ? "about:blank" : url);
  attr(out, "title", frameTitle(*this));
  out += "></iframe>";
}

void HtmlFrame::render(std::string& out) const {
  out += "<iframe";
  commonAttrs(out, "tv-frame tv-htmlframe");
  // A sandbox without allow-scripts or allow-same-origin keeps scripts and same-origin access off
  // for the embedded HTML; only popups may open.
  attr(out, "sandbox", "allow-popups allow-popups-to-escape-sandbox");
  attr(out, "title", frameTitle(*this));
  attr(out, "srcdoc", "<!DOCTYPE html><meta charset=\"utf-8\">" + html);
  out += "></iframe>";
}

// A button that opens the file chooser of the hidden file input beside it (app.js).
void FileUpload::render(std::string& out) const {
  out += "<span class=\"tv-upload-box\"";
  attr(out, "id", id());
  attrIf(out, !visible, "hidden");
  out += "><button type=\"button\"";
  const bool denied = !permits("upload");
  // withId is false because the wrapper span already carries the id.
  commonAttrs(out, "btn btn-sm btn-outline-primary tv-upload", false, denied);
  // Disabled, it stays focusable and hoverable so that its hint can say why.
  attrIf(out, !enabled && !denied, "aria-disabled", "true");
  out += '>' + icon("upload") + " " + escape(caption) + "</button><input type=\"file\" hidden";
  attr(out, "id", id() + "-in");
  attr(out, "data-upload", id());
  // The size limit and its message are both written on the input for the client script.
  attr(out, "data-max", std::to_string(maxBytes));
  attr(out, "data-too-large", web::fileTooLarge(maxBytes));
  attrIf(out, !filter.empty(), "accept", filter);
  // The file input is disabled whether the control is disabled or the right is missing, so no file
  // can be chosen in either case.
  attrIf(out, !enabled || denied, "disabled");
  out += "></span>";
}

}  // namespace web
