// Small helpers for the resource tool's tests.
#pragma once

#include <cstdint>
#include <string>

#include "platform/data_file_layout.h"
#include "tools/kebres/resource_compiler.h"

namespace keb::restest {

inline std::string Build(const std::string& source) { return res::Compile(source, "src.txt"); }

// The position after the header: offsets in the body count from here.
inline std::size_t BaseOf(const std::string& file) {
  return file.find(char(kHeaderEndOfText)) + kHeaderTailSize;
}

inline unsigned U8(const std::string& s, std::size_t at) { return static_cast<uint8_t>(s.at(at)); }
inline unsigned U16(const std::string& s, std::size_t at) { return U8(s, at) | (U8(s, at + 1) << 8); }
inline unsigned long U32(const std::string& s, std::size_t at) {
  return U16(s, at) | (static_cast<unsigned long>(U16(s, at + 2)) << 16);
}
inline void Put16(std::string& s, std::size_t at, unsigned v) {
  s.at(at) = static_cast<char>(v & 0xFF);
  s.at(at + 1) = static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, std::size_t at, unsigned long v) {
  Put16(s, at, v & 0xFFFF);
  Put16(s, at + 2, (v >> 16) & 0xFFFF);
}

// Dump, then compile the dump: the bytes must come back unchanged.
inline std::string RoundTrip(const std::string& file) {
  return res::Compile(res::Dump(file, "in.dat"), "dump.txt");
}

// The 45 display characters every overlay source needs.
inline std::string AllChars() { return "chars 0..44 \" \"\n"; }

}  // namespace keb::restest
