#include <windows.h>

#include <cstring>

#include "console/interruption.h"

namespace {

// What the handler reads. The console calls the handler on a thread of its own while the
// program goes on, so both sides take the lock; the handler never gives it back, as the
// process ends behind it.
struct Cleanup {
  void (*restore)() = nullptr;
  char name[MAX_PATH + 1] = {};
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
// ends and its handle closes. The process then ends as the system's own handler ends it,
// with the exit code that tells of the break (Wine's handler would give 0).
BOOL WINAPI on_interruption(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT &&
      event != CTRL_LOGOFF_EVENT && event != CTRL_SHUTDOWN_EVENT) {
    return FALSE;
  }
  EnterCriticalSection(&lock);
  if (cleanup.restore) cleanup.restore();
  if (cleanup.name[0]) DeleteFileA(cleanup.name);
  ExitProcess(STATUS_CONTROL_C_EXIT);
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

void delete_on_interruption(int, const char* name) {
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
