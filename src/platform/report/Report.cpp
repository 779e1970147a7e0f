#include "platform/report/Report.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>
#include <utility>

#include "platform/base/Dates.hpp"
#include "platform/report/TextLayout.hpp"

namespace report {

namespace {

constexpr double kEpsilon = 0.001;
// Room below a wrapped text in a growing band, so that descenders are not cut off.
constexpr double kGrowSlack = 0.5;

bool sameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// One object with its expressions evaluated for the current row and sheet.
struct Evaluated {
  const TemplateObject* object = nullptr;
  Rect box;
  std::string text;
  Font font;
  Color color;
  std::optional<Color> fill;
  bool checked = false;
  std::string picture;
};

}  // namespace

// One preparation: walks the template's pages and bands and appends sheets to the document.
class Report::Run : public Scope {
 public:
  explicit Run(Report& report) : r_(report) {}

  void execute() {
    for (const auto& dataset : r_.template_.datasets)
      if (auto* source = find(dataset.alias); source && source->rowCount() > 0) moveTo(*source, 0);
    for (const auto& page : r_.template_.pages) preparePage(page);
  }

  Value field(const std::string& alias, const std::string& name) override {
    auto* source = find(alias);
    if (!source) {
      fault("Dataset " + alias + " is not bound");
      return Value();
    }
    auto value = source->field(name);
    if (!value) {
      fault("Dataset " + alias + " has no field " + name);
      return Value();
    }
    return std::move(*value);
  }

  Value identifier(const std::string& name) override {
    if (const auto it = r_.variables_.find(name); it != r_.variables_.end())
      return variable(name, it->second);
    const auto& declared = r_.template_.variables;
    if (std::find(declared.begin(), declared.end(), name) != declared.end()) return Value();
    if (sameWord(name, "Date")) return today();
    if (sameWord(name, "Line")) return static_cast<double>(line_);
    if (sameWord(name, "Page")) return static_cast<double>(r_.document_.pages.size());
    if (sameWord(name, "TotalPages")) return Value(kTotalPagesMark);
    if (sameWord(name, "Count")) return static_cast<double>(totals_->count);
    fault("Unknown name " + name);
    return Value();
  }

  Value sum(const std::string& argument) override {
    const auto& sums = r_.template_.sums;
    for (std::size_t i = 0; i < sums.size(); ++i)
      if (sums[i].source() == argument) return totals_->sums[i];
    return Value();  // every Sum of the template is among them
  }

  // Once per preparation: the alias's rows do not change while it runs.
  Value sumOver(const std::string& alias, const std::string& argument,
                const std::function<Value()>& rowValue) override {
    const auto key = alias + '\n' + argument;
    if (const auto it = sumsOver_.find(key); it != sumsOver_.end()) return it->second;
    auto* source = find(alias);
    if (!source) {
      fault("Dataset " + alias + " is not bound");
      return Value();
    }
    const auto at = rows_.find(source);
    const auto saved = at == rows_.end() ? std::nullopt : std::optional<std::size_t>(at->second);
    const auto savedLine = line_;
    double total = 0;
    for (std::size_t row = 0; row < source->rowCount(); ++row) {
      moveTo(*source, row);
      line_ = static_cast<int>(row) + 1;
      double n = 0;
      const auto value = guarded(rowValue, Value());
      if (value.asNumber(n))
        total += n;
      else if (!value.text().empty())
        fault("Sum(" + argument + ", " + alias + "): number expected: '" + value.text() + "'");
    }
    if (saved) moveTo(*source, *saved);
    line_ = savedLine;
    return sumsOver_.emplace(key, total).first->second;
  }

 private:
  DataSource* find(const std::string& alias) const {
    const auto it = r_.sources_.find(alias);
    return it == r_.sources_.end() ? nullptr : it->second;
  }

  // Moves a source, remembering where, so that a Sum over its alias can put it back.
  void moveTo(DataSource& source, std::size_t row) {
    source.moveTo(row);
    rows_[&source] = row;
  }

