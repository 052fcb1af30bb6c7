// What the run tells its user, one helper per kind of message: errors, warnings,
// progress and findings, and the /DEBUG trace. Errors and progress go to the message
// stream: standard error in stream mode, where standard output carries the licence
// text, and in a check, where it carries only the /LIST keys; standard output in the
// file modes. Warnings always go to standard error. The /DEBUG trace goes to standard
// output, as the /LIST keys do (those are licence text, written by the reading itself),
// but in a check to standard error.
#pragma once

#include "run/exit_status.h"

// Chooses the message stream once the mode is known, and whether the trace goes there
// too; until then both are standard output.
void choose_message_stream(bool to_standard_error, bool trace_too);

// "Error: " and the formatted text on the message stream. The text ends its own line.
void show_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The formatted text on the message stream: the " * " lines and the completion line
// (which /Q silences), and what a check found (which it does not).
void show_progress(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "Warning: " and the formatted text on standard error, /Q or not: in every mode,
// standard output may be licence text for a script.
void show_warning(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "Warning: " and the formatted text on the message stream: what the reading noticed
// about the licence itself, among the run's other messages about it.
void show_licence_warning(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The formatted text on the trace's stream.
void show_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The error for more file parameters than the run takes, or more files than they name.
// Returns kSyntaxError.
ExitStatus too_many_parameters();

// The error for an output (a file's name, or "standard output") whose text did not all
// get there. Returns kOutputFailed.
ExitStatus output_not_written(const char* name);

// The error for a write to standard output that failed, on standard error whatever the
// mode, since standard output can't take it. Returns kOutputFailed.
ExitStatus standard_output_failed();

// The error for an input that does not exist, or whose paths cannot be held in full.
// Returns kInputNotFound.
ExitStatus input_not_found(const char* name);

// The error for a file to be replaced that is no longer the file it was when it was read
// or last looked at: `kind` is "Input" for the licence, "Text" for its text file. Returns
// kOutputFailed.
ExitStatus file_changed(const char* kind, const char* name);

// The banner row: coloured on standard output, plain text on standard error.
void show_run_banner();
