#pragma once
// Pictures users upload: taken by what they are, never by their names, and kept only as large as
// they are ever shown or printed.
#include <filesystem>

namespace web {

struct PictureLimits {
  int maxWidth = 600, maxHeight = 800;  // what is kept: larger pictures are scaled down to fit
  long long maxPixels = 30'000'000;     // what is read at all, judged by the header alone
};

enum class PictureResult { Saved, NotAPicture, TooLarge };

// Writes `to` as a JPEG made from `from` when `from` is a JPEG or PNG picture that decodes (a
// transparent background becomes white), scaled down to fit the limits with its proportions kept.
// A picture of more pixels than allowed is refused by its header before anything is decoded. For
// anything but Saved, `to` is untouched. A failed write throws std::filesystem::filesystem_error
// (its code tells a full disk), `to` untouched and nothing left behind.
PictureResult SaveAsJpeg(const std::filesystem::path& from, const std::filesystem::path& to,
                         const PictureLimits& limits = {});

}  // namespace web
