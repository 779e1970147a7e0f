#pragma once
// A person's photo by national ID number, shared by the student and the equivalence forms: the
// file files/resimler/<TcNo>.jpg under the program folder (the one every report reads), shown from
// /resimler/ in the form's thumbnail and replaced through the form's upload button.
//
// A photo belongs to a saved record: an upload waits in the session's cache (shown from there)
// until the form's save has been committed, and only then takes its place under the saved number.
// A form closed without saving takes its waiting upload with it.
#include <filesystem>
#include <string>

#include "platform/web/Controls.hpp"
#include "platform/web/View.hpp"
#include "session/Settings.hpp"

class Fotograf {
 public:
  // Gives the thumbnail its size and the button its file filter, size limit and completed step:
  // yuklendi() on `ekran` for the number `tcNo` holds.
  Fotograf(const Settings& settings, web::View& ekran, const web::Edit& tcNo, web::Image& resim,
           web::FileUpload& yukle);
  ~Fotograf();
  Fotograf(const Fotograf&) = delete;
  Fotograf& operator=(const Fotograf&) = delete;

  // Points the thumbnail at the waiting upload, else at the number's photo; a text that is not a
  // number, or a number without a photo, shows none.
  void goster(const std::string& tcNo);
  // The upload button takes a file only beside a valid number and while the form is usable
  // (`acik`: no panel over it); disabled, its hint says why.
  void butonu(const std::string& tcNo, bool acik = true);
  // The upload's completed step: refused before a valid number; only a real JPEG or PNG picture
  // of at most 30 megapixels is kept (re-encoded as JPEG, at most 600×800), in place of an earlier
  // upload of this form; a full disk is said as such. The uploaded file is removed in every case.
  void yuklendi(web::View& ekran, const std::string& tcNo, const std::filesystem::path& stored);
  // After the record's save is committed: the waiting upload becomes the number's photo. A move
  // that fails is logged and said; the record stays saved.
  void kaydedildi(web::View& ekran, const std::string& tcNo);

 private:
  std::filesystem::path klasor() const;
  void birak();  // removes the waiting upload
  const Settings& settings_;
  web::Image& resim_;
  web::FileUpload& yukle_;
  std::filesystem::path bekleyen_;  // the waiting upload in the session's cache, or empty
  std::string bekleyenAdres_;       // and its address
  unsigned surum_ = 0;              // changes the address after an upload so that the browser loads it anew
};
