#pragma once
// What an event's answer carries. While a session renders, each control notes where its element
// lies in the text; the next render is compared with the one the browser last received, element by
// element, and only the smallest elements that differ travel back, as htmx partials that the
// browser morphs into the page by id. Nothing that did not change is sent again.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// One element of a rendered page: its id, its text and the element it lies in.
struct RenderedPart {
  static constexpr size_t none = static_cast<size_t>(-1);
  std::string id;
  size_t begin = 0, end = 0;
  size_t parent = none;  // index in the parts, none for an element of the page's top level
};

struct Rendered {
  std::string html;
  std::vector<RenderedPart> parts;  // in document order
};

// Notes the parts of the render in progress on this thread into `into` while it lives; controls
// report their elements through open() and close(), which do nothing while no log is kept.
class PartLog {
 public:
  explicit PartLog(Rendered& into);
  ~PartLog();
  PartLog(const PartLog&) = delete;
  PartLog& operator=(const PartLog&) = delete;

  static void open(std::string_view id, size_t at);
  static void close(size_t at);

 private:
  Rendered& into_;
  PartLog* outer_;
  size_t current_ = RenderedPart::none;
};

// The partials that turn the page as `before` rendered it into `after`; empty when nothing changed.
std::string changes(const Rendered& before, const Rendered& after);
// The whole content of the page as one partial, for a browser whose page is not `before`.
std::string whole(const Rendered& after);

}  // namespace web
