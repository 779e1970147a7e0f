#pragma once
// A search box that lists what it finds as the user types: a combo box whose list holds groups of
// options. The browser (web/app/search.js) sends "search" a moment after the typing stops, moves
// through the options with the arrow keys and sends "pick" with an option's key on Enter or a
// click. A text that found nothing is said (`nothingFound`) in a polite status instead of the list.
#include <functional>
#include <string>
#include <vector>

#include "platform/web/Controls.hpp"

namespace web {

class SearchBox : public Input<SearchBox> {
 public:
  explicit SearchBox(std::string name) : Input(std::move(name)) {}
  struct Option {
    std::string key;     // sent with "pick"
    std::string text;    // what the option says
    std::string detail;  // shown after it, smaller
  };
  struct Group {
    std::string caption;
    std::vector<Option> options;
  };
  std::string text;
  std::string emptyText;      // placeholder
  std::string nothingFound;   // said when the text found nothing
  std::string listName;       // the list's accessible name
  std::vector<Group> groups;  // what the text found
  bool searched = false;      // groups answer the text: nothingFound may be said
  Handler onSearch;
  std::function<void(const std::string& key)> onPick;
  // Empties the text and the list.
  void clear();
  std::string value() const override { return text; }
  bool acceptValue(std::string_view v) override;
  void fire(std::string_view event, std::string_view arg) override;
  void render(std::string& out) const override;
};

}  // namespace web
