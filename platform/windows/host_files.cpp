// The file services on Win32 files. Names arrive in UTF-8 and are converted
// here; errors are noted as the errno values the POSIX back end gives, so
// the library and its texts see one set of reasons.
#include "platform/host_files.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/windows/wide_text.h"

namespace keb {

namespace {

HANDLE AsHandle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_LOCK_VIOLATION:
      return EWOULDBLOCK;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_DIRECTORY:
      return EISDIR;
    default:
      return EIO;
  }
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

DWORD Attributes(const std::string& path) {
  std::optional<std::wstring> wide = WideFromUtf8(path);
  return wide ? ::GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
}

// The last element of a path.
std::string LastElement(const std::string& path) {
  std::size_t at = path.find_last_of("\\/:");
  return at == std::string::npos ? path : path.substr(at + 1);
}

}  // namespace

HostFiles::HostFiles(const Environment* env) : env_(env) {}

HostFiles::~HostFiles() {
  for (auto& [handle, h] : fds_) ::CloseHandle(AsHandle(h));
}

bool HostFiles::IsRooted(const std::string& name) {
  if (!name.empty() && IsSeparator(name[0])) return true;
  return name.size() >= 2 && name[1] == ':';
}

bool HostFiles::HasDirectory(const std::string& name) {
  return name.find_first_of("\\/:") != std::string::npos;
}

std::string HostFiles::JoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && (IsSeparator(dir.back()) || (dir.size() == 2 && dir[1] == ':')))
    return dir + name;
  return dir + '\\' + name;
}

std::string HostFiles::DirectoryPart(const std::string& name) {
  const std::size_t at = name.find_last_of("\\/:");
  if (at == std::string::npos) return {};
  // "\\x" and "C:\\x" are in the root itself, "C:x" in drive C's current one.
  if (name[at] == ':' || at == 0 || (at == 2 && name[1] == ':')) return name.substr(0, at + 1);
  return name.substr(0, at);
}

char HostFiles::SearchPathSeparator() { return ';'; }

std::vector<std::string> HostFiles::SplitSearchPath(const std::string& path) {
  // Windows allows a part of an element in quotes, for a ';' inside it.
  std::vector<std::string> elements(1);
  bool quoted = false;
  for (char c : path) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == SearchPathSeparator() && !quoted) {
      elements.emplace_back();
    } else {
      elements.back() += c;
    }
  }
  return elements;
}

std::string HostFiles::Resolve(const std::string& name) const {
  if (name.empty()) return {};
  std::string path = name;
  if (!IsRooted(name) && !cwd_.empty()) {
    path = JoinPath(cwd_, name);
  } else if (IsSeparator(name[0]) && !(name.size() > 1 && IsSeparator(name[1])) &&
             cwd_.size() >= 2 && cwd_[1] == ':') {
    // From the root of the current directory's drive, as DOS takes it.
    path = cwd_.substr(0, 2) + name;
  }
  // The file system matches names without regard to case itself.
  return Attributes(path) == INVALID_FILE_ATTRIBUTES ? std::string() : path;
}

int HostFiles::Open(const std::string& name, int mode) {
  lastError_ = 0;
  DWORD access;
  switch (mode) {
    case OPEN_READ:
      access = GENERIC_READ;
      break;
    case 1:
      access = GENERIC_WRITE;
      break;
    case OPEN_READ_WRITE:
      access = GENERIC_READ | GENERIC_WRITE;
      break;
    default:
      return -1;
  }
  std::string path = Resolve(name);
  if (path.empty()) {
    lastError_ = ENOENT;
    return -1;
  }
  if (Attributes(path) & FILE_ATTRIBUTE_DIRECTORY) {
    lastError_ = EISDIR;
    NoteFault(lastError_, path);
    return -1;
  }
  std::optional<std::wstring> wide = WideFromUtf8(path);
  HANDLE h =
      ::CreateFileW(wide->c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    lastError_ = ErrnoOf(::GetLastError());
    NoteFault(lastError_, path);
    return -1;
  }
  // Devices (CON, NUL, a pipe) are not files of the program's.
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    ::CloseHandle(h);
    NoteFault(lastError_, path);
    return -1;
  }
  return AddHandle(reinterpret_cast<std::intptr_t>(h), path);
}

int HostFiles::Read(int handle, void* buffer, int n) {
  auto* out = static_cast<uint8_t*>(buffer);
  return Transfer(handle, buffer, n, [out](std::intptr_t h, int done, int count, int& error) {
    DWORD got = 0;
    if (::ReadFile(AsHandle(h), out + done, static_cast<DWORD>(count), &got, nullptr)) {
      return static_cast<long>(got);
    }
    error = ErrnoOf(::GetLastError());
    return -1L;
  });
}

int HostFiles::Write(int handle, const void* buffer, int n) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  return Transfer(handle, buffer, n, [in](std::intptr_t h, int done, int count, int& error) {
    DWORD put = 0;
    if (::WriteFile(AsHandle(h), in + done, static_cast<DWORD>(count), &put, nullptr)) {
      return static_cast<long>(put);
    }
    error = ErrnoOf(::GetLastError());
    return -1L;
  });
}

