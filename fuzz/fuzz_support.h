// What the fuzz targets share: a reader for the leading bytes of an input,
// a private work directory holding the built data files, a screen library
// on fakes that works in it, and a whole program session on those fakes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/test_library.h"

// A broken promise of the code under test: say which, then crash so the
// fuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                              \
  do {                                                                                \
    if (!(cond)) {                                                                    \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)

namespace keb::fuzz {

// Leading parameters of an input; reads past the end give zeros, so every
// input is usable.
class InputReader {
 public:
  InputReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t Word() {
    uint16_t lo = Byte();
    return static_cast<uint16_t>(lo | Byte() << 8);
  }
  // Everything not read yet.
  std::string Rest() const {
    return pos_ < size_ ? std::string(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_)
                        : std::string();
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// This process's work directory, filled on first use with the data files of
// the build and a CONFIG.KEB, and removed when the process ends normally.
const std::filesystem::path& WorkDir();
// Writes a file of the work directory.
void WriteWorkFile(const std::string& name, const std::string& bytes);

// Little-endian numbers of a file image; 0 past its end.
uint32_t FileU32(const std::string& file, std::size_t at);
int16_t FileI16(const std::string& file, std::size_t at);
// The base of a library data file: the byte after its header, or 0 when
// its first 410 bytes hold no end-of-text byte. The type is not checked.
std::size_t FileBase(const std::string& file);

// TestLibrary in the work directory, with a short patience for scripted
// input so a run that waits for more keys than it was given ends quickly.
struct FuzzLibrary : TestLibrary {
  FuzzLibrary();
  // LibraryStartup; false when start-up ended the program.
  bool Start();
};

// A key among those the library gives roles to (and one plain character).
KeyPair KeyFromByte(uint8_t b);

// Console bytes are shown on a terminal: nothing but printable text, line
// ends, tabs and the bell may be there. Shows the text and crashes otherwise.
void CheckConsoleText(const std::string& text);

// Runs the whole palette adjuster on fakes in the work directory with a
// fixed walk through its menus, until it ends or the keys run out. Checks
// that it never writes control bytes to the console.
void RunProgramSession();

}  // namespace keb::fuzz
