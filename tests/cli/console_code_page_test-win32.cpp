// The console while the program runs and after it: names shown as they are, and the
// console's own output code page back after every way out: the end, an error, Ctrl+C.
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
    SetConsoleOutputCP(kOwnCodePage);
    clear();
  }

  void TearDown() override {
    if (before_ != 0) SetConsoleOutputCP(before_);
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

  // Starts the program in the test's folder with its output and errors on the console.
  PROCESS_INFORMATION start(const std::vector<std::string>& args) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = console_;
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

// Ctrl+C typed at the console. (Wine's GenerateConsoleCtrlEvent reaches no other process;
// a typed Ctrl+C reaches every process of the console, as on Windows.)
void type_ctrl_c() {
  HANDLE keyboard =
      CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  INPUT_RECORD keys[2] = {};
  for (int i = 0; i < 2; i++) {
    KEY_EVENT_RECORD& key = keys[i].Event.KeyEvent;
    keys[i].EventType = KEY_EVENT;
    key.bKeyDown = i == 0;
    key.wRepeatCount = 1;
    key.wVirtualKeyCode = 'C';
    key.uChar.UnicodeChar = 3;
    key.dwControlKeyState = LEFT_CTRL_PRESSED;
  }
  DWORD written = 0;
  WriteConsoleInputW(keyboard, keys, 2, &written);
  CloseHandle(keyboard);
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

}  // namespace
