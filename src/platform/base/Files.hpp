#pragma once
// Files users hand in: what they are by their content, and stored whole or not at all.
#include <filesystem>
#include <string>
#include <vector>

namespace base {

// A PDF by its content, whatever its name: "%PDF-" within the first 1,024 bytes and "%%EOF"
// within the last 1,024 (trailing blanks and line ends after it allowed).
bool looksLikePdf(const std::filesystem::path& file);

// Copies `from` over `to` through a temporary file in `to`'s folder renamed onto it, so that `to`
// is either the old file or the whole new one. False, `to` untouched and nothing left behind, when
// any step fails (a missing or unwritable folder, a full disk). `to` gets the permissions `mode`.
bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to, unsigned mode = 0600);

// Takes the group's and others' access away from `root` and everything below it (the top-level
// folders `skip` left out), never following a link; what is not ours is left alone. Returns how
// many files and folders it changed.
size_t makePrivate(const std::filesystem::path& root, const std::vector<std::string>& skip = {});

}  // namespace base
