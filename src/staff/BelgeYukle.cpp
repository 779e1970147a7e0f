/*
 * Opens a modal form that shows one PDF document of a workplace or master instructor in a URL
 * frame and replaces it from an upload. BelgeYukle sets mode and id on a new form before showing
 * it. On show, goster builds the viewer address from belge(), which throws unless mode is one of
 * the two folder names and id reads as a non-negative integer. Each upload that passes the content
 * test and the byte limit is moved over the document, and the document is then shown again.
 */
#include "staff/BelgeYukle.hpp"

#include <chrono>
#include <stdexcept>
#include <system_error>

#include "platform/base/Files.hpp"
#include "platform/base/Text.hpp"
#include "platform/web/Session.hpp"

// mode and id must be set before showModal, since the show handler reads them through belge(); id
// is kept as text, so 42 becomes "42".
void BelgeYukle(const ScreenContext& ctx, const std::string& mode, long long id) {
  auto& f = ctx.session().newForm<TFrmBelgeYukle>(ctx);
  f.mode = mode;
  f.id = std::to_string(id);
  f.showModal();
}

TFrmBelgeYukle::TFrmBelgeYukle(const ScreenContext& ctx)
    : Form(ctx.session(), "TFrmBelgeYukle"),
      UniContainerPanel1(add<web::Panel>("UniContainerPanel1")),
      UniFileUploadButton1(
          UniContainerPanel1.add<web::FileUpload>("UniFileUploadButton1", "Yüklenecek Belgeyi Seçiniz...")),
      UniContainerPanel2(UniContainerPanel1.add<web::Panel>("UniContainerPanel2")),
      UniLabel2(UniContainerPanel2.add<web::Label>(
          "UniLabel2",
          "Var olan belge güncellendikten sonra herhangi bir değişiklik olmuyorsa, tarayıcınız "
          "önbellekteki eski dosyayı gösteriyordur.")),
      UniLabel3(UniContainerPanel2.add<web::Label>(
          "UniLabel3", "Lütfen tarayıcınızın geçmişini temizledikten sonra tekrar görüntüleyiniz.")),
      UniPDFFrame1(add<web::UrlFrame>("UniPDFFrame1")),
      ctx_(ctx) {
  caption = "Belge Yükle";
  width = 984;
  height = 661;
  UniContainerPanel1.row = true;
  UniContainerPanel1.style = "gap:12px;align-items:center;";
  for (auto* l : {&UniLabel2, &UniLabel3}) l->style = "color:#FF0000;";
  UniFileUploadButton1.filter = ".pdf";
  // The byte limit is read from the context's settings each time a form is built.
  UniFileUploadButton1.maxBytes = ctx.settings().documentMaxBytes;
  // Besides the extension filter, the received content is tested by base::looksLikePdf, and a
  // refused file shows refusedText.
  UniFileUploadButton1.accepts = base::looksLikePdf;
  UniFileUploadButton1.refusedText = "Yalnızca PDF belgesi yüklenebilir.";
  // The upload hands over the stored temporary path and the browser's file name; only the path is
  // used.
  UniFileUploadButton1.onCompleted = [this](const std::filesystem::path& p, const std::string& n) {
    UniFileUploadButton1Completed(p, n);
  };
  UniPDFFrame1.accessibleName = "Belge";
  UniPDFFrame1.style = "width:100%;height:450px;border:1px solid #ccc;margin-top:8px;";
  onShow = [this] { UniFormShow(); };
}

std::filesystem::path TFrmBelgeYukle::belge() const {
  // Text that is not an integer yields no value. For example, mode "usta" with id "7" gives
  // files/docs/usta/7.pdf under the home folder, while id "-3" throws.
  const auto key = base::toInteger(id);
  if ((mode != "isletme" && mode != "usta") || !key || *key < 0)
    throw std::invalid_argument("TFrmBelgeYukle: no document " + mode + "/" + id);
  // The file name is rebuilt from the parsed number rather than from the id text.
  return ctx_.settings().home / "files" / "docs" / mode / (std::to_string(*key) + ".pdf");
}

void TFrmBelgeYukle::UniFormShow() { goster(); }

// The address carries the file's size and time, so that a replaced document is a new address and
// the viewer loads it at once.
void TFrmBelgeYukle::goster() {
  // belge() can throw here, so a form opened with an unknown kind fails when it is shown.
  const auto dosya = belge();
  std::string url = "/docs/" + mode + "/" + dosya.filename().string();
  std::error_code ec;
  // When there is no document yet, file_size sets ec and the address gets no version, so the frame
  // still points at the expected path.
  const auto boyut = std::filesystem::file_size(dosya, ec);
  if (!ec) {
    // The write time is taken as system-clock ticks since the epoch; a 120000-byte file gives
    // ?v=120000-<ticks>.
    const auto zaman = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(dosya, ec))
                           .time_since_epoch()
                           .count();
    url += "?v=" + std::to_string(boyut) + "-" + std::to_string(zaman);
  }
  UniPDFFrame1.url = url;
}

void TFrmBelgeYukle::UniFileUploadButton1Completed(const std::filesystem::path& stored, const std::string&) {
  struct Sil {  // the received file leaves the session's cache whatever happens
    const std::filesystem::path& p;
    ~Sil() {
      std::error_code ec;
      std::filesystem::remove(p, ec);
    }
  } sil{stored};
  // Written whole beside the old document and renamed over it: a failure keeps the old one.
  const auto dosya = belge();
  // create_directories makes files/docs/<mode> on the first upload of a kind.
  std::error_code ec;
  std::filesystem::create_directories(dosya.parent_path(), ec);
  // An error here leaves the old document in place; goster is skipped, so the frame keeps its old
  // address.
  if (ec || !base::replaceFile(stored, dosya)) return showMessage("Belge kaydedilemedi.");
  // Showing the document again gives a new ?v= address from the new size and time, which makes the
  // viewer reload.
  goster();
}
