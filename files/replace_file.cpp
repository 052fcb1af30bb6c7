#include "files/replace_file.h"

#include <chrono>
#include <cstdint>
#include <cstring>

#include "files/backup.h"
#include "files/paths.h"
#include "files/temporary_name.h"
#include "files/write_behind.h"

namespace {

constexpr int kAttempts = 100;

// A fresh name for each attempt; the exclusive creation, not the name, is what keeps two
// runs apart. `name` holds kPathBytes + 1 bytes.
void temporary_name(uint32_t seed, int attempt, char* name) {
  static const char kHex[] = "0123456789abcdef";
  uint32_t value = (seed + static_cast<uint32_t>(attempt) * 0x9e3779b9u) * 2654435761u;
  char hex[kTemporaryDigits + 1] = {};
  for (int i = 0; i < kTemporaryDigits; i++) hex[i] = kHex[(value >> (4 * i)) & 15];
  snprintf(name, kPathBytes + 1, "%s%s%s", kTemporaryPrefix, hex, kTemporarySuffix);
}

uint32_t name_seed() {
  auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  int on_stack;
  return static_cast<uint32_t>(ticks) ^
         static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&on_stack));
}

FILE* create_temporary(const Folder& folder, char* name) {
  uint32_t seed = name_seed();
  for (int attempt = 0; attempt < kAttempts; attempt++) {
    temporary_name(seed, attempt, name);
    bool name_taken = false;
    FILE* file = create_new_in(folder, name, &name_taken);
    if (file || !name_taken) return file;
  }
  return nullptr;
}

// Writes the text into `file` while the system puts it on the disk, so that the flush after
// it has little left to wait for.
bool write_text_behind(FILE* file, WriteText write, const void* context) {
  WriteBehind behind;
  FILE* stream = write_behind(file, &behind);
  bool written = write(stream, context);
  return close_write_behind(stream, &behind) && written;
}

}  // namespace

bool folder_takes_new_file(const Folder& folder) {
  char temporary[kPathLength + 1];
  FILE* file = create_temporary(folder, temporary);
  if (!file) return false;
  fclose(file);
  drop_new_file(folder, temporary);
  return true;
}

Replaced replace_file(const Replacement& target, const Backup& backup, WriteText write,
                      const void* context) {
  if (backup.input) {
    switch (back_up(*backup.input, backup.name, target)) {
      case BackedUp::kBackedUp:
        break;
      case BackedUp::kBackupStays:
        return Replaced::kBackupStays;
      case BackedUp::kNotBackedUp:
        return Replaced::kNotBackedUp;
      case BackedUp::kTargetChanged:
        return Replaced::kChanged;
    }
  }
  return put_new_text(target, write, context);
}

Replaced put_new_text(const Replacement& target, WriteText write, const void* context) {
  const Folder& folder = *target.folder;
  char temporary[kPathBytes + 1];
  FILE* file = create_temporary(folder, temporary);
  if (!file) return Replaced::kNotCreated;
  const Protection& model = target.model;
  bool protected_file =
      model.folder ? protect_like(file, *model.folder, model.name, model.stamp, model.departure)
                   : protect_like(file, folder, nullptr, nullptr, model.departure);
  if (!protected_file) {
    fclose(file);
    drop_new_file(folder, temporary);
    return Replaced::kNotCreated;
  }
  bool written = write_text_behind(file, write, context);
  written = close_on_disk(file) && written;
  Placed placed = written ? put_in_place(target, temporary) : Placed::kFailed;
  if (placed == Placed::kPlaced) return Replaced::kReplaced;
  drop_new_file(folder, temporary);
  return placed == Placed::kChanged ? Replaced::kChanged : Replaced::kNotWritten;
}

// A file rewritten in its own protection (the licence) keeps what the platform keeps of it
// in the replacing; a file made from another (a text or list file) keeps only that one's.
bool takes_own_protection(const Replacement& target) {
  const Protection& model = target.model;
  return model.folder == target.folder && model.name && strcmp(model.name, target.name) == 0;
}
