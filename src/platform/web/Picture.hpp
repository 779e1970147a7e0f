#pragma once
// Pictures users upload: taken by what they are, never by their names.
#include <filesystem>

namespace web {

// Writes `to` as a JPEG made from `from` when `from` is a JPEG or PNG picture that decodes (a
// transparent background becomes white). False, and `to` untouched, for anything else.
bool SaveAsJpeg(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace web
