// The licence file that a run reads and then replaces: the folder it was found in and what
// it was when reading began. The outputs beside it go into that folder, and only the file
// that was read is ever replaced.
#pragma once

#include <cstdio>

#include "files/folder.h"
#include "files/paths.h"

struct InputFile {
  Folder folder;                   // the folder that holds it, held open
  char name[kPathBytes + 1] = {};  // its name there
  FileStamp stamp;                 // what it was when it was opened
};

enum class InputOpened {
  kOpened,
  kNotFound,     // nothing is there, or a folder on the way can't be searched
  kNotOpened,    // not an ordinary file, or it can't be opened for reading
  kForeignLink,  // a symbolic link on the way is owned by another user
};

// Opens the file at the full path `path` for reading. A symbolic link on the way is
// followed only when its owner is the user running the program, root, or the owner of
// what it leads to (POSIX; Windows follows links as the system does, whoever owns them).
// The file opened is the file checked, and a link's target is the file: on kOpened `input`
// holds the folder where the file itself is, its name there and its stamp (close it with
// close_input_file) and `stream` the file, open for binary reading; a null `stream` only
// tests that it opens.
InputOpened open_input_file(const char* path, InputFile* input, FILE** stream);

// Opens the file at `path` as open_input_file does, reads its first bytes, up to `size` of
// them, into `start` and closes it again; `*got` says how many came (fewer when the file
// is shorter, or a read failed). Nothing is held afterwards.
InputOpened read_input_start(const char* path, char* start, size_t size, size_t* got);

// Lets go of the folder that `input` holds; `input` is empty afterwards.
void close_input_file(InputFile* input);
