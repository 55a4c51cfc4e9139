#include "tools/kebres/byte_image.h"

#include "tools/kebres/source_text.h"

namespace keb::res {

void ByteImage::Extend(std::size_t n) {
  if (bytes_.size() < n) {
    bytes_.resize(n, '\0');
    placed_.resize(n, false);
  }
}

void ByteImage::Put(std::size_t offset, const std::string& bytes, const SourceLine* line,
                    const char* what) {
  Extend(offset + bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::size_t at = offset + i;
    if (placed_[at] && bytes_[at] != bytes[i]) {
      std::string message = "offset " + HexNumber(at) + " is given two different bytes (" +
                            what + " overlaps earlier data)";
      if (line) line->Fail(message);
      throw ResourceError(message);
    }
    bytes_[at] = bytes[i];
    placed_[at] = true;
  }
}

void ByteImage::PutU16(std::size_t offset, unsigned value, const SourceLine* line,
                       const char* what) {
  std::string b;
  AppendU16(b, value);
  Put(offset, b, line, what);
}

void ByteImage::PutU32(std::size_t offset, unsigned long value, const SourceLine* line,
                       const char* what) {
  std::string b;
  AppendU32(b, value);
  Put(offset, b, line, what);
}

void AppendU16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void AppendU32(std::string& out, unsigned long value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void ByteReader::Fail(const std::string& message) const { throw ResourceError(name_ + ": " + message); }

uint8_t ByteReader::U8(std::size_t offset, const char* what) const {
  if (!Has(offset, 1)) Fail(std::string(what) + " lies past the end of the file");
  return static_cast<uint8_t>(bytes_[offset]);
}

unsigned ByteReader::U16(std::size_t offset, const char* what) const {
  if (!Has(offset, 2)) Fail(std::string(what) + " lies past the end of the file");
  return static_cast<uint8_t>(bytes_[offset]) | (static_cast<uint8_t>(bytes_[offset + 1]) << 8);
}

unsigned long ByteReader::U32(std::size_t offset, const char* what) const {
  if (!Has(offset, 4)) Fail(std::string(what) + " lies past the end of the file");
  unsigned long v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes_[offset + i]);
  return v;
}

std::string ByteReader::Slice(std::size_t offset, std::size_t n, const char* what) const {
  if (!Has(offset, n)) Fail(std::string(what) + " lies past the end of the file");
  return bytes_.substr(offset, n);
}

}  // namespace keb::res
