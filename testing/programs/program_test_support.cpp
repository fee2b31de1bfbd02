/*
 * Helpers for tests that start the programs as separate processes and drive their windows from
 * outside. RegisterConversionControl registers a control DLL and lets MFC host controls.
 * DirectXVersion swaps the registry's DirectX "Version" value for one test and puts the old value
 * back in its destructor. ProgramProcess owns the started process and kills it if it is still
 * running when the object goes. The window helpers find the process's visible windows by polling
 * EnumWindows under guitest::PumpUntil, and these searches are the basis of the chooser, help and
 * file-dialog steps.
 */
#include "testing/programs/program_test_support.h"

#include <commctrl.h>

#include <cstring>

#include "standins/tests/win_test_util.h"

namespace program_test {

::testing::AssertionResult RegisterConversionControl(const std::string& dllPath) {
  // The DLL is left loaded; the registration and the control it provides need it for the rest of
  // the test process.
  HMODULE dll = LoadLibraryA(dllPath.c_str());
  if (dll == NULL) return ::testing::AssertionFailure() << "cannot load " << dllPath;
  typedef HRESULT(WINAPI * RegisterFn)();
  RegisterFn registerServer =
      reinterpret_cast<RegisterFn>(reinterpret_cast<void*>(GetProcAddress(dll, "DllRegisterServer")));
  if (registerServer == NULL) return ::testing::AssertionFailure() << "no DllRegisterServer in " << dllPath;
  HRESULT result = registerServer();
  // Shown in hex, as HRESULTs are usually read.
  if (result != S_OK) return ::testing::AssertionFailure() << "DllRegisterServer gave " << std::hex << result;
  // Without this, MFC dialogs in this process cannot host ActiveX controls.
  AfxEnableControlContainer();
  return ::testing::AssertionSuccess();
}

// ---- The DirectX version -------------------------------------------------------------

namespace {
const char kDirectXKey[] = "SOFTWARE\\Microsoft\\DirectX";
}

DirectXVersion::DirectXVersion(const char* version) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDirectXKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    char buffer[256] = "";
    // One byte less than the buffer, so a REG_SZ value stored without a terminator still ends in
    // the buffer's zero.
    DWORD size = sizeof buffer - 1;
    if (RegQueryValueExA(key, "Version", NULL, NULL, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS)
      saved_ = buffer;
    RegCloseKey(key);
  }
  // When the value could not be read, saved_ stays empty and the destructor leaves the test's
  // version in place.
  Set(version);
}

DirectXVersion::~DirectXVersion() {
  if (!saved_.empty()) Set(saved_.c_str());
}

bool DirectXVersion::Set(const char* version) {
  return SetValue(REG_SZ, version, static_cast<DWORD>(strlen(version) + 1));
}

