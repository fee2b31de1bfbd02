// The extended file dialog, driven from inside the running system dialog
// (its OnInitDone posts the answer): the record size and places bar, the
// cancel result, the name buffer, multiple selection, and a selection too
// large for the buffer, which is reported instead of yielding nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <cderr.h>
#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "controls/file_dialog_ex.h"
#include "controls/openable_path.h"
#include "controls/tests/control_test_support.h"

namespace {

class ScriptedFileDialog : public CFileDialogEx {
public:
  using CFileDialogEx::CFileDialogEx;

  BOOL useExtended = TRUE;
  std::function<void(ScriptedFileDialog&)> script;  // run from OnInitDone
  bool initDone = false;
  bool placesBar = false;
  bool ownerEnabledWhileOpen = true;
  DWORD baseSizeSeen = 0;
  HWND owner = NULL;

  // Answers the running dialog: the names typed into its name field, then OK.
  void Choose(const std::string& names) {
    SetControlText(edt1, names.c_str());
    SetControlText(cmb13, names.c_str());
    Post(IDOK);
  }
  // The same with names the code page may not hold, as a user types them.
  void ChooseWide(const std::wstring& names) {
    ::SetDlgItemTextW(m_hWnd, edt1, names.c_str());
    ::SetDlgItemTextW(m_hWnd, cmb13, names.c_str());
    Post(IDOK);
  }
  void Post(int id) {
    ::PostMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, id)));
  }

protected:
  BOOL IsWindows2000OrLater() const override { return useExtended; }
  void OnInitDone() override {
    CFileDialogEx::OnInitDone();
    initDone = true;
    HWND bar = ::GetDlgItem(m_hWnd, ctl1);
    // The dialog itself is not shown yet: ask for the bar's own style.
    placesBar = bar != NULL && (::GetWindowLongPtrA(bar, GWL_STYLE) & WS_VISIBLE) != 0;
    baseSizeSeen = m_ofn.lStructSize;
    if (owner != NULL) ownerEnabledWhileOpen = ::IsWindowEnabled(owner) != FALSE;
    if (script) script(*this);
  }
};

class FileDialogExTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The dialog moves the current directory to the chosen folder.
    static const std::string start = [] {
      char cwd[MAX_PATH];
      ::GetCurrentDirectoryA(MAX_PATH, cwd);
      return std::string(cwd);
    }();
    folder_ = start + "\\dialog_files";
    ::CreateDirectoryA(folder_.c_str(), NULL);
    for (const char* name : {"first.mpg", "second.mpg", "third.mpg", "a_rather_long_name_of_a_clip.mpg",
                             "another_rather_long_name.mpg"}) {
      FILE* f = std::fopen((folder_ + "\\" + name).c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs("data", f);
      std::fclose(f);
    }
  }
  void TearDown() override { guitest::CancelPending(); }

  void Prepare(ScriptedFileDialog& dialog) { dialog.m_ofn.lpstrInitialDir = folder_.c_str(); }

  std::string folder_;
};

