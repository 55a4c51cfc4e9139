// The resource tool's dumper on any bytes. A file it accepts dumps to a
// source that compiles back to the same bytes: the dumper checks that
// itself and fails with an error of its own when the source it wrote does
// not compile or gives other bytes, so only those errors are faults here.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "tools/kebres/resource_compiler.h"

using namespace keb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  try {
    res::Dump(file, "fuzz.dat");
  } catch (const res::ResourceError& e) {
    if (std::strstr(e.what(), "cannot be written as source") ||
        std::strstr(e.what(), "does not compile back")) {
      std::fprintf(stderr, "a dump does not compile back: %s\n", e.what());
      std::abort();
    }
  }
  return 0;
}
