/*
 * Formats the run's messages and sends each to standard output or standard error. Two stream
 * pointers hold the choice, and choose_message_stream sets them, so a message shown before that
 * call goes to standard output. The show_ functions for text pair a stream with a prefix and leave
 * the formatting to print. The functions that return an ExitStatus print one error and hand back
 * its exit code, so a caller can report and leave in one statement.
 */
#include "run/messages.h"

#include <cstdarg>
#include <cstdio>

#include "console/banner.h"
#include "console/colours.h"
#include "console/console_text.h"

namespace {

FILE* messages = stdout;
FILE* trace = stdout;

// Room for any message: its text and at most two full paths.
constexpr size_t kMessageRoom = 2048;

// The message goes out whole, so that a console is handed its names as characters.
void print(FILE* stream, const char* prefix, const char* format, va_list args) {
  char text[kMessageRoom];
  // Formatting uses up a va_list, so this pass takes a copy and leaves `args` whole for the
  // vfprintf below.
  va_list measured;
  va_copy(measured, args);
  int length = vsnprintf(text, sizeof text, format, measured);
  va_end(measured);
  write_text(stream, prefix);
  // vsnprintf returns the length of the full text without its closing null: 2047 fits, while 2048
  // would be cut short and is printed straight from the format instead.
  if (length >= 0 && static_cast<size_t>(length) < sizeof text) {
    write_text(stream, text);
  } else {
    vfprintf(stream, format, args);
  }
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

void show_licence_warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  print(messages, "Warning: ", format, args);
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

ExitStatus standard_output_failed() {
  fprintf(stderr, "Error: Failed to write output file standard output\n");
  return kOutputFailed;
}

ExitStatus input_not_found(const char* name) {
  show_error("Input file %s not found or can't be opened\n", name);
  return kInputNotFound;
}

ExitStatus file_changed(const char* kind, const char* name) {
  show_error("%s file %s changed while it was sorted\n", kind, name);
  return kOutputFailed;
}

// Follows the stream chosen so far, so choose_message_stream has to come first when standard
// output carries licence text.
void show_run_banner() {
  // The console's colours belong to standard output; standard error takes the plain row.
  if (messages == stdout) {
    show_banner(colour::kBannerBackground, colour::kNormalText, colour::kBlack);
  } else {
    print_plain_banner(messages);
  }
}
