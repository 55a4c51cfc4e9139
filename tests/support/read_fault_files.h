// File services whose reads of one file fail with a host error once a number
// of its bytes were read, as a bad sector or a file another program holds
// without sharing fails them.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/host_files.h"

namespace keb::test {

class ReadFaultFiles : public HostFiles {
 public:
  using HostFiles::HostFiles;
  // Reads of files named name (in any directory) deliver `after` bytes in
  // all, then fail with error.
  void FailReadsOf(std::string name, long after, int error) {
    target_ = std::move(name);
    left_ = after;
    error_ = error;
  }
  int Read(int handle, void* buffer, int n) override {
    if (target_.empty() || std::filesystem::path(PathOf(handle)).filename() != target_)
      return HostFiles::Read(handle, buffer, n);
    if (left_ <= 0) {
      SetLastError(error_, handle);
      return -1;
    }
    const int got = HostFiles::Read(handle, buffer, static_cast<int>(std::min<long>(n, left_)));
    if (got > 0) left_ -= got;
    return got;
  }

 private:
  std::string target_;
  long left_ = 0;
  int error_ = 0;
};

}  // namespace keb::test