namespace {

long SeekTo(HANDLE h, long long offset, DWORD from, DWORD* error) {
  LARGE_INTEGER want;
  want.QuadPart = offset;
  LARGE_INTEGER reached;
  if (!::SetFilePointerEx(h, want, &reached, from)) {
    *error = ::GetLastError();
    return -1;
  }
  // The library's positions are longs (32 bits here): farther is a failure.
  if (reached.QuadPart > 0x7FFFFFFFLL) {
    *error = ERROR_NEGATIVE_SEEK;
    return -1;
  }
  return static_cast<long>(reached.QuadPart);
}

}  // namespace

long HostFiles::SeekSet(int handle, long position) {
  lastError_ = 0;
  auto it = fds_.find(handle);
  if (it == fds_.end() || position < 0) return -1;
  DWORD error = 0;
  long reached = SeekTo(AsHandle(it->second), position, FILE_BEGIN, &error);
  if (reached < 0) SetLastError(error == ERROR_NEGATIVE_SEEK ? EINVAL : ErrnoOf(error), handle);
  return reached;
}

long HostFiles::SeekEnd(int handle, long offset) {
  lastError_ = 0;
  auto it = fds_.find(handle);
  if (it == fds_.end()) return -1;
  DWORD error = 0;
  long reached = SeekTo(AsHandle(it->second), offset, FILE_END, &error);
  if (reached < 0) SetLastError(error == ERROR_NEGATIVE_SEEK ? EINVAL : ErrnoOf(error), handle);
  return reached;
}

int HostFiles::Close(int handle) {
  lastError_ = 0;
  auto it = fds_.find(handle);
  if (it == fds_.end()) return -1;
  HANDLE h = AsHandle(it->second);
  fds_.erase(it);
  const bool closed = ::CloseHandle(h) != 0;
  if (!closed) SetLastError(ErrnoOf(::GetLastError()), handle);
  paths_.erase(handle);
  return closed ? 0 : -1;
}

int HostFiles::Truncate(int handle, long length) {
  lastError_ = 0;
  auto it = fds_.find(handle);
  if (it == fds_.end() || length < 0) return -1;
  HANDLE h = AsHandle(it->second);
  // SetEndOfFile cuts at the file position; the position is put back after,
  // as ftruncate leaves it alone.
  LARGE_INTEGER zero{};
  LARGE_INTEGER here{};
  LARGE_INTEGER want{};
  want.QuadPart = length;
  if (!::SetFilePointerEx(h, zero, &here, FILE_CURRENT) ||
      !::SetFilePointerEx(h, want, nullptr, FILE_BEGIN) || !::SetEndOfFile(h)) {
    SetLastError(ErrnoOf(::GetLastError()), handle);
    return -1;
  }
  ::SetFilePointerEx(h, here, nullptr, FILE_BEGIN);
  return 0;
}

int HostFiles::Sync(int handle) {
  lastError_ = 0;
  auto it = fds_.find(handle);
  if (it == fds_.end()) return -1;
  if (!::FlushFileBuffers(AsHandle(it->second))) {
    SetLastError(ErrnoOf(::GetLastError()), handle);
    return -1;
  }
  return 0;
}

// The whole file. Windows locks are mandatory: other programs cannot even
// read the locked bytes while it is held.
int HostFiles::TryLock(std::intptr_t host) {
  OVERLAPPED at{};
  if (::LockFileEx(AsHandle(host), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                   MAXDWORD, MAXDWORD, &at))
    return 0;
  return ErrnoOf(::GetLastError());
}

bool HostFiles::StillNamed(int handle) const {
  auto h = fds_.find(handle);
  auto path = paths_.find(handle);
  if (h == fds_.end() || path == paths_.end()) return false;
  std::optional<std::wstring> wide = WideFromUtf8(path->second);
  if (!wide) return false;
  HANDLE named =
      ::CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  // The same file: the same volume and the same file index.
  BY_HANDLE_FILE_INFORMATION a{}, b{};
  const bool same = ::GetFileInformationByHandle(AsHandle(h->second), &a) &&
                    ::GetFileInformationByHandle(named, &b) &&
                    a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
                    a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
  ::CloseHandle(named);
  return same;
}

// A console's Ctrl-C and close reach the program on a thread of their own;
// nothing is held here.
void HostFiles::HoldEndingSignals() {
  if (waitHook_) waitHook_();
}

bool HostFiles::EndingSignalHeld() const { return false; }

void HostFiles::ReleaseEndingSignals() {
  if (waitHook_) waitHook_();
}

std::string HostFiles::ErrorText(int error) {
  // The C library here has no text for the POSIX-only numbers.
  if (error == EWOULDBLOCK) return "Resource temporarily unavailable";
  return std::strerror(error);
}

bool HostFiles::FindFirstNormal(const std::string& name) {
  std::string path = Resolve(name);
  if (path.empty()) return false;
  std::string last = LastElement(path);
  if (last.empty() || last[0] == '.') return false;
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN));
}

}  // namespace keb
