#include "common/Fotograf.hpp"

#include <system_error>

#include "common/Ortak.hpp"
#include "platform/base/Text.hpp"
#include "platform/web/Faults.hpp"
#include "platform/web/Picture.hpp"

Fotograf::Fotograf(const Settings& settings, web::Image& resim, web::FileUpload& yukle)
    : settings_(settings), resim_(resim) {
  resim_.width = 34;
  resim_.height = 38;
  resim_.alt = "Fotoğraf";
  yukle.filter = ".jpg,.jpeg,.png";
  yukle.maxBytes = settings_.photoMaxBytes;
}

std::filesystem::path Fotograf::klasor() const { return settings_.home / "files" / "resimler"; }

void Fotograf::goster(const std::string& tcNo) {
  std::error_code ec;
  const bool var = base::digitsOnly(tcNo) && std::filesystem::exists(klasor() / (tcNo + ".jpg"), ec);
  resim_.url = var ? "/resimler/" + tcNo + ".jpg?v=" + std::to_string(surum_) : std::string();
}

void Fotograf::yuklendi(web::View& ekran, const std::string& tcNo, const std::filesystem::path& stored) {
  std::error_code ec;
  if (!CheckTCK(tcNo)) {
    std::filesystem::remove(stored, ec);
    return ekran.showMessage("T.C. Kimlik Numarasını girdikten sonra yükleyiniz.");
  }
  // The old photo stays when the upload is anything but a picture, or cannot be written.
  auto sonuc = web::PictureResult::NotAPicture;
  try {
    web::attempt("Fotoğraf kaydedilemedi", [&] {
      std::filesystem::create_directories(klasor());
      sonuc = web::SaveAsJpeg(stored, klasor() / (tcNo + ".jpg"));
    });
  } catch (...) {
    std::filesystem::remove(stored, ec);
    throw;
  }
  std::filesystem::remove(stored, ec);
  if (sonuc == web::PictureResult::TooLarge)
    return ekran.showMessage("Fotoğraf çok büyük: en fazla 30 megapiksel olabilir.");
  if (sonuc != web::PictureResult::Saved)
    return ekran.showMessage("Yalnızca JPEG veya PNG fotoğraf yüklenebilir.");
  ekran.showMessage("Fotograf başarıyla yüklenmiştir.");
  ++surum_;
  goster(tcNo);
}
