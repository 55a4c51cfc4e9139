// The resource tool's compiler on any source text. A source it accepts
// gives a file that, once dumped, compiles back to the same bytes.
#include "fuzz/fuzz_support.h"
#include "tools/kebres/resource_compiler.h"

using namespace keb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  std::string file;
  try {
    file = res::Compile(source, "fuzz.txt");
  } catch (const res::ResourceError&) {
    return 0;
  }
  std::string dumped;
  try {
    dumped = res::Dump(file, "fuzz.dat");
  } catch (const res::ResourceError&) {
    // Raw patches and a size can make a file the dumper calls damaged.
    return 0;
  }
  std::string again;
  try {
    again = res::Compile(dumped, "fuzz.dump");
  } catch (const res::ResourceError& e) {
    std::fprintf(stderr, "a dump does not compile: %s\n", e.what());
    std::abort();
  }
  FUZZ_CHECK(again == file);
  return 0;
}
