// Small library data files written byte by byte, for tests that need a
// message library or an error file with known contents or known damage.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/data_file_layout.h"
#include "screenlib/core/types.h"

namespace keb::testing {

inline void PutWord(std::string& s, int v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}

inline void PutLong(std::string& s, uint32_t v) {
  PutWord(s, static_cast<int>(v & 0xFFFF));
  PutWord(s, static_cast<int>(v >> 16));
}

// The shared header (a banner, 1Ah, the magic bytes, type and version) and the body.
inline std::string DataFile(int type, const std::string& body, int major = 1, int minor = 0) {
  std::string s = "Test data file";
  s += static_cast<char>(kHeaderEndOfText);
  s.append(reinterpret_cast<const char*>(kHeaderMagic), sizeof kHeaderMagic);
  s += static_cast<char>(type);
  s += static_cast<char>(major);
  s += static_cast<char>(minor);
  return s + body;
}

// A message library body: the index up to the highest number, then the texts.
inline std::string MessageBody(const std::map<MessageNumber, std::string>& texts) {
  int highest = 0;
  for (const auto& [n, text] : texts) highest = std::max(highest, n & kFileIndexMask);
  std::vector<uint32_t> offsets(highest + 1, 0);
  std::string data;
  const uint32_t start = kMessageIndexEntrySize * static_cast<uint32_t>(offsets.size());
  for (const auto& [n, text] : texts) {
    offsets[n & kFileIndexMask] = start + static_cast<uint32_t>(data.size());
    data += text;
    data += '\0';
  }
  std::string body;
  for (uint32_t o : offsets) PutLong(body, o);
  return body + data;
}

// One entry of an error file: a title and its code list of (code, message)
// pairs, the terminator included.
struct ErrorEntry {
  std::string title;  // written with its zero byte
  std::vector<std::pair<int, int>> codes;
};

// An error file body: the index up to the highest number (absent numbers
// have zero offsets), then titles and code lists. Extra raw bytes can
// follow, for entries that point past them.
inline std::string ErrorBody(const std::map<ErrorNumber, ErrorEntry>& entries,
                             int indexEntries = 0) {
  int highest = indexEntries - 1;
  for (const auto& [n, e] : entries) highest = std::max(highest, n & kFileIndexMask);
  const uint32_t start = kErrorIndexEntrySize * static_cast<uint32_t>(highest + 1);
  std::vector<std::pair<uint32_t, uint32_t>> index(highest + 1, {0, 0});
  std::string data;
  for (const auto& [n, e] : entries) {
    const uint32_t title = start + static_cast<uint32_t>(data.size());
    data += e.title;
    data += '\0';
    const uint32_t list = start + static_cast<uint32_t>(data.size());
    for (auto [code, message] : e.codes) {
      PutWord(data, code);
      PutWord(data, message);
    }
    index[n & kFileIndexMask] = {title, list};
  }
  std::string body;
  for (auto [t, l] : index) {
    PutLong(body, t);
    PutLong(body, l);
  }
  return body + data;
}

}  // namespace keb::testing
