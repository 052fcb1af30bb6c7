#include <fcntl.h>
#include <io.h>

#include "run/folder-win32.h"
#include "run/input_file.h"

InputOpened open_input_file(const char* path, InputFile* input, FILE** stream) {
  *input = InputFile{};
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return InputOpened::kNotFound;
  // Only an ordinary file can be read, renamed and rewritten; a device must never be.
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
    return InputOpened::kNotOpened;
  }
  if (!open_folder_of(path, &input->folder, input->name)) return InputOpened::kNotOpened;
  // Others may go on reading and writing it, as they could before.
  HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  BY_HANDLE_FILE_INFORMATION info;
  bool opened = handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
                GetFileInformationByHandle(handle, &info);
  if (opened && !stream) {
    CloseHandle(handle);
    close_input_file(input);
    return InputOpened::kOpened;
  }
  if (opened) *stream = stream_of(handle, _O_RDONLY | _O_BINARY, "rb");
  if (!opened || !*stream) {
    if (!opened && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    close_input_file(input);
    return InputOpened::kNotOpened;
  }
  input->stamp = stamp_of(info);
  // A link's target is read, but the name is what the run replaces: the link is the file
  // looked at again before the renaming.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      !stamp_in(input->folder, input->name, &input->stamp)) {
    fclose(*stream);
    *stream = nullptr;
    close_input_file(input);
    return InputOpened::kNotOpened;
  }
  return InputOpened::kOpened;
}

void close_input_file(InputFile* input) {
  close_folder(&input->folder);
  *input = InputFile{};
}
