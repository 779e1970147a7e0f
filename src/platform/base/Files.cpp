/*
 * Helpers for files users hand in: a PDF check that reads only the first and last kilobyte, an
 * all-or-nothing replace that writes a temporary file beside the target and renames it over the
 * target, and a recursive removal of group and other permissions. TempFile owns the temporary
 * descriptor and deletes its file on destruction unless keep() was called after the rename, so
 * every early return in replaceFile cleans up after itself.
 */
#include "platform/base/Files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

namespace base {

namespace {
constexpr std::streamoff window = 1024;

// Up to `n` bytes of `in` from `at`.
std::string readAt(std::ifstream& in, std::streamoff at, std::streamoff n) {
  std::string bytes(static_cast<size_t>(n), '\0');
  in.seekg(at);
  in.read(bytes.data(), n);
  // Near the end of the file gcount is smaller than n, and the string is cut to the bytes actually
  // read.
  bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

// A file made next to its target; removed again unless it was renamed into place.
class TempFile {
 public:
  // mkstemp rewrites the trailing XXXXXX of path_ in place, so path_ must be declared, and thus
  // initialised, before fd_, and made_ after fd_.
  explicit TempFile(std::string pattern) : path_(std::move(pattern)), fd_(::mkstemp(path_.data())) {}
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (made_ && !kept_) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  bool made() const { return made_; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // Setting fd_ to -1 keeps the destructor from closing the descriptor a second time.
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }
  void keep() { kept_ = true; }

 private:
  std::string path_;
  int fd_;
  bool made_ = fd_ >= 0;
  bool kept_ = false;
};

bool writeAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const auto w = ::write(fd, data, n);
    // write may take only part of the buffer, so the loop goes on from where it stopped; any
    // negative return ends with false.
    if (w < 0) return false;
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}
}  // namespace

bool looksLikePdf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  // "%PDF-" may be anywhere in the first window, not only at offset 0.
  if (readAt(in, 0, std::min(size, window)).find("%PDF-") == std::string::npos) return false;
  // For a file under 1,024 bytes the tail starts at 0 and covers the whole file.
  const auto tail = readAt(in, std::max<std::streamoff>(0, size - window), std::min(size, window));
  const auto end = tail.rfind("%%EOF");
  // end + 5 steps past "%%EOF"; after the last one only blanks and line ends may follow.
  return end != std::string::npos && tail.find_first_not_of(" \t\r\n\f", end + 5) == std::string::npos;
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to, unsigned mode) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  // For "a.pdf" the temporary file is ".a.pdf.XXXXXX" in the same folder, so the rename never
  // crosses filesystems.
  TempFile part((to.parent_path() / ("." + to.filename().string() + ".XXXXXX")).string());
  if (!part.made()) return false;
  char buffer[64 * 1024];
  // The last, short block makes read() false but leaves gcount above 0, so it is still written.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    if (!writeAll(part.fd(), buffer, static_cast<size_t>(in.gcount()))) return false;
  // fsync runs before the rename so the name never points at content that is not yet on disk.
  if (in.bad() || ::fchmod(part.fd(), static_cast<mode_t>(mode)) != 0 || ::fsync(part.fd()) != 0 ||
      !part.close())
    return false;
  if (::rename(part.path().c_str(), to.c_str()) != 0) return false;
  part.keep();
  return true;
}

size_t makePrivate(const std::filesystem::path& root, const std::vector<std::string>& skip) {
  size_t changed = 0;
  const auto repair = [&](const std::filesystem::path& p) {
    struct stat st {};
    // Mask 07700 keeps the owner's bits and the setuid, setgid and sticky bits; chmod fails on
    // entries owned by someone else, and those are not counted.
    if (::lstat(p.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & 077) != 0 &&
        ::chmod(p.c_str(), st.st_mode & 07700) == 0)
      ++changed;
  };
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) return 0;
  repair(root);
  // Errors are reported through ec, and the walk stops at the first one, keeping the changes made
  // and the count so far.
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Names in skip count only for the direct children of root; such an entry is neither changed
    // nor entered.
    if (it.depth() == 0 &&
        std::find(skip.begin(), skip.end(), it->path().filename().string()) != skip.end()) {
      it.disable_recursion_pending();
      continue;
    }
    repair(it->path());
  }
  return changed;
}

}  // namespace base
