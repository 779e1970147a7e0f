#pragma once
// A report template as read from its XML file:
//
//   <report name="Liste" orientation="portrait" margin="10" font="Liberation Sans" size="10"
//           decimal-separator=",">                   computed numbers print 1,5 (default 1.5)
//     <dataset alias="DsListe" source="Liste"/>           source: what the caller binds it to
//     <variable name="Baslik"/>
//     <styles file="stiller.xml" use="hucre baslik"/>     styles of a shared file, by name
//     <style name="baslik" bold="true" size="12"/>        attributes for objects with style="baslik"
//     <page>
//       <title height="20"> objects </title>             once, at the top of the first sheet
//       <pageHeader height="8"> objects </pageHeader>    at the top of every sheet
//       <data alias="DsListe" height="6" grow="true">     once per row of the alias
//         <highlight when='DsListe."Durum" = 1' fill="#D8D8D8"/>
//         objects
//       </data>
//       <group key='DsListe."Alan"'>                       rows in runs of equal keys
//         <groupHeader height="7"> objects </groupHeader>   before the first row of each run
//         <data …> or another <group>                       groups nest, outermost first
//         <groupFooter height="6"> objects </groupFooter>   after the last row of each run
//       </group>
//       <band height="5"> objects </band>                once, where it stands in the flow
//       <footer height="10"> objects </footer>           once, after the rows
//       <pageFooter height="6"> objects </pageFooter>    at the foot of every sheet
//       objects                                          fixed on every sheet of this page
//     </page>
//   </report>
//
// Objects (millimetres, relative to their band or to the printable area of the page):
//   <text x y w h align valign bold italic underline size font color fill frame frame-width
//         frame-color radius wrap padding rotate visible>literal text and [expressions]</text>
//   <line x1 y1 x2 y2 width color/>   <box x y w h fill frame frame-width frame-color radius/>
// radius (mm) rounds the corners of a frame or fill; a rounded frame is always the whole outline.
// A text that does not fit its box (more than half a line below it, or wider than the box where
// it does not wrap) is cut off where it leaves the box and recorded among the errors.
//   <checkbox x y w h checked mark="cross|tick"/>   <picture x y w h path fallback keep-aspect/>
//   <repeat count="31" dx="4" index="n"> objects </repeat>   in a band: the objects 31 times, copy
//         n moved (n - 1) * dx (and dy) to the right (down), "{n}" in its attributes and texts
//         replaced by n
// Texts hold expressions (Expression.hpp): [Alias."Field"], where a result repeats a column name
// [Alias."Field_1"] is its second column of that name; [FormatDate(Alias."Day", 'dd/MM/yyyy')].
// An object's own attributes override those of its style. A page without bands is one fixed
// sheet. Each <page> starts a new sheet.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/report/Document.hpp"
#include "platform/report/Expression.hpp"

namespace report {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A condition that changes an object's look for the rows where it holds.
struct Highlight {
  Expression when;
  std::optional<Color> fill;
  std::optional<Color> color;
  std::optional<bool> bold;
};

struct TemplateObject {
  enum class Kind { Text, Line, Box, CheckBox, Picture } kind = Kind::Text;
  Rect box;  // a line runs from (x, y) to (x + w, y + h)
  TextTemplate content;
  Font font;
  Color color;
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  bool wrap = true;
  double padding = 0.5;
  int rotation = 0;
  std::optional<Color> fill;
  Sides frame;
  double frameWidth = 0.2;
  Color frameColor;
  double radius = 0;
  std::optional<Expression> visible;
  std::optional<Expression> checked;
  bool cross = true;
  TextTemplate path;
  std::string fallback;
  bool keepAspect = true;
  std::vector<Highlight> highlights;
};

struct Group;

struct Band {
  enum class Kind {
    Title,
    PageHeader,
    Data,
    Child,
    Footer,
    PageFooter,
    GroupHeader,
    GroupFooter
  } kind = Kind::Child;
  double height = 0;
  std::string alias;  // data bands
  bool grow = false;  // taller when a wrapped text needs it; objects reaching the bottom follow
  std::vector<TemplateObject> objects;
  std::vector<Highlight> highlights;  // for every object of the band
  std::vector<Group> groups;          // data bands: the groups around them, outermost first
};

// A run of rows with the same key: a header before its first row, a footer after its last.
struct Group {
  Expression key;
  std::optional<Band> header;
  std::optional<Band> footer;
};

struct TemplateDataset {
  std::string alias;
  std::string source;  // the caller's name for the data it binds; empty when not given
};

struct TemplatePage {
  bool landscape = false;
  std::vector<Band> bands;
  std::vector<TemplateObject> fixed;
};

struct Template {
  std::string name;
  double margin = 10;
  char decimalSeparator = '.';
  std::vector<TemplateDataset> datasets;
  std::vector<std::string> variables;
  std::vector<TemplatePage> pages;
  std::vector<Expression> sums;  // the arguments of every Sum(…) in the template, each once

  bool declares(const std::string& alias) const;

  // Throws Error naming the file and what is wrong with it.
  static Template load(const std::filesystem::path& file);
  // `folder`: where the files a template names (a shared style file) are read from.
  static Template parse(const std::string& xml, const std::string& name = "rapor",
                        const std::filesystem::path& folder = {});
};

}  // namespace report