  void fault(const std::string& message) {
    if (std::find(r_.errors_.begin(), r_.errors_.end(), message) == r_.errors_.end())
      r_.errors_.push_back(message);
  }

  Value variable(const std::string& name, const std::string& source) {
    if (depth_ > 16) {
      fault("Variable " + name + " refers to itself");
      return Value();
    }
    auto parsed = parsed_.find(name);
    if (parsed == parsed_.end()) {
      try {
        parsed = parsed_.emplace(name, Expression(source)).first;
      } catch (const ExpressionError& e) {
        fault("Variable " + name + ": " + e.what());
        return Value();
      }
    }
    ++depth_;
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{depth_};
    return parsed->second.evaluate(*this);
  }

  Value today() const {
    const auto day = r_.today_ ? r_.today_() : base::localToday();
    char text[16];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d", static_cast<unsigned>(day.day()),
                  static_cast<unsigned>(day.month()), static_cast<int>(day.year()));
    return Value(std::string(text));
  }

  std::function<void(const ExpressionError&)> onFault() {
    return [this](const ExpressionError& e) { fault(e.what()); };
  }

  template <typename F>
  auto guarded(F&& f, decltype(f()) fallback) -> decltype(f()) {
    try {
      return f();
    } catch (const ExpressionError& e) {
      fault(e.what());
      return fallback;
    }
  }

  // ---- totals -------------------------------------------------------------------------------

  // Count and the Sum values over a run of rows.
  struct Totals {
    std::size_t count = 0;
    std::vector<double> sums;
  };

  Totals freshTotals() const { return {0, std::vector<double>(r_.template_.sums.size(), 0.0)}; }

  // Makes `totals` what Count and Sum read, until the end of the scope.
  class Reading {
   public:
    Reading(const Totals*& current, const Totals* totals)
        : current_(current), saved_(std::exchange(current, totals)) {}
    ~Reading() { current_ = saved_; }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

   private:
    const Totals*& current_;
    const Totals* saved_;
  };

  // The values of the template's Sum arguments in the current row.
  void rowValues(std::vector<double>& values) {
    const auto& sums = r_.template_.sums;
    values.assign(sums.size(), 0.0);
    for (std::size_t i = 0; i < sums.size(); ++i) {
      const auto value = guarded([&] { return sums[i].evaluate(*this); }, Value());
      if (!value.asNumber(values[i]) && !value.text().empty())
        fault("Sum(" + sums[i].source() + "): number expected: '" + value.text() + "'");
    }
  }

  static void add(Totals& totals, const std::vector<double>& values) {
    ++totals.count;
    for (std::size_t i = 0; i < values.size(); ++i) totals.sums[i] += values[i];
  }

  // ---- sheets -------------------------------------------------------------------------------

  void preparePage(const TemplatePage& page) {
    page_ = &page;
    pageTotals_ = freshTotals();
    totals_ = &pageTotals_;
    pageHeader_ = pageFooter_ = nullptr;
    for (const auto& band : page.bands) {
      if (band.kind == Band::Kind::PageHeader && !pageHeader_) pageHeader_ = &band;
      if (band.kind == Band::Kind::PageFooter && !pageFooter_) pageFooter_ = &band;
    }
    openSheet(true);
    for (const auto& band : page.bands) {
      switch (band.kind) {
        case Band::Kind::Data:
          dataBand(band);
          break;
        case Band::Kind::Child:
        case Band::Kind::Footer:
          flow(band);
          break;
        default:
          break;
      }
    }
    closeSheet();
  }

