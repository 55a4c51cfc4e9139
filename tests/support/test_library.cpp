/*
 * Gives tests their build paths, temporary directories, whole-file reads and writes, and a Library
 * wired to fakes. The constructor passes the library pointers to the fixture's own members and
 * configures it; Start runs the start-up as a separate step. UseTempDir points the file services
 * at copies of the data files, and the destructor deletes them.
 */
#include "tests/support/test_library.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "app/program_config.h"

namespace keb {

std::filesystem::path BinDir() { return KEB_BIN_DIR; }
std::filesystem::path SourceDir() { return KEB_SOURCE_DIR; }

std::filesystem::path MakeTempDir() {
  // create_directory fails on a name that exists, so the one made is new
  // (mkdtemp's rule, on every host).
  static std::mt19937_64 pick{std::random_device{}()};
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    // The mask keeps 48 bits, which is 12 hex digits, so a name takes 20 characters and its zero
    // byte.
    std::snprintf(name, sizeof name, "kebtest.%012llx",
                  static_cast<unsigned long long>(pick() & 0xFFFFFFFFFFFFull));
    std::error_code ec;
    if (std::filesystem::create_directory(base / name, ec)) return base / name;
  }
  return std::filesystem::path();
}

std::string ReadFileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

TestLibrary::TestLibrary(int rows, int cols) : screen(rows, cols) {
  files.SetCurrentDirectory(BinDir().string());
  HostServices p;
  p.files = &files;
  p.clock = &clock;
  p.keyboard = &input;
  p.mouse = &input;
  p.video = &screen;
  p.console = &console;
  p.exit = &exit;
  library = std::make_unique<Library>(p);
  ConfigureProgram(library->config);
}

TestLibrary::~TestLibrary() {
  // The library goes before its directory is removed and while the services it was given pointers
  // to still exist.
  library.reset();
  if (!tempDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir, ec);
  }
}

void TestLibrary::Start() {
  library->LibraryStartup(MSG_APP_TITLE, MSG_APP_VERSION, MSG_APP_NAME, kAppTitleStyle, nullptr);
}

std::filesystem::path TestLibrary::UseTempDir() {
  tempDir = MakeTempDir();
  for (const char* name : {"KEB$MSG.DAT", "KEB$ERR.DAT", "$KEB.OVL"}) {
    // A file that can't be copied is simply absent from the directory; the error code keeps
    // copy_file from throwing.
    std::error_code ec;
    std::filesystem::copy_file(BinDir() / name, tempDir / name, ec);
  }
  files.SetCurrentDirectory(tempDir.string());
  return tempDir;
}

}  // namespace keb
