/*
 * Reads an XML report template into a Template. parse loads the text with pugixml and hands the
 * root element to a Reader, which walks <report>: its datasets, variables and styles first, then
 * each page's bands, groups and fixed objects, building plain structs. Any malformed attribute
 * stops the read with an Error naming the template and the element. Styles and repeats are applied
 * to copies of elements held in a scratch document. Each expression and text template adds its Sum
 * arguments to one shared list, which becomes Template::sums after all pages are read.
 */
#include "platform/report/Template.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <list>
#include <map>
#include <pugixml.hpp>
#include <sstream>

namespace report {

// Only '#' followed by exactly six hex digits is accepted; from_chars must consume all six, so
// "#12G456" or "#1234" throw. Each byte is scaled to 0–1, e.g. "#FF8000" gives (1, 128/255 ≈
// 0.502, 0).
Color Color::parse(const std::string& text) {
  unsigned value = 0;
  if (text.size() != 7 || text[0] != '#' ||
      std::from_chars(text.data() + 1, text.data() + 7, value, 16).ptr != text.data() + 7)
    throw std::invalid_argument("colour must be #RRGGBB: " + text);
  return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

namespace {

// State for one read of one template: the name used in messages, the folder for shared style
// files, the styles by name, and the documents whose nodes those styles and the copies point into.
class Reader {
 public:
  Reader(std::string name, std::filesystem::path folder) : name_(std::move(name)), folder_(std::move(folder)) {}

  // Every validation failure ends here, so each message carries both the template name and the
  // element name.
  [[noreturn]] void fail(const pugi::xml_node& node, const std::string& what) const {
    throw Error("Report template " + name_ + ", <" + node.name() + ">: " + what);
  }

  // An absent attribute gives the fallback. A present one must parse as a number in full, so
  // "10mm" or an empty value fail rather than read as 10 or 0. from_chars ignores the locale, so
  // template numbers always use a point.
  double number(const pugi::xml_node& node, const char* attr, double fallback) const {
    const auto a = node.attribute(attr);
    if (!a) return fallback;
    double value = 0;
    const std::string text = a.value();
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size())
      fail(node, std::string(attr) + " must be a number: " + text);
    return value;
  }

  // Presence is checked first because number would otherwise quietly return the fallback 0.
  double required(const pugi::xml_node& node, const char* attr) const {
    if (!node.attribute(attr)) fail(node, std::string(attr) + " missing");
    return number(node, attr, 0);
  }

  // Only true, false, 1 and 0 are accepted; "yes" fails. fail never returns, so no value is needed
  // after it.
  bool flag(const pugi::xml_node& node, const char* attr, bool fallback) const {
    const auto a = node.attribute(attr);
    if (!a) return fallback;
    const std::string v = a.value();
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
    fail(node, std::string(attr) + " must be true or false: " + v);
  }

  // Turns the parse error into an Error that names the element.
  std::optional<Color> color(const pugi::xml_node& node, const char* attr) const {
    const auto a = node.attribute(attr);
    if (!a) return std::nullopt;
    try {
      return Color::parse(a.value());
    } catch (const std::invalid_argument& e) {
      fail(node, e.what());
    }
  }

  // Callers check for the attribute first where it is required. Compiling the expression also
  // records its Sum arguments in sums_, which is mutable so that const readers can collect them.
  Expression expression(const pugi::xml_node& node, const char* attr) const {
    try {
      Expression e(node.attribute(attr).value());
      e.sumArguments(sums_);
      return e;
    } catch (const ExpressionError& e) {
      fail(node, e.what());
    }
  }

  // Same as expression, for literal text with bracketed expressions.
  TextTemplate text(const pugi::xml_node& node, const std::string& source) const {
    try {
      TextTemplate t(source);
      t.sumArguments(sums_);
      return t;
    } catch (const ExpressionError& e) {
      fail(node, e.what());
    }
  }

  // frame is a comma-separated list and defaults to "none", which sets no side. Items are not
  // trimmed, so "left, top" fails on " top". "all" sets all four sides.
  Sides sides(const pugi::xml_node& node) const {
    Sides s;
    std::stringstream list(node.attribute("frame").as_string("none"));
    for (std::string side; std::getline(list, side, ',');) {
      if (side == "all")
        s = {true, true, true, true};
      else if (side == "left")
        s.left = true;
      else if (side == "top")
        s.top = true;
      else if (side == "right")
        s.right = true;
      else if (side == "bottom")
        s.bottom = true;
      else if (side != "none")
        fail(node, "frame: unknown side " + side);
    }
    return s;
  }

  // bold stays empty unless the attribute is given, so a highlight keeps the object's weight
  // unless it names one.
  Highlight highlight(const pugi::xml_node& node) const {
    if (!node.attribute("when")) fail(node, "when missing");
    Highlight h{expression(node, "when"), color(node, "fill"), color(node, "color"), std::nullopt};
    if (node.attribute("bold")) h.bold = flag(node, "bold", false);
    return h;
  }

  // An object with a style: the style's attributes under the object's own, in a copy.
  pugi::xml_node styled(const pugi::xml_node& node) const {
    const auto name = node.attribute("style");
    if (!name) return node;
    const auto style = styles_.find(name.value());
    if (style == styles_.end()) fail(node, std::string("unknown style '") + name.value() + "'");
    // The copy lives in scratch_ for the Reader's lifetime. The style's own name attribute is
    // skipped, so it never reaches the object.
    auto copy = scratch_.append_copy(node);
    for (const auto a : style->second.attributes())
      if (!copy.attribute(a.name()) && std::strcmp(a.name(), "name") != 0)
        copy.append_attribute(a.name()) = a.value();
    return copy;
  }

  // A line keeps its end point as offsets: x1=10 y1=5 x2=40 y2=5 gives box {10, 5, 30, 0}. Every
  // other kind shares the box, fill and frame attributes read below.
  TemplateObject object(const pugi::xml_node& original, const Font& base) const {
    const auto node = styled(original);
    TemplateObject o;
    const std::string kind = node.name();
    if (kind == "line") {
      o.kind = TemplateObject::Kind::Line;
      const double x1 = required(node, "x1"), y1 = required(node, "y1");
      o.box = {x1, y1, required(node, "x2") - x1, required(node, "y2") - y1};
      o.frameWidth = number(node, "width", 0.2);
      o.frameColor = color(node, "color").value_or(Color{});
    } else {
      // Because these are read before the kind is checked, an unknown element without x reports "x
      // missing" rather than "unknown object".
      o.box = {required(node, "x"), required(node, "y"), required(node, "w"), required(node, "h")};
      o.fill = color(node, "fill");
      o.frame = sides(node);
      o.frameWidth = number(node, "frame-width", 0.2);
      o.frameColor = color(node, "frame-color").value_or(Color{});
      o.radius = number(node, "radius", 0);
      if (o.radius < 0) fail(node, "radius must not be negative");
      if (kind == "text") {
        o.kind = TemplateObject::Kind::Text;
        // This is the element's first text child. Whitespace-only text is kept because of the
        // parse flags in Template::parse.
        o.content = text(node, node.text().get());
        o.font = base;
        if (node.attribute("font")) o.font.family = node.attribute("font").value();
        // Falls back to the report's base size, as the family does above.
        o.font.size = number(node, "size", base.size);
        o.font.bold = flag(node, "bold", false);
        o.font.italic = flag(node, "italic", false);
        o.font.underline = flag(node, "underline", false);
        o.color = color(node, "color").value_or(Color{});
        const std::string align = node.attribute("align").as_string("left");
        if (align == "left")
          o.align = HAlign::Left;
        else if (align == "center")
          o.align = HAlign::Center;
        else if (align == "right")
          o.align = HAlign::Right;
        else if (align == "justify")
          o.align = HAlign::Justify;
        else
          fail(node, "align: " + align);
        const std::string valign = node.attribute("valign").as_string("top");
        if (valign == "top")
          o.valign = VAlign::Top;
        else if (valign == "center")
          o.valign = VAlign::Center;
        else if (valign == "bottom")
          o.valign = VAlign::Bottom;
        else
          fail(node, "valign: " + valign);
        o.wrap = flag(node, "wrap", true);
        o.padding = number(node, "padding", 0.5);
        o.rotation = static_cast<int>(number(node, "rotate", 0));
        if (o.rotation != 0 && o.rotation != 90) fail(node, "rotate must be 0 or 90");
      } else if (kind == "box") {
        o.kind = TemplateObject::Kind::Box;
        // A box is framed all round unless frame is given; frame="none" gives no frame.
        if (!node.attribute("frame")) o.frame = {true, true, true, true};
      } else if (kind == "checkbox") {
        o.kind = TemplateObject::Kind::CheckBox;
        // Without the attribute, checked stays empty.
        if (node.attribute("checked")) o.checked = expression(node, "checked");
        const std::string mark = node.attribute("mark").as_string("cross");
        if (mark != "cross" && mark != "tick") fail(node, "mark must be cross or tick");
        o.cross = mark == "cross";
      } else if (kind == "picture") {
        o.kind = TemplateObject::Kind::Picture;
        o.path = text(node, node.attribute("path").value());
        // The fallback is kept as a literal string, unlike path, which may hold expressions.
        o.fallback = node.attribute("fallback").value();
        o.keepAspect = flag(node, "keep-aspect", true);
      } else {
        fail(node, "unknown object");
      }
    }
    if (node.attribute("visible")) o.visible = expression(node, "visible");
    // These highlights apply to this object only; band-level ones are collected in band.
    for (const auto child : node.children("highlight")) o.highlights.push_back(highlight(child));
    return o;
  }

  // <repeat count dx dy index>: its objects `count` times, copy i (1, 2, …) moved (i - 1) times
  // dx and dy, with "{index}" in its attributes and texts replaced by i.
  void repeat(const pugi::xml_node& node, const Font& base, std::vector<TemplateObject>& out) const {
    // A count of 2.5 or 0 fails; the checks turn count into a whole loop bound.
    const double count = required(node, "count");
    if (count < 1 || count != static_cast<int>(count)) fail(node, "count must be a whole number from 1");
    const double dx = number(node, "dx", 0), dy = number(node, "dy", 0);
    // The index attribute names the token: index="n" gives "{n}", and the default is "{index}".
    const std::string token = "{" + std::string(node.attribute("index").as_string("index")) + "}";
    // Copies form the outer loop, so the output holds every child of copy 1, then every child of
    // copy 2, and so on.
    for (int i = 0; i < static_cast<int>(count); ++i)
      for (const auto child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        // Each copy is made from the unmodified original, so substitution and shifting never build
        // on each other.
        auto copy = scratch_.append_copy(child);
        substitute(copy, token, std::to_string(i + 1));
        // The shift comes after substitution, so x="{n}" is replaced first and then moved. With
        // x="2" and dx=4, the third copy (i=2) gets x = 2 + 4·2 = 10. Widths and heights are not
        // shifted.
        for (const auto& [name, step] : std::initializer_list<std::pair<const char*, double>>{
                 {"x", dx}, {"x1", dx}, {"x2", dx}, {"y", dy}, {"y1", dy}, {"y2", dy}})
          if (auto a = copy.attribute(name)) a.set_value(a.as_double() + step * i);
        // object then applies the copy's style, making a second copy in scratch_.
        out.push_back(object(copy, base));
      }
  }

  // Recurses into nested elements and both kinds of text node. The search resumes after the
  // inserted value, so a value containing the token is not expanded again: "A{n}-{n}" with "3"
  // becomes "A3-3".
  static void substitute(pugi::xml_node node, const std::string& token, const std::string& value) {
    const auto replaced = [&](std::string text) {
      for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
      return text;
    };
    for (auto a : node.attributes()) a.set_value(replaced(a.value()).c_str());
    for (auto child : node.children()) {
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
        child.set_value(replaced(child.value()).c_str());
      else if (child.type() == pugi::node_element)
        substitute(child, token, value);
    }
  }

  // The kind comes from the element name; a name not in the table keeps the Child default.
  Band band(const pugi::xml_node& node, const Font& base, const Template& t) const {
    static const std::pair<const char*, Band::Kind> kinds[] = {{"title", Band::Kind::Title},
                                                               {"pageHeader", Band::Kind::PageHeader},
                                                               {"data", Band::Kind::Data},
                                                               {"band", Band::Kind::Child},
                                                               {"footer", Band::Kind::Footer},
                                                               {"pageFooter", Band::Kind::PageFooter},
                                                               {"groupHeader", Band::Kind::GroupHeader},
                                                               {"groupFooter", Band::Kind::GroupFooter}};
    Band b;
    for (const auto& [name, kind] : kinds)
      if (std::strcmp(node.name(), name) == 0) b.kind = kind;
    b.height = required(node, "height");
    b.grow = flag(node, "grow", false);
    if (b.kind == Band::Kind::Data) {
      b.alias = node.attribute("alias").value();
      // Datasets are collected before any page is read, so a <dataset> may stand anywhere in
      // <report>.
      if (!t.declares(b.alias)) fail(node, "undeclared dataset '" + b.alias + "'");
    }
    // Children stay in document order; a <repeat> expands in place, and <highlight> applies to
    // every object in the band.
    for (const auto child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      if (std::strcmp(child.name(), "highlight") == 0)
        b.highlights.push_back(highlight(child));
      else if (std::strcmp(child.name(), "repeat") == 0)
        repeat(child, base, b.objects);
      else
        b.objects.push_back(object(child, base));
    }
    return b;
  }

  // <group key=…>: an optional header and footer around one data band or one inner group. The
  // result is the data band with its groups, outermost first.
  Band group(const pugi::xml_node& node, const Font& base, const Template& t) const {
    if (!node.attribute("key")) fail(node, "key missing");
    Group g{expression(node, "key"), std::nullopt, std::nullopt};
    std::optional<Band> inner;
    for (const auto child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      const std::string n = child.name();
      // Any element that is neither header nor footer is routed to inner. A second <data> or
      // <group> then trips the duplicate check, and so does an unknown element once inner is
      // filled.
      auto& slot = n == "groupHeader" ? g.header : n == "groupFooter" ? g.footer : inner;
      if (slot) fail(child, "a <group> holds one header, one <data> or <group>, and one footer");
      if (n == "group")
        slot = group(child, base, t);
      else if (n == "data" || n == "groupHeader" || n == "groupFooter")
        slot = band(child, base, t);
      else
        fail(child, "not allowed in a <group>");
    }
    if (!inner) fail(node, "a <data> band or an inner <group> is needed");
    // Inserting at the front keeps the outermost group first. For A around B around data, B is
    // inserted first and then A before it, giving [A, B].
    inner->groups.insert(inner->groups.begin(), std::move(g));
    return std::move(*inner);
  }

  // Order matters here: datasets and styles must be known before pages are read, because bands and
  // objects look them up.
  Template read(const pugi::xml_node& root) {
    if (std::strcmp(root.name(), "report") != 0) fail(root, "the root element must be <report>");
    Template t;
    // Without a name attribute, the name passed to parse is used.
    t.name = root.attribute("name").as_string(name_.c_str());
    t.margin = number(root, "margin", 10);
    const std::string separator = root.attribute("decimal-separator").as_string(".");
    if (separator.size() != 1) fail(root, "decimal-separator must be one character");
    t.decimalSeparator = separator[0];
    const std::string paper = root.attribute("paper").as_string("A4");
    if (paper != "A4") fail(root, "only A4 paper is supported");
    Font base;
    if (root.attribute("font")) base.family = root.attribute("font").value();
    base.size = number(root, "size", 10);
    // This is the report-wide default, which each page may override.
    const bool landscape = orientation(root, false);
    for (const auto child : root.children("dataset")) {
      const std::string alias = child.attribute("alias").value();
      if (alias.empty()) fail(child, "alias missing");
      if (t.declares(alias)) fail(child, "dataset '" + alias + "' declared twice");
      t.datasets.push_back({alias, child.attribute("source").value()});
    }
    for (const auto child : root.children("variable")) t.variables.push_back(child.attribute("name").value());
    // Shared styles are registered before local ones, so a local <style> with the same name as a
    // used shared style fails as defined twice.
    for (const auto child : root.children("styles")) sharedStyles(child);
    for (const auto child : root.children("style")) {
      const std::string name = child.attribute("name").value();
      if (name.empty()) fail(child, "name missing");
      if (!styles_.emplace(name, child).second) fail(child, "style '" + name + "' defined twice");
    }
    // Bands and groups keep their document order. A group is stored as its data band. Any other
    // element becomes a fixed object, and object rejects unknown names.
    for (const auto node : root.children("page")) {
      TemplatePage page;
      page.landscape = orientation(node, landscape);
      for (const auto child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string n = child.name();
        if (n == "title" || n == "pageHeader" || n == "data" || n == "band" || n == "footer" ||
            n == "pageFooter")
          page.bands.push_back(band(child, base, t));
        else if (n == "group")
          page.bands.push_back(group(child, base, t));
        else
          page.fixed.push_back(object(child, base));
      }
      t.pages.push_back(std::move(page));
    }
    if (t.pages.empty()) fail(root, "at least one <page> is needed");
    // sums_ has been filled by every expression and text read above; each of its entries becomes
    // an Expression.
    for (const auto& argument : sums_) t.sums.emplace_back(argument);
    return t;
  }

 private:
  // <styles file="…" use="a b">: the named styles of a shared style file, as if defined here.
  void sharedStyles(const pugi::xml_node& node) {
    // A relative path is joined to folder_; with an empty folder it resolves against the working
    // directory.
    const std::string file = node.attribute("file").value();
    if (file.empty()) fail(node, "file missing");
    const auto path = folder_ / file;
    // std::list keeps each loaded document at a fixed address as more are added, since styles_
    // holds nodes inside them.
    auto& doc = shared_.emplace_back();
    if (const auto result = doc.load_file(path.c_str()); !result)
      fail(node, "cannot read " + path.string() + ": " + result.description());
    std::istringstream names(node.attribute("use").value());
    // use is whitespace-separated. Styles in the file that use does not name are ignored.
    for (std::string name; names >> name;) {
      // Only direct children of the shared file's root element are searched.
      const auto style = doc.document_element().find_child_by_attribute("style", "name", name.c_str());
      if (!style) fail(node, "no style '" + name + "' in " + file);
      if (!styles_.emplace(name, style).second) fail(node, "style '" + name + "' defined twice");
    }
  }

  // Absent means inherit: a page passes the report's value, and the report passes portrait.
  bool orientation(const pugi::xml_node& node, bool fallback) const {
    const auto a = node.attribute("orientation");
    if (!a) return fallback;
    const std::string v = a.value();
    if (v != "portrait" && v != "landscape") fail(node, "orientation must be portrait or landscape");
    return v == "landscape";
  }

  std::string name_;
  std::filesystem::path folder_;                 // where a shared style file is read from
  std::list<pugi::xml_document> shared_;         // the shared style files, alive while reading
  // Nodes point into the template document, shared_ or scratch_, so they are valid only while
  // those are alive.
  std::map<std::string, pugi::xml_node> styles_;
  mutable pugi::xml_document scratch_;  // styled copies of objects, alive while reading
  mutable std::vector<std::string> sums_;
};

}  // namespace

// A linear search over the declared datasets, comparing aliases exactly.
bool Template::declares(const std::string& alias) const {
  return std::any_of(datasets.begin(), datasets.end(), [&](const auto& d) { return d.alias == alias; });
}

// parse_ws_pcdata_single keeps a text node that holds only whitespace, so <text> </text> keeps its
// space. On failure the message gives the byte offset.
Template Template::parse(const std::string& xml, const std::string& name, const std::filesystem::path& folder) {
  pugi::xml_document doc;
  const auto result =
      doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!result)
    throw Error("Report template " + name + " is not valid XML: " + result.description() + " (offset " +
                std::to_string(result.offset) + ")");
  // The Reader and doc both end with this call; the returned Template holds no pugixml nodes.
  return Reader(name, folder).read(doc.document_element());
}

// The file is read byte for byte. reports/liste.xml is named "liste", and its shared style files
// are read from reports.
Template Template::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Error("Report template not found: " + file.string());
  std::stringstream buffer;
  buffer << in.rdbuf();
  return parse(buffer.str(), file.stem().string(), file.parent_path());
}

}  // namespace report
