// The console while the program runs and after it: names shown as they are, the
// console's own output code page back after every way out (the end, an error, Ctrl+C),
// and text typed in every alphabet read as it was typed, its input code page untouched.
// These need a console of the test program's own; the Windows stage runs them in Wine's,
// in tmux, and elsewhere they skip.
#include <windows.h>

#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"

namespace {

// A code page that no one runs the tests in, so that coming back to it is seen.
constexpr UINT kOwnCodePage = 850;
const std::string kCyrillic = "\xd0\xbb\xd0\xb8\xd1\x86";  // лиц
const std::string kCjk = "\xe8\xa8\xb1\xe5\x8f\xaf";       // 許可
const std::string kUnsorted = "HOST h\r\nLICENSE abc b01 1.0\r\nLICENSE abc a01 1.0\r\n";

class ConsoleCodePage : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    console_ =
        CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    if (console_ == INVALID_HANDLE_VALUE || !GetConsoleMode(console_, &mode)) {
      GTEST_SKIP() << "needs a console (the Windows stage runs these in one)";
    }
    before_ = GetConsoleOutputCP();
    before_input_ = GetConsoleCP();
    SetConsoleOutputCP(kOwnCodePage);
    SetConsoleCP(kOwnCodePage);
    clear();
  }

  void TearDown() override {
    if (before_ != 0) SetConsoleOutputCP(before_);
    if (before_input_ != 0) SetConsoleCP(before_input_);
    if (console_ != INVALID_HANDLE_VALUE) CloseHandle(console_);
    CliTest::TearDown();
  }

  void clear() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(console_, &info);
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * info.dwSize.Y, written = 0;
    FillConsoleOutputCharacterW(console_, L' ', cells, {0, 0}, &written);
    SetConsoleCursorPosition(console_, {0, 0});
  }

  // The screen's text, row after row, so that a line the window wrapped reads whole.
  std::string screen() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(console_, &info);
    std::wstring cells(static_cast<size_t>(info.dwSize.X) * info.dwSize.Y, L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console_, cells.data(), cells.size(), {0, 0}, &read);
    int length = WideCharToMultiByte(CP_UTF8, 0, cells.c_str(), read, nullptr, 0, nullptr, nullptr);
    std::string text(length, '\0');
    WideCharToMultiByte(CP_UTF8, 0, cells.c_str(), read, text.data(), length, nullptr, nullptr);
    return text;
  }

  // Starts the program in the test's folder with its errors on the console, and its
  // output there too unless `output` is given; its input is the console's when `input` is.
  PROCESS_INFORMATION start(const std::vector<std::string>& args, HANDLE input = nullptr,
                            HANDLE output = nullptr) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output ? output : console_;
    startup.hStdError = console_;
    std::string line = "\"";
    line += vornale_path();
    line += '"';
    for (const std::string& arg : args) {
      line += " \"";
      line += arg;
      line += '"';
    }
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(vornale_path().c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        folder_.c_str(), &startup, &process)) {
      ADD_FAILURE() << "CreateProcess failed: error " << GetLastError();
    }
    return process;
  }

  DWORD finish(const PROCESS_INFORMATION& process) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exit_code = 0;
    GetExitCodeProcess(process.hProcess, &exit_code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exit_code;
  }

  HANDLE console_ = INVALID_HANDLE_VALUE;
  UINT before_ = 0;
  UINT before_input_ = 0;
};

TEST_F(ConsoleCodePage, NamesShowAsTheyAreAndTheConsolesOwnComesBackAtTheEnd) {
  write(kCyrillic + ".lic", kUnsorted);
  write(kCjk + ".lic", kUnsorted);
  EXPECT_EQ(0u, finish(start({kCyrillic + ".lic", kCjk + ".lic"})));
  EXPECT_EQ(kOwnCodePage, GetConsoleOutputCP());
  std::string shown = screen();
  EXPECT_NE(std::string::npos, shown.find(" * Processing " + path(kCyrillic + ".lic"))) << shown;
  EXPECT_NE(std::string::npos, shown.find(" * Processing " + path(kCjk + ".lic"))) << shown;
}

TEST_F(ConsoleCodePage, AnErrorShowsTheNameAndTheConsolesOwnComesBack) {
  EXPECT_EQ(2u, finish(start({kCyrillic + ".lic", "/Q"})));
  EXPECT_EQ(kOwnCodePage, GetConsoleOutputCP());
  std::string shown = screen();
  EXPECT_NE(std::string::npos, shown.find(path(kCyrillic + ".lic") + " not found")) << shown;
}

// The test program lets the console's break pass; the program's own handler ends it.
BOOL WINAPI let_break_pass(DWORD) {
  return TRUE;
}

// The console's keyboard, for the program (inherited) and for the test's typing.
HANDLE open_keyboard() {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  return CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherited, OPEN_EXISTING, 0, nullptr);
}

// A key pressed and let go, giving `character`.
void add_key(std::vector<INPUT_RECORD>* keys, WORD virtual_key, wchar_t character,
             DWORD control = 0) {
  for (BOOL down : {TRUE, FALSE}) {
    INPUT_RECORD record = {};
    record.EventType = KEY_EVENT;
    KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    key.bKeyDown = down;
    key.wRepeatCount = 1;
    key.wVirtualKeyCode = virtual_key;
    key.uChar.UnicodeChar = character;
    key.dwControlKeyState = control;
    keys->push_back(record);
  }
}

