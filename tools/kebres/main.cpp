// kebres: compiles the library's data files from their sources and dumps
// them back.
//
//   kebres compile SOURCE OUTPUT
//   kebres dump INPUT [OUTPUT]
//   kebres header SOURCE OUTPUT
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tools/kebres/command_line.h"
#include "tools/kebres/number_header.h"
#include "tools/kebres/resource_compiler.h"

#ifndef KEBRES_VERSION
#define KEBRES_VERSION "unknown"
#endif

namespace {

// The operating system's reason for the last failure, as "Permission denied".
std::string Reason(int error) { return error != 0 ? std::strerror(error) : "I/O error"; }

// Reads a whole file; on failure returns false with the reason in *error.
bool ReadAll(const std::string& path, std::string* out, int* error) {
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = errno;
    return false;
  }
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) out->append(chunk, got);
  *error = errno;
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool WriteAll(const std::string& path, const std::string& bytes, int* error) {
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    *error = errno;
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  *error = errno;
  if (std::fclose(f) != 0 && ok) {
    *error = errno;
    ok = false;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace keb::res;
  CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case Action::Help:
      std::cout << UsageText();
      return std::cout.flush() ? 0 : 1;
    case Action::Version:
      std::cout << VersionText(KEBRES_VERSION);
      return std::cout.flush() ? 0 : 1;
    case Action::UsageError:
      std::cerr << "kebres: " << line.error << "\nTry 'kebres --help'.\n";
      return 2;
    case Action::Compile:
    case Action::Dump:
    case Action::Header:
      break;
  }

  std::string data;
  int error = 0;
  if (!ReadAll(line.input, &data, &error)) {
    std::cerr << "kebres: cannot read " << line.input << ": " << Reason(error) << "\n";
    return 1;
  }
  std::string result;
  try {
    result = line.action == Action::Compile  ? Compile(data, line.input)
             : line.action == Action::Header ? NumberHeader(data, line.input)
                                             : Dump(data, line.input);
  } catch (const ResourceError& e) {
    std::cerr << "kebres: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "kebres: " << line.input << ": " << e.what() << "\n";
    return 1;
  }
  if (line.output) {
    if (!WriteAll(*line.output, result, &error)) {
      std::cerr << "kebres: cannot write " << *line.output << ": " << Reason(error) << "\n";
      return 1;
    }
  } else {
    std::cout << result;
  }
  return 0;
}
