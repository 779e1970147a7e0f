/*
 * Keeps the typed text, the found groups and the searched flag in step, sends the browser's
 * "search" and "pick" events to their handlers, and renders the combo box with its listbox and
 * status. Changing the text clears searched, so the nothing-found message can only appear once
 * searched is set true again with no options listed.
 */
#include "platform/web/SearchBox.hpp"

#include "platform/web/Html.hpp"

namespace web {

void SearchBox::clear() {
  text.clear();
  groups.clear();
  searched = false;
}

bool SearchBox::acceptValue(std::string_view v) {
  // The same text again reports no change and keeps the current results and flag.
  if (v == text) return false;
  text = v;
  searched = false;
  return true;
}

void SearchBox::fire(std::string_view event, std::string_view arg) {
  if (event == "search") {
    if (onSearch) onSearch();
  } else if (event == "pick") {
    if (onPick) onPick(std::string(arg));
  } else {
    // Events other than these two are left to the base control.
    Control::fire(event, arg);
  }
}

void SearchBox::render(std::string& out) const {
  bool any = false;
  // Groups without options do not count, so all-empty groups render as nothing found, with
  // aria-expanded false and the list hidden.
  for (const auto& g : groups) any = any || !g.options.empty();
  const std::string list = id() + "-list";
  out += "<div";
  attr(out, "id", id());
  attr(out, "class", "tv-search");
  attrIf(out, !visible, "hidden");
  attrIf(out, !style.empty(), "style", style);
  out += "><input type=\"text\" role=\"combobox\" aria-autocomplete=\"list\" data-search";
  inputAttrs(out, "form-control form-control-sm", false, false);
  attr(out, "value", text);
  attr(out, "aria-controls", list);
  attr(out, "aria-expanded", any ? "true" : "false");
  attrIf(out, !emptyText.empty(), "placeholder", emptyText);
  attr(out, "autocomplete", "off");
  out += "><div role=\"listbox\" class=\"tv-search-list\"";
  attr(out, "id", list);
  attr(out, "aria-label", listName);
  attrIf(out, !any, "hidden");
  out += '>';
  int n = 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    // An empty group is skipped, yet its position g still names the caption id, so caption ids
    // follow group positions.
    if (groups[g].options.empty()) continue;
    const std::string caption = list + "-g" + std::to_string(g);
    out += "<div role=\"group\"";
    attr(out, "aria-labelledby", caption);
    out += "><div role=\"presentation\" class=\"tv-search-group\"";
    attr(out, "id", caption);
    out += '>' + escape(groups[g].caption) + "</div>";
    for (const auto& o : groups[g].options) {
      out += "<div role=\"option\" aria-selected=\"false\" class=\"tv-search-option\" data-event=\"pick\"";
      // n counts options across all groups, keeping option ids unique in the list: groups of 2 and
      // 3 options give -0 through -4.
      attr(out, "id", list + "-" + std::to_string(n++));
      attr(out, "data-ctl", id());
      attr(out, "data-arg", o.key);
      out += '>' + escape(o.text);
      if (!o.detail.empty()) out += " <span class=\"tv-search-detail\">" + escape(o.detail) + "</span>";
      out += "</div>";
    }
    out += "</div>";
  }
  out += "</div>";
  // Said politely: typing on is not interrupted.
  out += "<div class=\"tv-search-none\" role=\"status\">";
  // The status region is always rendered, so a change in its text is announced; it says
  // nothingFound only after a search, with no options and a non-empty text.
  if (searched && !any && !text.empty()) escapeTo(out, nothingFound);
  out += "</div></div>";
}

}  // namespace web
