// The input is opened by its path, a link on the way followed as the system follows it
// (whose link it is goes unchecked here). What the run then holds, reads and replaces is
// the file that was opened, found again by its own path as the system names it: a link's
// target, in the target's folder.
#include <fcntl.h>
#include <io.h>

#include "files/folder-win32.h"
#include "files/input_file.h"

namespace {

// Holds the folder of the open file `handle` by the file's final path, or where the system
// can't name one, by `path`. The name found there must lead to the file itself (not to a
// link to it, nor to another file put in its place meanwhile).
bool hold_folder_of(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& info, const char* path,
                    InputFile* input) {
  char final_path[kPathBytes + 1];
  const char* found = final_path_of(handle, final_path) ? final_path : path;
  FileStamp there;
  return open_folder_of(found, &input->folder, input->name) &&
         stamp_in(input->folder, input->name, &there) &&
         same_file(there.identity, identity_of(info));
}

}  // namespace

InputOpened open_input_file(const char* path, InputFile* input, FILE** stream) {
  *input = InputFile{};
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return InputOpened::kNotFound;
  // Only an ordinary file can be read, renamed and rewritten; a device must never be.
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
    return InputOpened::kNotOpened;
  }
  // Others may go on reading and writing it, as they could before.
  HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return InputOpened::kNotOpened;
  BY_HANDLE_FILE_INFORMATION info;
  bool opened = GetFileType(handle) == FILE_TYPE_DISK &&
                GetFileInformationByHandle(handle, &info) &&
                hold_folder_of(handle, info, path, input);
  if (!opened || !stream) {  // without a stream, only a test of the opening
    CloseHandle(handle);
    close_input_file(input);
    return opened ? InputOpened::kOpened : InputOpened::kNotOpened;
  }
  input->stamp = stamp_of(handle, info);
  *stream = stream_of(handle, _O_RDONLY | _O_BINARY, "rb");
  if (*stream) return InputOpened::kOpened;
  close_input_file(input);
  return InputOpened::kNotOpened;
}

InputOpened read_input_start(const char* path, char* start, size_t size, size_t* got) {
  *got = 0;
  InputFile input;
  FILE* stream = nullptr;
  InputOpened opened = open_input_file(path, &input, &stream);
  if (opened != InputOpened::kOpened) return opened;
  *got = fread(start, 1, size, stream);
  fclose(stream);
  close_input_file(&input);
  return InputOpened::kOpened;
}

void close_input_file(InputFile* input) {
  close_folder(&input->folder);
  *input = InputFile{};
}
