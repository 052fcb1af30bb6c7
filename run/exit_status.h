// The process exit codes of a run, each with the wording of the help screen's
// "Errorlevel Returns" list. Every stage returns one of these; a script reads them. A stage
// that returns kSuccess lets the next one go on.
#pragma once

enum ExitStatus : int {
  kSuccess = 0,          // "Success"
  kSyntaxError = 1,      // "Command-line syntax-error": too many file parameters, a bad list file,
                         // a switch that /CHECK can't be used with
  kInputNotFound = 2,    // "Input file not found", or its paths cannot be held in full
  kInputUnreadable = 3,  // "Failed to open input file": it can't be opened or read, or is no text
  kOutputFailed = 4,     // "Failed to open output file", or writing an output failed
  kBackupStays = 5,      // "Could not remove backup file"
  kBackupFailed = 6,     // "Could not back-up original input file"
  kNotInOrder = 7,       // "A file is not in order (/CHECK)"
};
