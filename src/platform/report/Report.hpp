#pragma once
// A template with its data bound and its variables set, prepared into pages and written as PDF.
//
//   report::Report r(report::Template::load("Liste.xml"));
//   r.bind("DsListe", source);          // the caller keeps the source alive while preparing
//   r.setVariable("Baslik", "'Mart'");  // an expression: a quoted text or a number
//   r.prepare();                        // a new document
//   r.prepare(true);                    // another pass over new data, behind the pages so far
//   r.exportPdf(path);
//
// Preparing never stops at a faulty expression or a missing field: the object prints empty and
// the fault is kept in errors().
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/DataSource.hpp"
#include "platform/report/Document.hpp"
#include "platform/report/PdfWriter.hpp"
#include "platform/report/Template.hpp"

namespace report {

class Report {
 public:
  using Today = std::function<std::chrono::year_month_day()>;

  explicit Report(Template t);
  ~Report();
  Report(Report&&) noexcept;
  Report& operator=(Report&&) noexcept;

  const Template& layout() const { return template_; }

  // Binds an alias to a source; aliases the template does not declare are accepted and unused.
  void bind(const std::string& alias, DataSource& source);
  void unbind(const std::string& alias);

  // `expression` uses the template expression syntax ("'text'", "1"). A name the template does
  // not declare throws Error (a caller's typo would print nothing unnoticed). A declared variable
  // that is never set prints empty.
  void setVariable(const std::string& name, const std::string& expression);
  void clearVariables();

  // The date printed by [Date] (dd.mm.yyyy); the local calendar day by default.
  void setToday(Today today);
  // Relative picture paths are read from here (default: the current folder).
  void setPictureFolder(std::filesystem::path folder);

  // Called with the number of pages so far each time a page is begun while preparing: a long
  // report's progress. It may throw to stop the preparation.
  void onPage(std::function<void(std::size_t pages)> callback) { onPage_ = std::move(callback); }

  // Prepares the template over the current data, starting a new document or appending to the
  // pages prepared so far. Row numbers restart; page numbers run through the whole document.
  void prepare(bool append = false);

  const Document& document() const { return document_; }
  std::size_t pageCount() const { return document_.pages.size(); }
  const std::vector<std::string>& errors() const { return errors_; }
  // The texts cut off by their boxes (their first 40 characters), each once, in printing order.
  const std::vector<std::string>& cutTexts() const { return cut_; }

  void exportPdf(const std::filesystem::path& file, const PdfInfo& info = {}) const;

 private:
  class Run;

  Template template_;
  std::map<std::string, DataSource*> sources_;
  std::map<std::string, std::string> variables_;
  Today today_;
  std::filesystem::path pictureFolder_;
  Document document_;
  std::vector<std::string> errors_;
  std::vector<std::string> cut_;
  std::function<void(std::size_t)> onPage_;
};

}  // namespace report