TEST_F(FileDialogExTest, RunsWithTheExtendedRecordAndReturnsCancel) {
  CWnd owner;
  LPCTSTR cls = AfxRegisterWndClass(0, NULL, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  ASSERT_TRUE(owner.CreateEx(0, cls, "File dialog owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30,
                             30, 300, 200, NULL, NULL));
  ScriptedFileDialog dialog(TRUE, "mpg", "start", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                            "MPEG files (*.mpg)|*.mpg|All files (*.*)|*.*||", &owner);
  Prepare(dialog);
  dialog.owner = owner.GetSafeHwnd();
  // Whatever follows the initial name must not survive as further names.
  char* buffer = dialog.m_ofn.lpstrFile;
  std::memcpy(buffer + 6, "junk\0more", 10);
  dialog.script = [](ScriptedFileDialog& d) {
    guitest::RunLater(300, [&d] {
      guitest::SaveScreenScreenshot("file_dialog_ex");
      d.Post(IDCANCEL);
    });
  };
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(dialog.initDone);
  EXPECT_EQ(dialog.GetRecordSizeUsed(), sizeof(OPENFILENAMEA));
  EXPECT_TRUE(dialog.placesBar);
  // The framework's handlers saw the base record.
  EXPECT_EQ(dialog.baseSizeSeen, static_cast<DWORD>(QUORBEL_OFN_BASE_SIZE));
  EXPECT_EQ(dialog.m_ofn.lStructSize, static_cast<DWORD>(QUORBEL_OFN_BASE_SIZE));
  EXPECT_EQ(dialog.GetError(), 0u);
  EXPECT_FALSE(dialog.ownerEnabledWhileOpen);
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_STREQ(buffer, "start");
  for (int i = 6; i < 16; ++i) EXPECT_EQ(buffer[i], '\0') << i;
  owner.DestroyWindow();
}

TEST_F(FileDialogExTest, OlderSystemsGetTheBaseRecordWithoutPlacesBar) {
  ScriptedFileDialog dialog(TRUE, NULL, NULL, OFN_HIDEREADONLY, "All files (*.*)|*.*||");
  Prepare(dialog);
  dialog.useExtended = FALSE;
  dialog.script = [](ScriptedFileDialog& d) { d.Post(IDCANCEL); };
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(dialog.initDone);
  EXPECT_EQ(dialog.GetRecordSizeUsed(), static_cast<DWORD>(QUORBEL_OFN_BASE_SIZE));
  EXPECT_FALSE(dialog.placesBar);
}

TEST_F(FileDialogExTest, ReturnsTheChosenFileAndSeveralFilesOfAMultipleSelection) {
  ScriptedFileDialog single(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "All files (*.*)|*.*||");
  Prepare(single);
  single.script = [](ScriptedFileDialog& d) { d.Choose("second.mpg"); };
  ASSERT_EQ(single.DoModal(), IDOK);
  EXPECT_STRCASEEQ(single.GetPathName(), (folder_ + "\\second.mpg").c_str());

  ScriptedFileDialog multiple(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                              "All files (*.*)|*.*||");
  Prepare(multiple);
  multiple.script = [](ScriptedFileDialog& d) { d.Choose("\"first.mpg\" \"third.mpg\""); };
  ASSERT_EQ(multiple.DoModal(), IDOK);
  std::vector<std::string> names;
  for (POSITION pos = multiple.GetStartPosition(); pos != NULL;)
    names.push_back(static_cast<LPCTSTR>(multiple.GetNextPathName(pos)));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_STRCASEEQ(names[0].c_str(), (folder_ + "\\first.mpg").c_str());
  EXPECT_STRCASEEQ(names[1].c_str(), (folder_ + "\\third.mpg").c_str());
}

TEST_F(FileDialogExTest, ASelectionTooLargeForTheBufferIsReported) {
  CMessageBoxScript boxes;
  ScriptedFileDialog dialog(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                            "All files (*.*)|*.*||");
  Prepare(dialog);
  char small[40] = "";
  dialog.m_ofn.lpstrFile = small;
  dialog.m_ofn.nMaxFile = sizeof(small);
  dialog.script = [](ScriptedFileDialog& d) {
    d.Choose("\"a_rather_long_name_of_a_clip.mpg\" \"another_rather_long_name.mpg\"");
  };
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.GetError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_NE(boxes.LastText().Find("Too many files"), -1);
  EXPECT_NE(boxes.Boxes()[0].type & MB_ICONEXCLAMATION, 0u);

  // A cancel is no failure and says nothing.
  ScriptedFileDialog cancelled(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT, "All files (*.*)|*.*||");
  Prepare(cancelled);
  cancelled.script = [](ScriptedFileDialog& d) { d.Post(IDCANCEL); };
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_EQ(cancelled.GetError(), 0u);
  EXPECT_EQ(boxes.Count(), 1);
}

// The name field behind a procedure of an ANSI program (as a skin's
// subclass is), which loses any letter the code page lacks.
WNDPROC g_fieldProc = NULL;
LRESULT CALLBACK AnsiFieldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::CallWindowProcA(g_fieldProc, window, message, wParam, lParam);
}

