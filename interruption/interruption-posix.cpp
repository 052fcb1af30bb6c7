#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "interruption/interruption.h"

namespace {

// Every signal whose default action ends the process. Those that stop it, or are ignored by
// default, are not here; SIGXFSZ is ignored instead (see take_over_interruptions).
const int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,
                              SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE,
                              SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS};

// What the handler reads. It changes only while the signals wait (InterruptionsHeld), so
// the handler never sees half of it.
struct Cleanup {
  void (*restore)() = nullptr;
  int folder = -1;
  char name[4096] = {};
};
Cleanup cleanup;

sigset_t handled;  // the signals taken over, which the handler and holds block
int holds = 0;
sigset_t mask_before_holds;

bool ends_the_process(int signal_number) {
  for (int ending : kEndingSignals) {
    if (ending == signal_number) return true;
  }
  return signal_number >= SIGRTMIN && signal_number <= SIGRTMAX;
}

// Only async-signal-safe calls. The signal is raised again with its default action, which
// ends the process once the handler returns, as if it had never been handled.
void on_interruption(int signal_number) {
  if (cleanup.restore) cleanup.restore();
  if (cleanup.name[0]) unlinkat(cleanup.folder < 0 ? AT_FDCWD : cleanup.folder, cleanup.name, 0);
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void take_over(int signal_number) {
  struct sigaction before {};
  if (sigaction(signal_number, nullptr, &before) != 0) return;
  if (before.sa_handler != SIG_DFL || (before.sa_flags & SA_SIGINFO)) return;
  sigaddset(&handled, signal_number);
}

}  // namespace

void take_over_interruptions() {
  sigemptyset(&handled);
  for (int signal_number = 1; signal_number < NSIG; signal_number++) {
    if (ends_the_process(signal_number)) take_over(signal_number);
  }
  struct sigaction action {};
  action.sa_handler = on_interruption;
  action.sa_mask = handled;
  for (int signal_number = 1; signal_number < NSIG; signal_number++) {
    if (sigismember(&handled, signal_number) == 1) sigaction(signal_number, &action, nullptr);
  }
  struct sigaction file_size {};
  sigaction(SIGXFSZ, nullptr, &file_size);
  if (file_size.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
}

void restore_on_interruption(void (*restore)()) {
  InterruptionsHeld held;
  cleanup.restore = restore;
}

void delete_on_interruption(intptr_t folder, const char* name) {
  InterruptionsHeld held;
  cleanup.name[0] = '\0';
  if (!name || strlen(name) >= sizeof cleanup.name) return;
  cleanup.folder = static_cast<int>(folder);
  strcpy(cleanup.name, name);
}

InterruptionsHeld::InterruptionsHeld() {
  sigset_t before;
  // Before take_over_interruptions `handled` is empty, and this holds nothing back.
  sigprocmask(SIG_BLOCK, &handled, &before);
  if (holds++ == 0) mask_before_holds = before;
}

InterruptionsHeld::~InterruptionsHeld() {
  if (--holds == 0) sigprocmask(SIG_SETMASK, &mask_before_holds, nullptr);
}
