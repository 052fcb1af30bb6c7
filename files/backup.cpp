#include "files/backup.h"

#include <cstdio>

#include "files/paths.h"

namespace {

// Deleting the backup name deletes the input when it is the input's only name: the
// same name, or the same file with no other name. A backup that is a second link of
// the input (as a failed run leaves it) only loses that name.
bool backup_is_input(const InputFile& input, const char* backup) {
  if (same_path(backup, input.name)) return true;
  FileStamp stamp;
  return stamp_in(input.folder, backup, &stamp) &&
         same_file(stamp.identity, input.stamp.identity) && stamp.identity.links <= 1;
}

// Static, neither on the stack, which may be small, nor on the heap: a backup is made
// even when memory has run out.
char copy_block[1 << 16];

bool copy_stream(FILE* to, const void* context) {
  FILE* from = static_cast<FILE*>(const_cast<void*>(context));
  char* block = copy_block;
  constexpr size_t kBlockSize = sizeof copy_block;
  for (size_t got; (got = fread(block, 1, kBlockSize, from)) > 0;) {
    if (fwrite(block, 1, got, to) != got) return false;
  }
  return !ferror(from);
}

// The backup as a copy of the stamped file, for file systems without hard links.
Replaced copy_to_backup(const InputFile& input, const Replacement& target, const char* backup) {
  const FileStamp& stamp = target.expected.stamp;
  FILE* from = open_stamped_in(*target.folder, target.name, stamp);
  if (!from) return Replaced::kNotCreated;
  Replacement copy{&input.folder, backup, backup, Expected{Expected::kNothing, {}},
                   Protection{target.folder, target.name, &stamp, Departure{}}};
  Replaced copied = put_new_text(copy, copy_stream, from);
  fclose(from);
  return copied;
}

// The second name, then a look at it: the name made must lead to the file stamped.
BackedUp add_backup_name(const InputFile& input, const Replacement& target, const char* backup) {
  const FileStamp& stamp = target.expected.stamp;
  Linked linked = link_in(*target.folder, target.name, input.folder, backup);
  bool made = linked == Linked::kLinked;
  if (linked == Linked::kNoLinks) {
    made = copy_to_backup(input, target, backup) == Replaced::kReplaced;
  }
  if (!still_the_same(*target.folder, target.name, stamp)) return BackedUp::kTargetChanged;
  if (!made) return BackedUp::kNotBackedUp;
  // A copy is a file of its own; a second name is the stamped file itself.
  FileStamp copied;
  bool right = linked == Linked::kNoLinks ? stamp_in(input.folder, backup, &copied)
                                          : still_the_same(input.folder, backup, stamp);
  return right ? BackedUp::kBackedUp : BackedUp::kTargetChanged;
}

}  // namespace

BackedUp back_up(const InputFile& input, const char* backup, const Replacement& target) {
  FileStamp old;
  bool keep = backup_is_input(input, backup);
  if (!keep && stamp_in(input.folder, backup, &old)) delete_in(input.folder, backup);
  if (keep || stamp_in(input.folder, backup, &old)) return BackedUp::kBackupStays;
  return add_backup_name(input, target, backup);
}
