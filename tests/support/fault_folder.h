// SPDX-License-Identifier: MIT
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelvane::test {

// A fresh folder of the test's own for files to go wrong in, removed at the
// end; with Mount() it is a small tmpfs of its own (root only), so that a full
// disk or a read-only file system is a real one.
class FaultFolder {
 public:
  explicit FaultFolder(const std::string& name) {
    std::string pattern = testing::TempDir() + "kelvane_" + name + "_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    path_ = pattern;
  }
  ~FaultFolder() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  FaultFolder(const FaultFolder&) = delete;
  FaultFolder& operator=(const FaultFolder&) = delete;

  static bool Root() { return ::geteuid() == 0; }

  // Mounts a tmpfs of `bytes` over the folder; false where that is not
  // allowed (not root, or no mount privilege).
  bool Mount(std::size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    return mounted_;
  }
  // Makes the mounted tmpfs read-only.
  bool RemountReadOnly() {
    return mounted_ && ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                               nullptr) == 0;
  }
  // Fills the file system up to its last byte.
  void Fill() {
    std::ofstream filler(File("filler"), std::ios::binary);
    const std::vector<char> block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
    filler.close();
    // Whatever the last block left over, byte by byte.
    const int fd = ::open(File("filler").c_str(), O_WRONLY | O_APPEND);
    while (fd >= 0 && ::write(fd, "x", 1) == 1) {
    }
    if (fd >= 0) ::close(fd);
  }

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The names in the folder, to find files left behind.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(path_, error), end; !error && it != end;
         it.increment(error)) {
      names.insert(it->path().filename().string());
    }
    return names;
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

inline std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Lowers the file-size limit of the process while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
};

// Lowers the limit of open descriptors so that exactly `free` more can be
// opened (the lowest free numbers, below any gap above them), while it lives.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(int free) {
    ::getrlimit(RLIMIT_NOFILE, &old_);
    std::vector<int> taken;
    for (int i = 0; i < free; ++i) taken.push_back(::fcntl(0, F_DUPFD, 0));
    rlimit lowered = old_;
    lowered.rlim_cur = static_cast<rlim_t>(taken.back() + 1);
    for (int fd : taken) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &old_); }
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;

 private:
  rlimit old_{};
};

// The lowest descriptor number not in use.
inline int LowestFreeDescriptor() {
  const int fd = ::fcntl(0, F_DUPFD, 0);
  ::close(fd);
  return fd;
}

// A character device of the test's own making, the same device as the null
// device, in the test's folder; false where device nodes cannot be made.
inline bool MakeNullDevice(const std::string& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// Folders inside `top`, each made by name in the one before, down to where a
// file of `leafLength` bytes makes a path of exactly `pathLength` bytes.
// Returns the file's path.
inline std::string DeepPath(const std::string& top, std::size_t pathLength, std::size_t leafLength) {
  std::string path = top;
  int folder = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (path.size() + 1 + leafLength < pathLength) {
    const std::size_t room = pathLength - path.size() - 1 - leafLength - 1;  // another '/' follows
    const std::string name(std::min<std::size_t>(room, 200), 'd');
    if (name.empty()) break;
    EXPECT_EQ(::mkdirat(folder, name.c_str(), 0700), 0) << std::strerror(errno);
    const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(folder);
    folder = inner;
    path += "/" + name;
  }
  ::close(folder);
  path += "/" + std::string(pathLength - path.size() - 1, 'f');
  return path;
}

}  // namespace kelvane::test
