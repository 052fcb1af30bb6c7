#include <windows.h>

#include <cstring>

#include "interruption/interruption.h"

namespace {

// What the handler reads. The console calls the handler on a thread of its own while the
// program goes on, so both sides take the lock; the handler never gives it back, as the
// process ends behind it.
struct Cleanup {
  void (*restore)() = nullptr;
  // A path of MAX_PATH characters of UTF-16, in UTF-8: at most three bytes each.
  char name[3 * MAX_PATH + 1] = {};
};
Cleanup cleanup;
CRITICAL_SECTION lock;
bool lock_ready = false;

void ready_lock() {
  if (lock_ready) return;
  InitializeCriticalSection(&lock);
  lock_ready = true;
}

// The file is open while it is written: deleting it marks it, and it goes when the process
// ends and its handle closes. The process then ends with the exit code that the system's
// own handler gives for the break (Wine's would give 0). It is terminated, not exited:
// exiting would run the C runtime's shutdown on this thread, and that waits for ever for a
// lock of the runtime that the main thread, stopped wherever it was, may be holding.
BOOL WINAPI on_interruption(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT &&
      event != CTRL_LOGOFF_EVENT && event != CTRL_SHUTDOWN_EVENT) {
    return FALSE;
  }
  EnterCriticalSection(&lock);
  if (cleanup.restore) cleanup.restore();
  if (cleanup.name[0]) DeleteFileA(cleanup.name);
  TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;  // never reached: a process that terminates itself stops here
}

}  // namespace

void take_over_interruptions() {
  ready_lock();
  SetConsoleCtrlHandler(on_interruption, TRUE);
}

void restore_on_interruption(void (*restore)()) {
  InterruptionsHeld held;
  cleanup.restore = restore;
}

void delete_on_interruption(intptr_t, const char* name) {
  InterruptionsHeld held;
  cleanup.name[0] = '\0';
  if (name && strlen(name) < sizeof cleanup.name) strcpy(cleanup.name, name);
}

InterruptionsHeld::InterruptionsHeld() {
  ready_lock();
  EnterCriticalSection(&lock);
}

InterruptionsHeld::~InterruptionsHeld() {
  LeaveCriticalSection(&lock);
}
