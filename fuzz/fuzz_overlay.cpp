// The overlay resource file: the loader, then a whole program session on
// every overlay it accepts, since its palettes, key table and frame
// characters drive the rest of the library.
#include "fuzz/fuzz_support.h"

using namespace keb;

namespace {

bool TableIsWhole(const PaletteTable& t) {
  return t.count >= 0 && static_cast<std::size_t>(t.count) == t.entries.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::WriteWorkFile("$KEB.OVL", std::string(reinterpret_cast<const char*>(data), size));
  bool accepted = false;
  {
    fuzz::FuzzLibrary t;
    Overlay& overlay = t.lib().overlay;
    const int result = overlay.LoadOverlay();
    FUZZ_CHECK(result == 0 || result == -1 || result == -3);
    FUZZ_CHECK(overlay.loaded == (result == 0));
    if (result == 0) {
      FUZZ_CHECK(TableIsWhole(overlay.first));
      FUZZ_CHECK(TableIsWhole(overlay.second));
      FUZZ_CHECK(overlay.keyLabels.size() <= static_cast<std::size_t>(kMaxKeyLabels));
      for (int n = -1; n <= kKeyCount; ++n) FUZZ_CHECK(overlay.KeyLabel(n) != nullptr);
      FUZZ_CHECK(overlay.LoadOverlay() == 0);
      accepted = true;
    } else {
      FUZZ_CHECK(overlay.first.entries.empty() && overlay.second.entries.empty());
      FUZZ_CHECK(overlay.keyLabels.empty() && overlay.codeImage.empty());
    }
  }
  if (accepted) fuzz::RunProgramSession();
  return 0;
}
