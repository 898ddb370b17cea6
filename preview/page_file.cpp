#include "preview/page_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "gfx/byte_reader.h"
#include "gfx/canvas.h"
#include "gfx/wmf.h"
#include "text/error.h"

namespace kelvane {

namespace {

constexpr std::size_t CountBytes = 4;
// An EMF record is taken only when more than this much of the file remains: the
// part of its header a reader takes before it trusts the total-size field.
constexpr std::size_t EmfHeaderPart = 100;
constexpr std::size_t EmfSignatureOffset = 40;
constexpr std::size_t EmfTotalSizeOffset = 48;
constexpr std::uint32_t EmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr std::size_t PlaceableHeaderBytes = 22;

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// "Cannot open file "NAME". No such file or directory", in the form the
// platform's file streams report.
[[noreturn]] void FileError(const char* verb, const std::string& name, int error) {
  throw Error(std::string("Cannot ") + verb + " file " + Quoted(name) + ". " +
              std::strerror(error));
}

// The platform's invalid-metafile text, with the page and the file it is in.
[[noreturn]] void InvalidPage(long long page, const std::string& name, const char* what) {
  throw Error("Metafile is not valid: page " + std::to_string(page) + " of " + Quoted(name) + " " +
              what);
}

// The 22-byte placeable header is there, with its key and its checksum (the
// exclusive or of the ten words before it).
bool HasPlaceableHeader(std::span<const std::uint8_t> record) {
  if (record.size() < PlaceableHeaderBytes || ReadU32(record, 0) != PlaceableKey) return false;
  std::uint16_t checksum = 0;
  for (std::size_t i = 0; i < PlaceableHeaderBytes - 2; i += 2) checksum ^= ReadU16(record, i);
  return checksum == ReadU16(record, PlaceableHeaderBytes - 2);
}

// The start of an EMF header record, as far as the bytes reach: type 1 and,
// where the file still holds it, the signature. A placeable record never
// starts this way, so a short tail like this is an EMF cut off by the end.
bool StartsLikeEmf(std::span<const std::uint8_t> record) {
  if (record.size() < 4 || ReadU32(record, 0) != 1) return false;
  return record.size() < EmfSignatureOffset + 4 ||
         ReadU32(record, EmfSignatureOffset) == EmfSignature;
}

// Draws nothing: playing a picture onto it finds its malformed records.
class DiscardingCanvas : public Canvas {
 public:
  void Polyline(std::span<const Point>) override {}
  void PolyPolygon(std::span<const std::vector<Point>>, FillMode) override {}
  void Rectangle(const Rect&) override {}
  void Ellipse(const Rect&) override {}
  void FillRect(const Rect&) override {}
  void DrawText(const TextRun&) override {}
  void DrawImage(const Rect&, const Image&) override {}
  void SetClip(std::span<const Rect>) override {}
};

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes it now; returns what close() returned.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// A new file beside the target, removed again unless it is kept.
struct TemporaryFile {
  std::string path;  // empty: nothing to remove
  ~TemporaryFile() {
    if (!path.empty()) ::unlink(path.c_str());
  }
  void Keep() { path.clear(); }
};

// The file a save replaces: a symbolic link is followed to the file it names,
// so that the link stays and its file gets the new contents.
std::string ResolveTarget(const std::string& path) {
  constexpr int MaxLinks = 40;  // what the kernel follows before ELOOP
  std::filesystem::path target = path;
  for (int links = 0;; ++links) {
    struct stat info;
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target.string();
    if (links == MaxLinks) FileError("create", path, ELOOP);
    std::error_code error;
    const std::filesystem::path next = std::filesystem::read_symlink(target, error);
    if (error) FileError("create", path, error.value());
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
}

// Creates "<target>.XXXXXX" exclusively. It is opened with mode 0666 so that
// the umask (and a default ACL of the folder) apply as to any new file.
int CreateBeside(const std::string& target, const std::string& name, TemporaryFile& temp) {
  static constexpr char Letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<std::size_t> letter(0, sizeof Letters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = target + '.';
    for (int i = 0; i < 6; ++i) candidate += Letters[letter(random)];
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temp.path = candidate;
      return fd;
    }
    if (errno != EEXIST) FileError("create", name, errno);
  }
  FileError("create", name, EEXIST);
}

void WriteAll(int fd, std::span<const std::uint8_t> bytes, const std::string& name) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      FileError("write", name, errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
}

void PutI32(std::vector<std::uint8_t>& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<std::uint8_t>(bits >> shift));
  }
}

}  // namespace

