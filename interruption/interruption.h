// What happens first when the process is interrupted: by a signal that ends it (POSIX), or
// by Ctrl+C, Ctrl+Break or the console's closing (Windows). The terminal is put back as it
// was and an unfinished file is deleted. This is the one place that handles those
// interruptions, so no second handler ever takes the place of the first.
#pragma once

#include <cstdint>

// No folder: the name is a full path, or relative to the current folder.
constexpr intptr_t kNoFolder = -1;

// Takes over every interruption that would end the process, once, at its start. A signal
// that whoever started the program ignores stays ignored, and one that already has a
// handler (a sanitizer's) keeps it. The file size limit's signal is ignored: a write past
// the limit fails as a full disk does, and the run reports it.
void take_over_interruptions();

// Has `restore` called on the way out of an interruption, before the process ends; null
// calls nothing. It must be safe inside a signal handler.
void restore_on_interruption(void (*restore)());

// Has the file `name` deleted on the way out until a null `name` clears it; one file at a
// time. `folder` is the platform's handle of the open folder that holds it, as the file
// layer keeps it, or kNoFolder when `name` is a full path or relative to the current
// folder.
void delete_on_interruption(intptr_t folder, const char* name);

// While one lives, interruptions wait, so that what their handling reads is changed as one.
// They may nest.
class InterruptionsHeld {
 public:
  InterruptionsHeld();
  ~InterruptionsHeld();
  InterruptionsHeld(const InterruptionsHeld&) = delete;
  InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;
};
