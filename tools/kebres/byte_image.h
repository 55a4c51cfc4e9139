// Byte-level helpers: an image that records which bytes were placed (so two
// sections that overlap must agree), and a bounds-checked little-endian
// reader for dumping files that may be damaged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/kebres/resource_compiler.h"

namespace keb::res {

class SourceLine;

class ByteImage {
 public:
  // Places bytes at an offset; the gap before it stays zero. Bytes placed
  // twice must be equal, otherwise the line (or the tool) reports it.
  void Put(std::size_t offset, const std::string& bytes, const SourceLine* line,
           const char* what);
  void PutU16(std::size_t offset, unsigned value, const SourceLine* line, const char* what);
  void PutU32(std::size_t offset, unsigned long value, const SourceLine* line, const char* what);
  // Makes the image at least n bytes long.
  void Extend(std::size_t n);
  std::size_t size() const { return bytes_.size(); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  std::vector<uint8_t> placed_;  // 1 for each byte placed, else 0
};

void AppendU16(std::string& out, unsigned value);
void AppendU32(std::string& out, unsigned long value);

// Reads a file being dumped; every access is checked against its size and a
// failure names the file and what was being read.
class ByteReader {
 public:
  ByteReader(const std::string& bytes, std::string name) : bytes_(bytes), name_(std::move(name)) {}

  std::size_t size() const { return bytes_.size(); }
  bool Has(std::size_t offset, std::size_t n) const {
    return offset <= bytes_.size() && n <= bytes_.size() - offset;
  }
  uint8_t U8(std::size_t offset, const char* what) const;
  unsigned U16(std::size_t offset, const char* what) const;
  unsigned long U32(std::size_t offset, const char* what) const;
  std::string Slice(std::size_t offset, std::size_t n, const char* what) const;
  [[noreturn]] void Fail(const std::string& message) const;
  const std::string& name() const { return name_; }

 private:
  const std::string& bytes_;
  std::string name_;
};

}  // namespace keb::res
