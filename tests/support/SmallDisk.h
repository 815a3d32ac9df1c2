#pragma once
// A small file system of its own (tmpfs) on a fresh folder, for the cases a full disk or a
// read-only file system makes. Mounting needs root; where the system does not allow it,
// Mounted() is false and the test should skip (GTEST_SKIP). Unmounted and removed at the end.
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

namespace kvx::test {

class SmallDisk {
 public:
  explicit SmallDisk(size_t bytes = 64 * 1024) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kvx50-disk-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return;
    path_ = tmpl;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    if (!path_.empty()) ::rmdir(path_.c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

  // Takes the free space but about `leave` bytes, with a file of its own.
  void Fill(size_t leave = 0) const {
    const std::string filler = *this / ".filler";
    FILE* f = std::fopen(filler.c_str(), "wb");
    if (!f) return;
    static const char block[4096] = {};
    while (std::fwrite(block, 1, sizeof block, f) == sizeof block && std::fflush(f) == 0) {
    }
    std::fclose(f);
    if (leave > 0) {
      std::error_code ec;
      const auto size = std::filesystem::file_size(filler, ec);
      if (!ec) std::filesystem::resize_file(filler, size > leave ? size - leave : 0, ec);
    }
  }

  // The whole file system read-only from now on (files already there stay readable).
  bool MakeReadOnly() const {
    return mounted_ &&
           ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

}  // namespace kvx::test