  // The rows of a data band, with the headers and footers of its groups where keys change.
  void dataBand(const Band& band) {
    auto* source = find(band.alias);
    if (!source) {
      fault("Dataset " + band.alias + " is not bound");
      return;
    }
    const auto& groups = band.groups;
    // totals[0]: every row of the band; totals[level + 1]: the rows of the open group at `level`.
    std::vector<Totals> totals(groups.size() + 1, freshTotals());
    std::vector<std::string> keys(groups.size()), previous(groups.size());
    std::vector<double> values;
    // Footers from the innermost group out to `outer`, over the rows that end with the current one.
    auto footers = [&](std::size_t outer) {
      for (auto level = groups.size(); level-- > outer;) {
        totals_ = &totals[level + 1];
        if (groups[level].footer) flow(*groups[level].footer);
      }
    };
    const auto rows = source->rowCount();
    rowAlias_ = &band.alias;
    for (std::size_t row = 0; row < rows; ++row) {
      moveTo(*source, row);
      line_ = static_cast<int>(row) + 1;
      for (std::size_t level = 0; level < groups.size(); ++level)
        keys[level] = guarded([&] { return groups[level].key.evaluate(*this).text(); }, std::string());
      // The outermost group whose key changed; every group inside it starts again too.
      std::size_t changed = 0;
      if (row > 0) {
        while (changed < groups.size() && keys[changed] == previous[changed]) ++changed;
        if (changed < groups.size()) {
          moveTo(*source, row - 1);
          --line_;
          footers(changed);
          moveTo(*source, row);
          ++line_;
        }
      }
      for (auto level = changed; level < groups.size(); ++level) {
        totals[level + 1] = freshTotals();
        totals_ = &totals[level + 1];
        if (groups[level].header) flow(*groups[level].header);
      }
      rowValues(values);
      for (auto& t : totals) add(t, values);
      totals_ = &totals.back();
      flow(band);
      // The page's totals take the row once it is printed: a page footer counts its own rows.
      add(pageTotals_, values);
      previous.swap(keys);
    }
    if (rows > 0) footers(0);
    totals_ = &pageTotals_;
    line_ = 0;
    rowAlias_ = nullptr;
  }

  void openSheet(bool first) {
    // Titles and page headers read the page's totals, whatever band broke the sheet.
    Reading reading(totals_, &pageTotals_);
    Page sheet;
    if (page_->landscape) std::swap(sheet.width, sheet.height);
    r_.document_.pages.push_back(std::move(sheet));
    if (r_.onPage_) r_.onPage_(r_.document_.pages.size());
    const double margin = r_.template_.margin;
    const auto& current = r_.document_.pages.back();
    cursor_ = margin;
    bottom_ = current.height - margin - (pageFooter_ ? pageFooter_->height : 0);
    flowOnSheet_ = false;
    for (const auto& object : page_->fixed) place(evaluate(object, {}), margin, margin);
    if (first)
      for (const auto& band : page_->bands)
        if (band.kind == Band::Kind::Title) cursor_ += emit(band, cursor_);
    if (pageHeader_) cursor_ += emit(*pageHeader_, cursor_);
  }

  void closeSheet() {
    if (!pageFooter_) return;
    Reading reading(totals_, &pageTotals_);
    const auto& sheet = r_.document_.pages.back();
    emit(*pageFooter_, sheet.height - r_.template_.margin - pageFooter_->height);
  }

  // A band in the flow of the page: on a new sheet when it does not fit on this one (unless the
  // sheet has nothing else yet, so that a band taller than the sheet still prints).
  void flow(const Band& band) {
    double height = 0;
    auto objects = evaluateBand(band, height);
    if (cursor_ + height > bottom_ + kEpsilon && flowOnSheet_) {
      closeSheet();
      openSheet(false);
      objects = evaluateBand(band, height);  // the page number has changed
    }
    for (const auto& e : objects) place(e, r_.template_.margin, cursor_);
    cursor_ += height;
    flowOnSheet_ = true;
  }

  // ---- bands and objects ---------------------------------------------------------------------

