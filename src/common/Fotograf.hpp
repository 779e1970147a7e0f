#pragma once
// A person's photo by national ID number, shared by the student and the equivalence forms: the
// file files/resimler/<TcNo>.jpg under the program folder (the one every report reads), shown from
// /resimler/ in the form's thumbnail and replaced through the form's upload button.
#include <filesystem>
#include <string>

#include "platform/web/Controls.hpp"
#include "platform/web/View.hpp"
#include "session/Settings.hpp"

class Fotograf {
 public:
  // Gives the thumbnail its size and the button its file filter and size limit.
  Fotograf(const Settings& settings, web::Image& resim, web::FileUpload& yukle);

  // Points the thumbnail at the number's photo; a text that is not a number, or a number without
  // a photo, shows none.
  void goster(const std::string& tcNo);
  // The upload's completed step: refused before a valid number; only a real JPEG or PNG picture
  // of at most 30 megapixels replaces the number's photo (re-encoded as JPEG, at most 600×800).
  // A full disk is said as such. The uploaded file is removed in every case.
  void yuklendi(web::View& ekran, const std::string& tcNo, const std::filesystem::path& stored);

 private:
  std::filesystem::path klasor() const;
  const Settings& settings_;
  web::Image& resim_;
  unsigned surum_ = 0;  // changes the address after an upload so that the browser loads it anew
};
