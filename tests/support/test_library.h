// A whole screen library on fakes: an in-memory 25x80 screen, a fake clock,
// scripted keys and mouse, a captured console and an exit that throws
// test::ProgramEnded. The data files are the ones the build made (build/bin), or
// copies of them in a temporary directory when a test writes files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/cell_screen.h"
#include "platform/host_files.h"
#include "screenlib/library/library.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_console.h"
#include "tests/support/scripted_input.h"

namespace keb {

struct TestLibrary {
  explicit TestLibrary(int rows = 25, int cols = 80);
  ~TestLibrary();

  // Library configured as the program configures it, not started.
  Library& lib() { return *library; }
  // The program's start-up: title line, error window, menus ready.
  void Start();
  // Copies the built data files (and any extra files) into a fresh temporary
  // directory and makes it the current directory of the file services.
  std::filesystem::path UseTempDir();

  CellScreen screen;
  test::FakeClock clock;
  test::ScriptedInput input{&clock};
  test::CapturedConsole console;
  test::ThrowingProgramExit exit;
  MapEnvironment env;
  HostFiles files{&env};
  std::unique_ptr<Library> library;
  std::filesystem::path tempDir;
};

namespace test {
// The test's own state, set on the library before the callback that asks
// for it; a test that forgot it stops at once.
template <class State>
State& StateOf(Library& lib) {
  State* state = lib.ApplicationStateAs<State>();
  if (state == nullptr) std::abort();
  return *state;
}
}  // namespace test

// The folder of the built program, tool and data files.
std::filesystem::path BinDir();
std::filesystem::path SourceDir();
// A new empty temporary directory, removed by the caller.
std::filesystem::path MakeTempDir();
std::string ReadFileBytes(const std::filesystem::path& p);
void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes);

}  // namespace keb
