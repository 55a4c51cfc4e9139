// The resource tool's dumper on any bytes. A file it accepts dumps to a
// source that compiles back to the same bytes.
#include "fuzz/fuzz_support.h"
#include "tools/kebres/resource_compiler.h"

using namespace keb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  std::string source;
  try {
    source = res::Dump(file, "fuzz.dat");
  } catch (const res::ResourceError&) {
    return 0;
  }
  std::string again;
  try {
    again = res::Compile(source, "fuzz.dump");
  } catch (const res::ResourceError& e) {
    std::fprintf(stderr, "a dump does not compile: %s\n", e.what());
    std::abort();
  }
  FUZZ_CHECK(again == file);
  return 0;
}
