#pragma once
// "Belge Yükle": the one PDF document of a workplace or master instructor, shown in a PDF viewer
// and replaced by an upload. Documents are files/docs/{mode}/{id}.pdf; nothing of them is in the
// database.
#include <filesystem>
#include <string>

#include "platform/web/Controls.hpp"
#include "platform/web/View.hpp"
#include "session/ScreenContext.hpp"

class TFrmBelgeYukle : public web::Form {
 public:
  explicit TFrmBelgeYukle(const ScreenContext& ctx);

  std::string mode;  // the kind's folder: "isletme" or "usta"
  std::string id;    // the record's key

  void UniFormShow();
  void UniFileUploadButton1Completed(const std::filesystem::path& stored, const std::string& originalName);

  web::Panel& UniContainerPanel1;  // the upload button, and beside it the two red labels
  web::FileUpload& UniFileUploadButton1;
  web::Panel& UniContainerPanel2;
  web::Label& UniLabel2;
  web::Label& UniLabel3;
  web::UrlFrame& UniPDFFrame1;

 private:
  // The document's file, made of the kind's folder name and the integer key only.
  std::filesystem::path belge() const;
  void goster();
  ScreenContext ctx_;
};

// Opens the form modally for the document of record `id` of the kind `mode`.
void BelgeYukle(const ScreenContext& ctx, const std::string& mode, long long id);
