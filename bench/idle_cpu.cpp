// How much processor an idle program uses: the real terminal keyboard on a
// pseudo-terminal, read by ReadEvent with an idle hook, as a menu waits for
// a key that never comes. Reports the processor time used as a percentage of
// one core over the wall time.
//
//   idle_cpu [seconds]     (default 10)

#include <fcntl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/posix/terminal_keyboard.h"
#include "screenlib/library/library.h"

namespace {

using Steady = std::chrono::steady_clock;

struct IdleRun : keb::ApplicationState {
  Steady::time_point end;
  long hookCalls = 0;
};

// The idle hook: counts its calls and fails once the time is up, which ends
// the waiting ReadEvent; until then it asks to run again at the end.
int IdleUntilEnd(keb::Library& lib) {
  auto* run = lib.ApplicationStateAs<IdleRun>();
  if (run == nullptr) return -1;
  ++run->hookCalls;
  const Steady::time_point now = Steady::now();
  if (now >= run->end) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(run->end - now);
  lib.input.SetIdleDue(static_cast<int>(left.count()) + 1);
  return 0;
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  if (seconds <= 0) seconds = 10;

  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::perror("posix_openpt");
    return 1;
  }
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  if (slave < 0) {
    std::perror("open slave");
    return 1;
  }
  termios t{};
  if (tcgetattr(slave, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
  }
  int wake[2];
  if (pipe(wake) != 0) {
    std::perror("pipe");
    return 1;
  }

  keb::TerminalKeyboard keyboard(slave, wake[0]);

  keb::HostServices p;
  p.keyboard = &keyboard;
  keb::Library lib(p);
  IdleRun run;
  lib.SetApplicationState(&run);
  lib.input.SetIdleHook(keb::HookWith<IdleUntilEnd>(lib), 0);

  Steady::time_point start = Steady::now();
  run.end = start + std::chrono::seconds(seconds);
  double cpuStart = CpuSeconds();
  keb::Event e;
  int reads = 0;
  while (Steady::now() < run.end) {
    lib.input.ReadEvent(&e);
    ++reads;
  }
  double cpu = CpuSeconds() - cpuStart;
  double wall = std::chrono::duration<double>(Steady::now() - start).count();

  std::printf("idle ReadEvent for %.1f s: processor %.4f s = %.3f%% of one core; "
              "idle hook ran %ld times (%.2f a second)\n",
              wall, cpu, 100.0 * cpu / wall, run.hookCalls, double(run.hookCalls) / wall);
  close(slave);
  close(master);
  return 0;
}
