// The colour line reader on any CONFIG.KEB.
#include <strings.h>

#include "app/app_state.h"
#include "app/colour_line.h"
#include "fuzz/fuzz_support.h"

using namespace keb;

namespace {

// The file as the reader sees it: carriage returns dropped, ended by 1Ah.
std::string AsDosText(const std::string& bytes) {
  std::string text;
  for (char c : bytes) {
    if (c == '\x1A') break;
    if (c != '\r') text += c;
  }
  return text;
}

bool MentionsKeyword(const std::string& text) {
  constexpr char kKeyword[] = "kebcolor";
  constexpr std::size_t kLength = sizeof kKeyword - 1;
  for (std::size_t i = 0; i + kLength <= text.size(); ++i)
    if (::strncasecmp(text.data() + i, kKeyword, kLength) == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::WriteWorkFile("CONFIG.KEB", bytes);
  MapEnvironment env;
  HostFiles files(&env);
  files.SetCurrentDirectory(fuzz::WorkDir().string());

  uint16_t colours[kMessageSlots];
  for (uint16_t& c : colours) c = 0xFFFF;
  ReadColourLine(files, colours);
  const bool mentioned = MentionsKeyword(AsDosText(bytes));
  for (int slot = 0; slot < kMessageSlots; ++slot) {
    // Every slot ends up with a colour that has a letter.
    FUZZ_CHECK(AttributeToLetter(colours[slot]) != 0);
    if (!mentioned) FUZZ_CHECK(colours[slot] == kDefaultColours[slot]);
  }
  return 0;
}
