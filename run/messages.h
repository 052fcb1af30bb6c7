// Where the run's own messages go: the banner, progress, completion and error lines.
// In stream mode standard output carries the licence text, so they go to standard error
// there; in the file modes they stay on standard output. The /LIST keys and the /DEBUG
// trace are not messages: they always go to standard output.
#pragma once

// Chooses the stream once the mode is known; until then messages go to standard output.
void choose_message_stream(bool stream_mode);

// printf onto the chosen stream.
void message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The banner row: coloured on standard output, plain text on standard error.
void show_run_banner();