void type_keys(const std::vector<INPUT_RECORD>& keys) {
  HANDLE keyboard = open_keyboard();
  DWORD written = 0;
  WriteConsoleInputW(keyboard, keys.data(), static_cast<DWORD>(keys.size()), &written);
  CloseHandle(keyboard);
}

// Ctrl+C typed at the console. (Wine's GenerateConsoleCtrlEvent reaches no other process;
// a typed Ctrl+C reaches every process of the console, as on Windows.)
void type_ctrl_c() {
  std::vector<INPUT_RECORD> keys;
  add_key(&keys, 'C', 3, LEFT_CTRL_PRESSED);
  type_keys(keys);
}

// `text` (UTF-8, its lines ended by LF) typed at the console, as characters whatever
// their alphabet: each line ended by Enter, the whole by `end` and Enter.
void type_text(const std::string& text, const std::string& end) {
  std::vector<INPUT_RECORD> keys;
  std::string typed = text + end + "\n";
  int length = MultiByteToWideChar(CP_UTF8, 0, typed.c_str(), -1, nullptr, 0);
  std::wstring characters(length, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, typed.c_str(), -1, characters.data(), length);
  characters.resize(length - 1);
  for (wchar_t c : characters) {
    if (c == L'\n') {
      add_key(&keys, VK_RETURN, L'\r');
    } else if (c == 0x1A) {
      add_key(&keys, 'Z', c, LEFT_CTRL_PRESSED);
    } else {
      add_key(&keys, 0, c);
    }
  }
  type_keys(keys);
}

TEST_F(ConsoleCodePage, CtrlCMidRunGivesTheConsoleItsOwnBackToo) {
  std::string licence = "HOST h\r\n";
  for (int i = 0; i < 400000; i++) {
    licence += "LICENSE abc m";
    licence += std::to_string(i * 7919LL % 400000);
    licence += " 1.0\r\n";
  }
  write(kCjk + ".lic", licence);
  SetConsoleCtrlHandler(let_break_pass, TRUE);
  PROCESS_INFORMATION process = start({"/Q", kCjk + ".lic"});
  // The program takes over Ctrl+C before it changes the code page.
  for (int i = 0; i < 2000 && GetConsoleOutputCP() != CP_UTF8; i++) Sleep(5);
  type_ctrl_c();
  DWORD exit_code = finish(process);
  SetConsoleCtrlHandler(let_break_pass, FALSE);
  EXPECT_EQ(static_cast<DWORD>(STATUS_CONTROL_C_EXIT), exit_code);
  EXPECT_EQ(kOwnCodePage, GetConsoleOutputCP());
  for (const std::string& name : files()) EXPECT_EQ(std::string::npos, name.find(".tmp")) << name;
}

// Lines typed at the console in a code page that holds none of these letters but é:
// the licence comes out as the UTF-8 of what was typed, sorted, as it would from a
// UTF-8 file, and the console's input code page is still its own.
struct TypedCase {
  const char* what;
  std::string typed;  // lines ended by LF
  std::string end;    // what ends the input, typed after the last line
};

TEST_F(ConsoleCodePage, TypedTextInEveryAlphabetIsReadAsTypedAndTheInputCodePageStays) {
  const std::string kAccented = "LICENSE b B\xc3\xaata 1\n";                           // Bêta
  const std::string kCyrillicLine = "LICENSE a \xd0\x91\xd0\xb5\xd1\x82\xd0\xb0 1\n";  // Бета
  const std::string kCjkLine = "LICENSE c " + kCjk + " 1\n";
  const TypedCase kCases[] = {
      {"accented and Cyrillic, Ctrl+Z on a line of its own", kAccented + kCyrillicLine, "\x1a"},
      {"CJK too, Ctrl+Z after the last line's text", kCjkLine + kAccented + kCyrillicLine,
       "LICENSE d x 1\x1a"},
  };
  for (const TypedCase& row : kCases) {
    SCOPED_TRACE(row.what);
    // What Ctrl+Z ends a line with counts; the piped text ends that line itself.
    std::string last = row.end.substr(0, row.end.size() - 1);
    RunResult piped = run({"/Q"}, row.typed + (last.empty() ? "" : last + "\n"));
    ASSERT_EQ(0, piped.exit_code) << piped.errors;

    HANDLE keyboard = open_keyboard();
    FlushConsoleInputBuffer(keyboard);
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    std::string typed_path = path("typed.lic");
    HANDLE output = CreateFileA(typed_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    type_text(row.typed, row.end);
    DWORD exit_code = finish(start({"/Q"}, keyboard, output));
    CloseHandle(output);
    CloseHandle(keyboard);
    EXPECT_EQ(0u, exit_code);
    EXPECT_EQ(piped.output, read("typed.lic"));
    EXPECT_EQ(kOwnCodePage, GetConsoleCP());
    EXPECT_EQ(kOwnCodePage, GetConsoleOutputCP());
  }
}

}  // namespace