bool DirectXVersion::SetValue(DWORD type, const void* data, DWORD size) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kDirectXKey, 0, NULL, 0, KEY_WRITE, NULL, &key, NULL) != ERROR_SUCCESS)
    return false;
  // A NULL data pointer removes the value instead of writing it, so a test can simulate a missing
  // version.
  LONG result = data == NULL ? RegDeleteValueA(key, "Version")
                             : RegSetValueExA(key, "Version", 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

void DirectXVersion::Remove() { RegDeleteKeyA(HKEY_LOCAL_MACHINE, kDirectXKey); }

// ---- Programs as other processes -------------------------------------------------------

ProgramProcess::~ProgramProcess() {
  if (info_.hProcess == NULL) return;
  // A process still running at teardown is killed with exit code 1, so no stray program outlives
  // its test.
  if (WaitForSingleObject(info_.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(info_.hProcess, 1);
  CloseHandle(info_.hProcess);
  CloseHandle(info_.hThread);
}

bool ProgramProcess::Start(const std::string& exe, const std::string& folder) {
  if (Started()) return false;
  // With no folder given, the program runs from the folder of its exe, taken up to the last
  // backslash.
  std::string directory = folder.empty() ? exe.substr(0, exe.find_last_of('\\')) : folder;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // The quoted exe path is the whole command line; CreateProcessA may write into that buffer,
  // hence a mutable copy.
  std::string command = "\"" + exe + "\"";
  if (!CreateProcessA(exe.c_str(), &command[0], NULL, NULL, FALSE, 0, NULL, directory.c_str(), &startup, &info_)) {
    // On failure info_ is cleared, so no handle from the failed attempt stays behind.
    info_ = PROCESS_INFORMATION();
    return false;
  }
  return true;
}

bool ProgramProcess::WaitForEnd(DWORD timeoutMs) {
  if (!Started()) return false;
  // Messages are pumped while polling, so windows of this thread that the program talks to stay
  // responsive.
  return guitest::PumpUntil([&] { return WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; }, timeoutMs);
}

int ProgramProcess::ExitCode() const {
  DWORD code = 0;
  // -1 both before a start and while the process still runs.
  if (!Started() || WaitForSingleObject(info_.hProcess, 0) != WAIT_OBJECT_0) return -1;
  GetExitCodeProcess(info_.hProcess, &code);
  return static_cast<int>(code);
}

namespace {

struct WindowSearch {
  DWORD process;
  const std::string* title;      // "" : any
  const std::string* className;  // "" : any
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
  WindowSearch* search = reinterpret_cast<WindowSearch*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // Only visible windows of the given process count; returning TRUE goes on to the next window.
  if (process != search->process || !IsWindowVisible(window)) return TRUE;
  char text[256] = "", cls[64] = "";
  // Titles are read up to 255 characters, so a longer title never equals a wanted one.
  GetWindowTextA(window, text, sizeof text);
  GetClassNameA(window, cls, sizeof cls);
  if (!search->title->empty() && *search->title != text) return TRUE;
  if (!search->className->empty() && *search->className != cls) return TRUE;
  search->found = window;
  // FALSE stops EnumWindows at the first match.
  return FALSE;
}

BOOL CALLBACK LongestStatic(HWND child, LPARAM param) {
  std::string* longest = reinterpret_cast<std::string*>(param);
  char cls[32] = "", text[1024] = "";
  GetClassNameA(child, cls, sizeof cls);
  if (lstrcmpiA(cls, "Static") != 0) return TRUE;
  GetWindowTextA(child, text, sizeof text);
  // Only a strictly longer text replaces the kept one, so among equal lengths the first Static
  // child seen wins.
  if (strlen(text) > longest->size()) *longest = text;
  return TRUE;
}

}  // namespace

HWND WaitForProcessWindow(DWORD process, const std::string& title, const std::string& className, DWORD timeoutMs) {
  WindowSearch search = {process, &title, &className, NULL};
  auto look = [&] {
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found != NULL;
  };
  // On timeout search.found stays NULL, and that is what gets returned.
  guitest::PumpUntil(look, timeoutMs);
  return search.found;
}

HWND PastTheChooser(DWORD process, const std::string& mainTitle) {
  HWND chooser = WaitForProcessWindow(process, "Select Disc Type");
  if (chooser == NULL) return NULL;
  // IDOK is posted, as a press of the OK button would send it, so the chooser closes with whatever
  // it has selected.
  PostMessageA(chooser, WM_COMMAND, IDOK, 0);
  return WaitForProcessWindow(process, mainTitle);
}

HWND ClickHelp(DWORD process, HWND window, int helpId, DWORD timeoutMs) {
  // Same parameters as a real button's notification: the id with BN_CLICKED, and the control's
  // handle.
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(helpId, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(window, helpId)));
  return WaitForProcessWindow(process, "Quorbel Help", "HH Parent", timeoutMs);
}

std::string MessageBoxText(HWND box) {
  std::string text;
  EnumChildWindows(box, LongestStatic, reinterpret_cast<LPARAM>(&text));
  return text;
}

std::string WindowText(HWND window) {
  char text[512] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

bool WaitForText(HWND control, const std::string& text, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  // Unsigned subtraction keeps the timeout right across a GetTickCount wrap; no messages are
  // pumped, so the control must belong to another thread or process.
  while (GetTickCount() - start < timeoutMs) {
    if (WindowText(control) == text) return true;
    Sleep(50);
  }
  return false;
}

void ChooseInFileDialog(DWORD process, const std::string& path) {
  ChooseInFileDialog(process, standin_test::WideName(path));
}

void ChooseInFileDialog(DWORD process, const std::wstring& path) {
  HWND dialog = WaitForProcessWindow(process, "Add video files");
  ASSERT_NE(nullptr, dialog);
  const int kNameFields[] = {0x47C /* cmb13 */, 0x480 /* edt1 */};
  BOOL lossy = FALSE;
  // Called with no output buffer, this only measures, but lossy is set when some character has no
  // code-page form.
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1, NULL, 0, NULL, &lossy);
  if (lossy) {
    // The program's name field cannot hold the name: its folder is typed,
    // and the file, the only one there, picked in the list.
    std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
    for (int id : kNameFields) SetDlgItemTextW(dialog, id, folder.c_str());
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    // Gives the dialog time to go to the folder and fill its list before the list is looked for.
    Sleep(500);
    HWND view = FindWindowExA(dialog, NULL, "SHELLDLL_DefView", NULL);
    HWND list = view != NULL ? FindWindowExA(view, NULL, "SysListView32", NULL) : NULL;
    ASSERT_NE(nullptr, list) << "no file list";
    // Home selects the first entry, the only file in the folder.
    PostMessageA(list, WM_KEYDOWN, VK_HOME, 0);
    PostMessageA(list, WM_KEYUP, VK_HOME, 0xC0000001);
    Sleep(300);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    // Waits up to 400 × 25 ms = 10 s for the dialog to close.
    for (int i = 0; i < 400 && IsWindow(dialog); ++i) Sleep(25);
    return;
  }
  bool typed = false;
  // The call comes before the ||, so both fields are always set; typed is true when at least one
  // of them exists.
  for (int id : kNameFields) typed = SetDlgItemTextW(dialog, id, path.c_str()) || typed;
  ASSERT_TRUE(typed) << "no file name field";
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  for (int i = 0; i < 400 && IsWindow(dialog); ++i) Sleep(25);
}

}  // namespace program_test