  std::vector<Evaluated> evaluateBand(const Band& band, double& height) {
    std::vector<Evaluated> objects;
    height = band.height;
    for (const auto& object : band.objects) {
      auto e = evaluate(object, band.highlights);
      if (!e.object) continue;
      if (band.grow && object.kind == TemplateObject::Kind::Text && object.wrap && object.rotation == 0 &&
          !e.text.empty())
        height = std::max(height, object.box.y + measureTextHeight(textItem(e, 0, 0)) + kGrowSlack);
      objects.push_back(std::move(e));
    }
    // Objects that reach the band's bottom stretch with it, so framed cells stay one row.
    if (height > band.height + kEpsilon)
      for (auto& e : objects)
        if (e.object->kind != TemplateObject::Kind::Line && e.box.y + e.box.h >= band.height - kEpsilon)
          e.box.h = height - e.box.y;
    return objects;
  }

  double emit(const Band& band, double top) {
    double height = 0;
    for (const auto& e : evaluateBand(band, height)) place(e, r_.template_.margin, top);
    return height;
  }

  Evaluated evaluate(const TemplateObject& o, const std::vector<Highlight>& bandHighlights) {
    Evaluated e;
    if (o.visible && !guarded([&] { return o.visible->evaluate(*this).truthy(); }, false)) return e;
    e.object = &o;
    e.box = o.box;
    e.font = o.font;
    e.color = o.color;
    e.fill = o.fill;
    auto apply = [&](const Highlight& h) {
      if (!guarded([&] { return h.when.evaluate(*this).truthy(); }, false)) return;
      if (h.fill) e.fill = h.fill;
      if (h.color) e.color = *h.color;
      if (h.bold) e.font.bold = *h.bold;
    };
    for (const auto& h : bandHighlights) apply(h);
    for (const auto& h : o.highlights) apply(h);
    const char separator = r_.template_.decimalSeparator;
    switch (o.kind) {
      case TemplateObject::Kind::Text:
        e.text = o.content.evaluate(*this, separator, onFault());
        break;
      case TemplateObject::Kind::CheckBox:
        e.checked = o.checked && guarded([&] { return o.checked->evaluate(*this).truthy(); }, false);
        break;
      case TemplateObject::Kind::Picture:
        e.picture = picture(o.path.evaluate(*this, separator, onFault()), o.fallback);
        break;
      default:
        break;
    }
    return e;
  }

