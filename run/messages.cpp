#include "run/messages.h"

#include <cstdarg>
#include <cstdio>

#include "console/banner.h"

namespace {

FILE* messages = stdout;
FILE* trace = stdout;

// Messages are formatted here rather than by vfprintf on the stream: on an unbuffered
// stream (standard error) the C library formats into a block of 32 KiB on the stack, and
// the program must run with far less stack than that.
char message_text[4096];

void print(FILE* stream, const char* prefix, const char* format, va_list args) {
  fputs(prefix, stream);
  va_list again;
  va_copy(again, args);
  int length = vsnprintf(message_text, sizeof message_text, format, args);
  if (length >= 0 && static_cast<size_t>(length) < sizeof message_text) {
    fputs(message_text, stream);
  } else {
    vfprintf(stream, format, again);  // a message longer than any the run makes
  }
  va_end(again);
}

}  // namespace

void choose_message_stream(bool to_standard_error, bool trace_too) {
  messages = to_standard_error ? stderr : stdout;
  trace = trace_too ? stderr : stdout;
}

void show_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  print(messages, "Error: ", format, args);
  va_end(args);
}

void show_progress(const char* format, ...) {
  va_list args;
  va_start(args, format);
  print(messages, "", format, args);
  va_end(args);
}

void show_warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  print(stderr, "Warning: ", format, args);
  va_end(args);
}

void show_trace(const char* format, ...) {
  va_list args;
  va_start(args, format);
  print(trace, "", format, args);
  va_end(args);
}

ExitStatus too_many_parameters() {
  show_error("Too many parameters: use Vornale /? for help and information\n");
  return kSyntaxError;
}

ExitStatus output_not_written(const char* name) {
  show_error("Failed to write output file %s\n", name);
  return kOutputFailed;
}

ExitStatus input_not_found(const char* name) {
  show_error("Input file %s not found or can't be opened\n", name);
  return kInputNotFound;
}

ExitStatus file_changed(const char* name) {
  show_error("Input file %s changed while it was sorted\n", name);
  return kOutputFailed;
}

void show_run_banner() {
  // The console's colours belong to standard output; standard error takes the plain row.
  if (messages == stdout) {
    show_banner(0x40, 7, 0);
  } else {
    print_plain_banner(messages);
  }
}