// Files named in the code page and beyond it, in a folder named beyond it:
// whether typed in full or picked in the list, each name given back opens
// the file it stands for - a name the code page cannot hold by its short
// name, the rest as it is.
class WideNamesTest : public FileDialogExTest {
protected:
  void SetUp() override {
    FileDialogExTest::SetUp();
    folder = std::wstring(folder_.begin(), folder_.end()) + L"\\" + kGreek;
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), NULL) || ::GetLastError() == ERROR_ALREADY_EXISTS);
    for (const std::wstring& name : names) {
      HANDLE file = ::CreateFileW((folder + L"\\" + name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
      ASSERT_NE(file, INVALID_HANDLE_VALUE);
      DWORD written = 0;
      ::WriteFile(file, name.data(), static_cast<DWORD>(name.size() * sizeof(wchar_t)), &written, NULL);
      ::CloseHandle(file);
    }
  }
  // Which of the names the file at path holds; -1 when it cannot be read.
  int Holds(const std::string& path) const {
    std::string bytes(64, '\0');
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == NULL) return -1;
    bytes.resize(std::fread(&bytes[0], 1, bytes.size(), f));
    std::fclose(f);
    for (int i = 0; i < 3; ++i)
      if (bytes == std::string(reinterpret_cast<const char*>(names[i].data()), names[i].size() * sizeof(wchar_t)))
        return i;
    return -1;
  }
  std::vector<std::string> Chosen(ScriptedFileDialog& dialog) {
    std::vector<std::string> chosen;
    for (POSITION pos = dialog.GetStartPosition(); pos != NULL;)
      chosen.push_back(static_cast<LPCTSTR>(dialog.GetNextPathName(pos)));
    return chosen;
  }

  const std::wstring kGreek = L"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1";
  const std::wstring names[3] = {kGreek + L".mpg", L"plain.mpg", L"M\u00fcller.mpg"};
  std::wstring folder;
};

TEST_F(WideNamesTest, TypedInFull) {
  ScriptedFileDialog single(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "All files (*.*)|*.*||");
  Prepare(single);
  const std::wstring typed = folder + L"\\" + names[0];
  single.script = [&typed](ScriptedFileDialog& d) { d.ChooseWide(typed); };
  ASSERT_EQ(single.DoModal(), IDOK);
  EXPECT_EQ(0, Holds(static_cast<LPCTSTR>(single.GetPathName()))) << single.GetPathName();

  ScriptedFileDialog multiple(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                              "All files (*.*)|*.*||");
  Prepare(multiple);
  const std::wstring list = L"\"" + names[0] + L"\" \"" + names[1] + L"\" \"" + names[2] + L"\"";
  multiple.script = [&](ScriptedFileDialog& d) {
    d.ChooseWide(folder);  // into the folder first, as the user goes there
    guitest::RunLater(300, [&d, &list] { d.ChooseWide(list); });
  };
  ASSERT_EQ(multiple.DoModal(), IDOK);
  std::vector<std::string> chosen = Chosen(multiple);
  ASSERT_EQ(chosen.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(i, Holds(chosen[i])) << chosen[i];
  // What the code page holds stays as it is.
  EXPECT_NE(chosen[2].find("M\xfcller.mpg"), std::string::npos) << chosen[2];
}

TEST_F(WideNamesTest, PickedInTheListWhileTheNameFieldLosesLetters) {
  ScriptedFileDialog dialog(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                            "All files (*.*)|*.*||");
  Prepare(dialog);
  dialog.script = [&](ScriptedFileDialog& d) {
    d.ChooseWide(folder);
    guitest::RunLater(300, [&d] {
      for (int id : {cmb13, edt1}) {
        HWND field = ::GetDlgItem(d.m_hWnd, id);
        if (field != NULL)
          g_fieldProc = reinterpret_cast<WNDPROC>(
              ::SetWindowLongPtrA(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AnsiFieldProc)));
      }
      HWND view = ::FindWindowExA(d.m_hWnd, NULL, "SHELLDLL_DefView", NULL);
      HWND list = view != NULL ? ::FindWindowExA(view, NULL, "SysListView32", NULL) : NULL;
      LVITEMA all = {};
      all.stateMask = LVIS_SELECTED;
      all.state = LVIS_SELECTED;
      ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&all));
      guitest::RunLater(300, [&d] {
        wchar_t text[512] = L"";
        ::GetDlgItemTextW(d.m_hWnd, cmb13, text, 512);
        EXPECT_NE(std::wstring(text).find(L'?'), std::wstring::npos) << "the field lost the letters";
        d.Post(IDOK);
      });
    });
  };
  ASSERT_EQ(dialog.DoModal(), IDOK);
  std::vector<std::string> chosen = Chosen(dialog);
  ASSERT_EQ(chosen.size(), 3u);
  std::vector<int> held;
  for (const std::string& path : chosen) held.push_back(Holds(path));
  std::sort(held.begin(), held.end());
  EXPECT_EQ(held, (std::vector<int>{0, 1, 2})) << chosen[0] << " " << chosen[1] << " " << chosen[2];
}

