// kebres: compiles the library's data files from their sources and dumps
// them back.
//
//   kebres compile SOURCE OUTPUT
//   kebres dump INPUT [OUTPUT]
//   kebres header SOURCE OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/kebres/number_header.h"
#include "tools/kebres/resource_compiler.h"

namespace {

bool ReadAll(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return false;
  *out = s.str();
  return true;
}

bool WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

int Usage() {
  std::cerr << "usage: kebres compile SOURCE OUTPUT\n"
               "       kebres dump INPUT [OUTPUT]\n"
               "       kebres header SOURCE OUTPUT\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string command = argv[1];
  std::string input = argv[2];
  bool compile = command == "compile";
  bool header = command == "header";
  if (((compile || header) && argc != 4) || (command == "dump" && argc != 3 && argc != 4) ||
      (!compile && !header && command != "dump"))
    return Usage();
  std::string data;
  if (!ReadAll(input, &data)) {
    std::cerr << "kebres: cannot read " << input << "\n";
    return 1;
  }
  std::string result;
  try {
    result = compile  ? keb::res::Compile(data, input)
             : header ? keb::res::NumberHeader(data, input)
                      : keb::res::Dump(data, input);
  } catch (const keb::res::ResourceError& e) {
    std::cerr << "kebres: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "kebres: " << input << ": " << e.what() << "\n";
    return 1;
  }
  if (argc == 4) {
    if (!WriteAll(argv[3], result)) {
      std::cerr << "kebres: cannot write " << argv[3] << "\n";
      return 1;
    }
  } else {
    std::cout << result;
  }
  return 0;
}
