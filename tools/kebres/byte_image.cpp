/*
 * Builds little-endian images in memory and reads such bytes back with bounds checks. Numbers to
 * be placed are first turned into byte strings by the Append functions and then go through Put, so
 * overlaps are judged in one place. The image keeps its bytes and their placed marks in two
 * parallel arrays that grow together. Reads test their whole range before touching a byte, and
 * failures on both sides surface as errors rather than partial values.
 */
#include "tools/kebres/byte_image.h"

#include <cstring>

#include "tools/kebres/source_text.h"

namespace keb::res {

// Added bytes are zero but unmarked, so a later Put may still give them another value. The image
// never shrinks.
void ByteImage::Extend(std::size_t n) {
  if (bytes_.size() < n) {
    bytes_.resize(n, '\0');
    placed_.resize(n, 0);
  }
}

// Runs of bytes not yet placed are copied at once; runs already placed are
// compared at once, and only a mismatch is looked at byte by byte.
void ByteImage::Put(std::size_t offset, const std::string& bytes, const SourceLine* line,
                    const char* what) {
  // Growing comes first because it can move the storage that the pointers below refer to.
  Extend(offset + bytes.size());
  const std::size_t n = bytes.size();
  char* to = bytes_.data() + offset;
  uint8_t* placed = placed_.data() + offset;
  // The length of the run from i whose placed marks differ from mark.
  auto runTo = [&](std::size_t i, int mark) {
    const void* p = std::memchr(placed + i, mark, n - i);
    return p ? static_cast<std::size_t>(static_cast<const uint8_t*>(p) - placed) : n;
  };
  std::size_t i = 0;
  while (i < n) {
    // Both run ends are indexes from the start of bytes. With marks 0 0 1 1 0, bytes 0 and 1 are
    // copied, 2 and 3 compared and 4 copied.
    const std::size_t fresh = runTo(i, 1);
    std::memcpy(to + i, bytes.data() + i, fresh - i);
    std::memset(placed + i, 1, fresh - i);
    i = fresh;
    if (i == n) break;
    const std::size_t held = runTo(i, 0);
    if (std::memcmp(to + i, bytes.data() + i, held - i) != 0) {
      while (to[i] == bytes[i]) ++i;
      std::string message = "offset " + HexNumber(offset + i) +
                            " is given two different bytes (" + what + " overlaps earlier data)";
      // A null line stands for data tied to no source line; the error then carries no location.
      if (line) line->Fail(message);
      throw ResourceError(message);
    }
    i = held;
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
  // Higher bits are dropped silently, so callers must check the range first.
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
