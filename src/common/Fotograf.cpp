/*
 * Keeps one person's photo for a form. An upload is re-encoded into the session's cache and held
 * as the waiting photo, which the thumbnail shows, and only kaydedildi moves it to
 * files/resimler/<TcNo>.jpg after the record's save. birak deletes the waiting file whenever it is
 * replaced or moved, and in the destructor, so a form closed unsaved leaves nothing behind. surum_
 * is added to the image address as ?v= and bumped on each change so the browser does not keep an
 * old picture.
 */
#include "common/Fotograf.hpp"

#include <iostream>
#include <system_error>

#include "common/Ortak.hpp"
#include "platform/base/Text.hpp"
#include "platform/web/Faults.hpp"
#include "platform/web/Picture.hpp"
#include "platform/web/Session.hpp"  // the cache's addresses

namespace {
const char* numaraOnce = "T.C. Kimlik Numarasını girdikten sonra yükleyiniz.";
}

Fotograf::Fotograf(const Settings& settings, web::View& ekran, const web::Edit& tcNo, web::Image& resim,
                   web::FileUpload& yukle)
    : settings_(settings), resim_(resim), yukle_(yukle) {
  resim_.width = 34;
  resim_.height = 38;
  resim_.alt = "Fotoğraf";
  yukle.filter = ".jpg,.jpeg,.png";
  yukle.maxBytes = settings_.photoMaxBytes;
  // The handler reads the ID field's text when the upload completes, and holds references to the
  // view and field, so both must outlive this object.
  yukle.onCompleted = [this, &ekran, &tcNo](const std::filesystem::path& stored, const std::string&) {
    yuklendi(ekran, tcNo.text, stored);
  };
  // Sets the button as for no number until the form calls butonu with one.
  butonu({});
}

Fotograf::~Fotograf() { birak(); }

std::filesystem::path Fotograf::klasor() const { return settings_.home / "files" / "resimler"; }

void Fotograf::birak() {
  std::error_code ec;
  // The error_code overload keeps a missing file from throwing, which matters in the destructor.
  if (!bekleyen_.empty()) std::filesystem::remove(bekleyen_, ec);
  bekleyen_.clear();
}

void Fotograf::goster(const std::string& tcNo) {
  const auto surum = "?v=" + std::to_string(surum_);
  if (!bekleyen_.empty()) {
    // The waiting upload wins over the stored photo, so a fresh upload shows before the record is
    // saved.
    resim_.url = bekleyenAdres_ + surum;
    return;
  }
  std::error_code ec;
  // Only an all-digit number is turned into a file name; any other text shows no photo.
  const bool var = base::digitsOnly(tcNo) && std::filesystem::exists(klasor() / (tcNo + ".jpg"), ec);
  resim_.url = var ? "/resimler/" + tcNo + ".jpg" + surum : std::string();
}

void Fotograf::butonu(const std::string& tcNo, bool acik) {
  const bool numara = CheckTCK(tcNo);
  yukle_.enabled = acik && numara;
  yukle_.hint = numara ? std::string() : numaraOnce;
}

void Fotograf::yuklendi(web::View& ekran, const std::string& tcNo, const std::filesystem::path& stored) {
  std::error_code ec;
  if (!CheckTCK(tcNo)) {
    std::filesystem::remove(stored, ec);
    return ekran.showMessage(numaraOnce);
  }
  // An earlier upload of this form stays when the new one is anything but a picture, or cannot be
  // written.
  auto yeni = stored;
  // The re-encoded copy gets its own name beside the upload, so the upload can be removed whatever
  // the result.
  yeni += ".foto.jpg";
  auto sonuc = web::PictureResult::NotAPicture;
  // On an exception the upload is removed and the error passed on; the earlier waiting photo
  // stays.
  try {
    web::attempt("Fotoğraf kaydedilemedi", [&] { sonuc = web::SaveAsJpeg(stored, yeni); });
  } catch (...) {
    std::filesystem::remove(stored, ec);
    throw;
  }
  std::filesystem::remove(stored, ec);
  if (sonuc == web::PictureResult::TooLarge)
    return ekran.showMessage("Fotoğraf çok büyük: en fazla 30 megapiksel olabilir.");
  if (sonuc != web::PictureResult::Saved)
    return ekran.showMessage("Yalnızca JPEG veya PNG fotoğraf yüklenebilir.");
  // The previous waiting photo is dropped only once the new one has been saved.
  birak();
  // The address is taken before yeni is moved into bekleyen_.
  bekleyenAdres_ = ekran.session().cacheUrl(yeni);
  bekleyen_ = std::move(yeni);
  ekran.showMessage("Fotoğraf başarıyla yüklenmiştir.");
  ++surum_;
  goster(tcNo);
}

void Fotograf::kaydedildi(web::View& ekran, const std::string& tcNo) {
  if (bekleyen_.empty()) return;
  const auto hedef = klasor() / (tcNo + ".jpg");
  std::error_code ec;
  std::filesystem::create_directories(klasor(), ec);
  // The cache may lie on another file system: there the photo is copied beside its place first, so
  // that the reports never read half a file.
  std::filesystem::rename(bekleyen_, hedef, ec);
  // ec holds the error of the last step tried, and decides the message below.
  if (ec) {
    const auto kopya = klasor() / (tcNo + ".jpg.yeni");
    std::filesystem::copy_file(bekleyen_, kopya, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) std::filesystem::rename(kopya, hedef, ec);
    if (ec) {
      std::cerr << "Fotoğraf " << hedef << " olarak saklanamadı: " << ec.message() << "\n";
      std::error_code yok;
      std::filesystem::remove(kopya, yok);
    }
  }
  if (ec == std::errc::no_space_on_device)
    ekran.showMessage("Kayıt yapıldı, ancak sunucuda yer kalmadı; fotoğraf saklanamadı.");
  else if (ec)
    ekran.showMessage("Kayıt yapıldı, ancak fotoğraf saklanamadı. Lütfen fotoğrafı yeniden yükleyiniz.");
  // The waiting file is removed even after a failed move, so the user has to upload again, as the
  // message asks.
  birak();
  ++surum_;
  goster(tcNo);
}
