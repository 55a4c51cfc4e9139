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

#include "platform/console.h"
#include "platform/escape_bytes.h"
#include "platform/version_text.h"
#include "tools/kebres/command_line.h"
#include "tools/kebres/number_header.h"
#include "tools/kebres/resource_compiler.h"

namespace {

constexpr const char* kProgram = "kebres";

// One error line on standard error. File names and the texts of a source
// come from outside: their control bytes are shown, not sent.
int Fail(const std::string& what) {
  std::cerr << kProgram << ": " << keb::EscapeBytes(what) << "\n";
  return 1;
}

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
      return keb::WriteStandardOutput(kProgram, UsageText()) ? 0 : 1;
    case Action::Version:
      return keb::WriteStandardOutput(kProgram, keb::VersionText(kProgram)) ? 0 : 1;
    case Action::UsageError:
      Fail(line.error);
      std::cerr << "Try 'kebres --help'.\n";
      return 2;
    case Action::Compile:
    case Action::Dump:
    case Action::Header:
      break;
  }

  std::string data;
  int error = 0;
  if (!ReadAll(line.input, &data, &error))
    return Fail("cannot read " + line.input + ": " + Reason(error));
  std::string result;
  try {
    result = line.action == Action::Compile  ? Compile(data, line.input)
             : line.action == Action::Header ? NumberHeader(data, line.input)
                                             : Dump(data, line.input);
  } catch (const ResourceError& e) {
    return Fail(e.what());
  } catch (const std::exception& e) {
    return Fail(line.input + ": " + e.what());
  }
  if (!line.output) return keb::WriteStandardOutput(kProgram, result) ? 0 : 1;
  if (!WriteAll(*line.output, result, &error))
    return Fail("cannot write " + *line.output + ": " + Reason(error));
  return 0;
}