// A "?" the user types is a pattern, not lost letters: it filters the
// list, whatever is selected there.
TEST_F(WideNamesTest, ATypedPatternIsNoLostName) {
  ScriptedFileDialog dialog(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "All files (*.*)|*.*||");
  Prepare(dialog);
  bool stayed = false;
  dialog.script = [&](ScriptedFileDialog& d) {
    d.ChooseWide(folder);
    guitest::RunLater(300, [&] {
      HWND view = ::FindWindowExA(d.m_hWnd, NULL, "SHELLDLL_DefView", NULL);
      HWND list = view != NULL ? ::FindWindowExA(view, NULL, "SysListView32", NULL) : NULL;
      LVITEMA one = {};  // one file: the one the pattern would name
      one.stateMask = LVIS_SELECTED;
      one.state = LVIS_SELECTED;
      ::SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&one));
      d.Choose("p?ain.mpg");
      guitest::RunLater(300, [&] {
        stayed = ::IsWindow(d.m_hWnd) != FALSE;
        d.Post(IDCANCEL);
      });
    });
  };
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(stayed);
}

// The folder choices of the programs read the chosen folder the same way.
TEST_F(WideNamesTest, FolderChoicesComeBackOpenable) {
  LPITEMIDLIST idList = ::ILCreateFromPathW(folder.c_str());
  ASSERT_NE(idList, nullptr);
  char path[MAX_PATH] = "";
  EXPECT_TRUE(GetOpenablePathFromIDList(idList, path));
  ::ILFree(idList);
  EXPECT_EQ(2, Holds(std::string(path) + "\\M\xfcller.mpg")) << path;
  EXPECT_EQ(0u, std::string(path).find(folder_)) << "the parts the code page holds stay";

  const struct {
    std::wstring path;
    std::string held;  // "=": the path itself; "": none
  } cases[] = {
      {L"C:\\plain\\not there.mpg", "="},             // nothing to look up
      {L"C:\\M\u00fcller\\not there.mpg", "="},
      {L"C:\\\u0395\\not there.mpg", ""},              // no short name for what is not there
      {L"\\\\server\\share\\file.mpg", "="},
  };
  for (const auto& c : cases) {
    std::string expected = c.held;
    if (expected == "=") {
      char ansi[MAX_PATH] = "";
      ::WideCharToMultiByte(CP_ACP, 0, c.path.c_str(), -1, ansi, MAX_PATH, NULL, NULL);
      expected = ansi;
    }
    EXPECT_EQ(OpenableAnsiPath(c.path), expected);
  }
}

TEST(FileDialogExVersionTest, TheRunningSystemIsTwoThousandOrLater) {
  // Wine reports a current NT-family system.
  EXPECT_TRUE(CFileDialogEx::QueryWindows2000OrLater());
}

}  // namespace