  std::string picture(const std::string& path, const std::string& fallback) const {
    for (const auto& candidate : {path, fallback}) {
      if (candidate.empty()) continue;
      std::filesystem::path p(candidate);
      if (p.is_relative() && !r_.pictureFolder_.empty()) p = r_.pictureFolder_ / p;
      std::error_code ec;
      if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
  }

  static TextItem textItem(const Evaluated& e, double ox, double oy) {
    const auto& o = *e.object;
    TextItem t;
    t.box = {ox + e.box.x, oy + e.box.y, e.box.w, e.box.h};
    t.text = e.text;
    t.font = e.font;
    t.color = e.color;
    t.align = o.align;
    t.valign = o.valign;
    t.wrap = o.wrap;
    t.padding = o.padding;
    t.rotation = o.rotation;
    return t;
  }

  // A text cut off by its box is a fault of the template (or of data longer than it allows):
  // more than half a line below the box, or, unwrapped, wider than the box.
  void checkFits(const TextItem& t) {
    const bool turned = t.rotation == 90;
    const double length = turned ? t.box.h : t.box.w, depth = turned ? t.box.w : t.box.h;
    const double line = lineHeight(t);
    const bool fits = measureTextHeight(t) <= depth + 0.5 * line + kEpsilon &&
                      (t.wrap || layoutTextWidth(t) <= length - 2 * t.padding + kEpsilon);
    if (fits) return;
    std::string shown = t.text.substr(0, 40);
    while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80) shown.pop_back();
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) >= 0xC0) shown.pop_back();
    if (shown.size() < t.text.size()) shown += "…";
    char where[128];
    std::snprintf(where, sizeof where, "Page %zu: text does not fit its box at %.1f, %.1f (%.1f x %.1f mm)",
                  r_.document_.pages.size(), t.box.x, t.box.y, t.box.w, t.box.h);
    // The row whose text it is, where a data band printed it. The text itself, often a person's
    // name, goes only to whoever shows the cut texts, never into a log.
    const auto row = rowAlias_ ? " (" + *rowAlias_ + " row " + std::to_string(line_) + ")" : std::string();
    fault(where + row);
    if (std::find(r_.cut_.begin(), r_.cut_.end(), shown) == r_.cut_.end()) r_.cut_.push_back(shown);
  }

  void place(const Evaluated& e, double ox, double oy) {
    if (!e.object) return;
    auto& items = r_.document_.pages.back().items;
    const auto& o = *e.object;
    const Rect box{ox + e.box.x, oy + e.box.y, e.box.w, e.box.h};
    switch (o.kind) {
      case TemplateObject::Kind::Line:
        items.push_back(LineItem{box.x, box.y, box.x + box.w, box.y + box.h, o.frameWidth, o.frameColor});
        return;
      case TemplateObject::Kind::CheckBox:
        items.push_back(CheckItem{box, e.checked, o.cross, o.frameWidth, o.frameColor});
        return;
      case TemplateObject::Kind::Picture:
        if (e.fill || o.frame.any())
          items.push_back(BoxItem{box, e.fill, o.frame, o.frameWidth, o.frameColor, o.radius});
        if (!e.picture.empty()) items.push_back(ImageItem{box, e.picture, o.keepAspect});
        return;
      case TemplateObject::Kind::Box:
      case TemplateObject::Kind::Text:
        if (e.fill || o.frame.any())
          items.push_back(BoxItem{box, e.fill, o.frame, o.frameWidth, o.frameColor, o.radius});
        if (o.kind == TemplateObject::Kind::Text && !e.text.empty()) {
          items.push_back(textItem(e, ox, oy));
          checkFits(std::get<TextItem>(items.back()));
        }
        return;
    }
  }

  Report& r_;
  std::map<std::string, Expression> parsed_;
  std::map<std::string, Value> sumsOver_;
  std::map<const DataSource*, std::size_t> rows_;
  const TemplatePage* page_ = nullptr;
  const Band* pageHeader_ = nullptr;
  const Band* pageFooter_ = nullptr;
  double cursor_ = 0, bottom_ = 0;
  bool flowOnSheet_ = false;
  int line_ = 0;
  const std::string* rowAlias_ = nullptr;  // the data band's alias while its rows print
  Totals pageTotals_;
  const Totals* totals_ = &pageTotals_;  // what Count and Sum read in the band in hand
  int depth_ = 0;
};

Report::Report(Template t) : template_(std::move(t)) {}
Report::~Report() = default;
Report::Report(Report&&) noexcept = default;
Report& Report::operator=(Report&&) noexcept = default;

void Report::bind(const std::string& alias, DataSource& source) { sources_[alias] = &source; }
void Report::unbind(const std::string& alias) { sources_.erase(alias); }

void Report::setVariable(const std::string& name, const std::string& expression) {
  const auto& declared = template_.variables;
  if (std::find(declared.begin(), declared.end(), name) == declared.end())
    throw Error("Report template " + template_.name + " declares no variable " + name);
  variables_[name] = expression;
}
void Report::clearVariables() { variables_.clear(); }

void Report::setToday(Today today) { today_ = std::move(today); }
void Report::setPictureFolder(std::filesystem::path folder) { pictureFolder_ = std::move(folder); }

void Report::prepare(bool append) {
  if (!append) {
    document_.pages.clear();
    errors_.clear();
    cut_.clear();
  }
  Run(*this).execute();
}

void Report::exportPdf(const std::filesystem::path& file, const PdfInfo& info) const {
  writePdf(document_, file, info);
}

}  // namespace report