std::vector<Metafile> ParsePageFile(std::span<const std::uint8_t> bytes, const std::string& name) {
  if (bytes.size() < CountBytes) {
    throw Error(Quoted(name) + " is not a page file: it is shorter than its page count");
  }
  const std::int32_t count = ReadI32(bytes, 0);
  std::vector<Metafile> pictures;
  std::size_t offset = CountBytes;
  for (long long page = 1; page <= count; ++page) {
    const std::span<const std::uint8_t> record = bytes.subspan(offset);
    if (StartsLikeEmf(record)) {
      // The total size is checked before a byte of the record is copied.
      if (record.size() >= EmfTotalSizeOffset + 4) {
        const std::uint32_t total = ReadU32(record, EmfTotalSizeOffset);
        if (total < EmfHeaderPart) InvalidPage(page, name, "has a size below its header");
        if (record.size() > EmfHeaderPart && total <= record.size()) {
          try {
            pictures.push_back(Metafile::FromEmf({record.begin(), record.begin() + total}));
          } catch (const Error&) {
            InvalidPage(page, name, "has a damaged header");
          }
          offset += total;
          continue;
        }
      }
      InvalidPage(page, name, "runs past the end of the file");
    }
    if (record.empty()) InvalidPage(page, name, "is missing from the file");
    if (!HasPlaceableHeader(record)) {
      InvalidPage(page, name, "is neither an enhanced metafile nor a placeable metafile");
    }
    // A placeable record carries no length: it takes the rest of the file.
    try {
      pictures.push_back(Metafile::FromPlaceableWmf({record.begin(), record.end()}));
    } catch (const Error&) {
      InvalidPage(page, name, "has a damaged header");
    }
    offset = bytes.size();
  }
  return pictures;
}

std::vector<Metafile> ReadPageFile(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) FileError("open", path, errno);
  // Read in pieces: the file's contents alone decide how much is taken.
  std::vector<std::uint8_t> bytes;
  constexpr std::size_t Piece = 64 * 1024;
  for (;;) {
    const std::size_t size = bytes.size();
    bytes.resize(size + Piece);
    const ssize_t got = ::read(file.get(), bytes.data() + size, Piece);
    if (got < 0) {
      bytes.resize(size);
      if (errno == EINTR) continue;
      FileError("read", path, errno);
    }
    bytes.resize(size + static_cast<std::size_t>(got));
    if (got == 0) break;
  }
  return ParsePageFile(bytes, path);
}

void CheckPagePictures(std::span<const Metafile> pictures, const std::string& name) {
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    DiscardingCanvas canvas;
    try {
      canvas.Draw({0, 0}, pictures[i]);
    } catch (const Error&) {
      InvalidPage(static_cast<long long>(i) + 1, name, "has a record that cannot be drawn");
    }
  }
}

std::vector<std::uint8_t> EncodePageFile(const std::vector<PageToSave>& pages) {
  std::vector<std::uint8_t> out;
  PutI32(out, static_cast<std::int32_t>(pages.size()));
  for (const PageToSave& page : pages) {
    if (page.placeable) {
      const std::vector<std::uint8_t> record = WritePlaceableWmf(*page.picture);
      out.insert(out.end(), record.begin(), record.end());
    } else {
      const std::vector<std::uint8_t>& record = page.picture->Bytes();
      out.insert(out.end(), record.begin(), record.end());
    }
  }
  return out;
}

void WritePageFile(const std::string& path, const std::vector<PageToSave>& pages) {
  // Everything that can fail without the file system fails before it is used.
  const std::vector<std::uint8_t> bytes = EncodePageFile(pages);
  const std::string target = ResolveTarget(path);

  TemporaryFile temp;
  FileDescriptor file(CreateBeside(target, path, temp));
  // A replaced file keeps its permissions, and its owner where we may give it:
  // only root may, anyone else's new file stays their own.
  struct stat old;
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    [[maybe_unused]] const int owned = ::fchown(file.get(), old.st_uid, old.st_gid);
    // After the owner, which clears set-user-ID bits.
    if (::fchmod(file.get(), old.st_mode & 07777) != 0) FileError("create", path, errno);
  }
  WriteAll(file.get(), bytes, path);
  if (::fsync(file.get()) != 0) FileError("write", path, errno);
  if (file.Close() != 0) FileError("write", path, errno);
  if (::rename(temp.path.c_str(), target.c_str()) != 0) FileError("create", path, errno);
  temp.Keep();
}

}  // namespace kelvane
