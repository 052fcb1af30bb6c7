// The terminal device, its key-at-a-time mode and its restoration.
#include "console/terminal-posix.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "interruption/interruption.h"

namespace {

struct Keyboard {
  bool looked_up = false;
  int fd = -1;
  bool gone = false;
  std::string typed;
};
Keyboard keyboard;

// What the signal handlers read. The flags and the descriptor are sig_atomic_t; the modes
// change only while the handlers' signals are held back (SignalsHeld), so that a handler
// never sees half a mode. The signals that end the process are handled in
// console/interruption; this file handles only stopping and continuing.
struct TerminalState {
  volatile sig_atomic_t in_key_mode = 0;
  volatile sig_atomic_t fd = -1;  // the keyboard's, once in key mode
  volatile sig_atomic_t colours_changed = 0;
  termios own_mode{};      // the terminal's mode before key mode
  termios current_mode{};  // what the terminal should be in while the process runs
};
TerminalState terminal;

bool restore_armed = false;

// While one lives, the signals whose handlers read the terminal state wait.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTSTP);
    sigaddset(&held, SIGCONT);
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  InterruptionsHeld interruptions_;
  sigset_t before_;
};

void write_all(int fd, const char* text) {
  size_t length = strlen(text);
  while (length > 0) {
    ssize_t written = write(fd, text, length);
    if (written <= 0 && errno != EINTR) return;
    if (written > 0) {
      text += written;
      length -= static_cast<size_t>(written);
    }
  }
}

// Puts the terminal's own mode and colours back. Safe inside a signal handler.
void restore_terminal() {
  if (terminal.in_key_mode) tcsetattr(terminal.fd, TCSANOW, &terminal.own_mode);
  if (terminal.colours_changed) write_all(STDOUT_FILENO, "\x1b[0m");
}

void restore_at_exit() {
  fflush(stdout);
  // The help screen ends with the cursor in a row's last column; the shell's prompt
  // should start at the beginning of that row.
  if (terminal.in_key_mode && output_is_terminal()) write_all(STDOUT_FILENO, "\r");
  restore_terminal();
  terminal.in_key_mode = 0;
}

void install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

void on_stop(int);

void on_continue(int) {
  if (terminal.in_key_mode) tcsetattr(terminal.fd, TCSANOW, &terminal.current_mode);
  install(SIGTSTP, on_stop, SA_RESTART);
}

void on_stop(int) {
  if (terminal.in_key_mode) tcsetattr(terminal.fd, TCSANOW, &terminal.own_mode);
  install(SIGTSTP, SIG_DFL, 0);
  // Stops the process once this handler returns; on_continue takes over from there.
  raise(SIGTSTP);
}

bool is_ignored(int signal_number) {
  struct sigaction old {};
  sigaction(signal_number, nullptr, &old);
  return old.sa_handler == SIG_IGN;
}

void arm_restore() {
  if (restore_armed) return;
  restore_armed = true;
  atexit(restore_at_exit);
  restore_on_interruption(restore_terminal);
  if (!is_ignored(SIGTSTP)) {
    install(SIGTSTP, on_stop, SA_RESTART);
    install(SIGCONT, on_continue, SA_RESTART);
  }
}

int open_keyboard() {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) return fd;
  return isatty(STDIN_FILENO) ? STDIN_FILENO : -1;
}

void set_mode(const termios& mode) {
  SignalsHeld held;
  terminal.current_mode = mode;
  tcsetattr(terminal.fd, TCSANOW, &terminal.current_mode);
}

}  // namespace

bool output_is_terminal() {
  static const bool terminal = [] {
    const char* term = getenv("TERM");
    return isatty(STDOUT_FILENO) && !(term != nullptr && strcmp(term, "dumb") == 0);
  }();
  return terminal;
}

int keyboard_fd() {
  if (!keyboard.looked_up) {
    keyboard.looked_up = true;
    keyboard.fd = open_keyboard();
  }
  return keyboard.fd;
}

bool enter_key_mode() {
  if (terminal.in_key_mode) return true;
  termios own_mode{};
  if (keyboard_fd() < 0 || tcgetattr(keyboard.fd, &own_mode) != 0) return false;
  arm_restore();
  termios mode = own_mode;
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // Enter arrives as 13, and Ctrl+S and Ctrl+Q as keys, as they do on a console.
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  {
    SignalsHeld held;
    terminal.own_mode = own_mode;
    terminal.fd = keyboard.fd;
    terminal.in_key_mode = 1;
  }
  set_mode(mode);
  return true;
}

BreakKeysAsBytes::BreakKeysAsBytes() {
  termios mode = terminal.current_mode;
  mode.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  if (terminal.in_key_mode) set_mode(mode);
}

BreakKeysAsBytes::~BreakKeysAsBytes() {
  termios mode = terminal.current_mode;
  mode.c_lflag |= ISIG;
  if (terminal.in_key_mode) set_mode(mode);
}

std::string& typed_bytes() {
  return keyboard.typed;
}

bool read_typed_bytes(int timeout_ms) {
  if (keyboard.gone || keyboard_fd() < 0) return false;
  pollfd wanted{keyboard.fd, POLLIN, 0};
  int ready = poll(&wanted, 1, timeout_ms);
  // A signal such as a window resize cuts the wait short; the caller asks again.
  if (ready == 0 || (ready < 0 && errno == EINTR)) return true;
  if (ready < 0) {
    keyboard.gone = true;
    return false;
  }
  char bytes[256];
  ssize_t count = read(keyboard.fd, bytes, sizeof bytes);
  if (count > 0) keyboard.typed.append(bytes, static_cast<size_t>(count));
  if (count > 0 || (count < 0 && (errno == EINTR || errno == EAGAIN))) return true;
  keyboard.gone = true;
  return false;
}

bool keyboard_gone() {
  return keyboard.gone;
}

void note_colours(bool terminal_default) {
  terminal.colours_changed = terminal_default ? 0 : 1;
  if (!terminal_default) arm_restore();
}
