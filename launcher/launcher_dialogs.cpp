/*
 * Implements the launcher's windows. ColorLabel is a static that applies its own font, colours and
 * blink through the reflected WM_CTLCOLOR and its timer, and it can let the parent paint the
 * picture beneath it. The main dialog moves itself from the default skin to the shaped one, sets
 * up the label and starts a 100 ms timer. Each tick reads the skin's program-button states and
 * changes the label only when HoverChoice picks a different text. The program commands hide the
 * dialog and wait on the started program while still dispatching messages; m_programRunning, set
 * during that wait, makes every command that arrives meanwhile do nothing.
 */
#include "launcher/launcher_dialogs.h"

#include <shellapi.h>

#include "suite/app_help.h"
#include "suite/app_utils.h"
#include "suite/minimized_icon.h"
#include "launcher/launcher_rules.h"
#include "launcher/message_wait.h"
#include "skin/core/skin_messages.h"
#include "skin/core/skin_ops.h"

// ---- ColorLabel ------------------------------------------------------------------

IMPLEMENT_DYNAMIC(ColorLabel, CStatic)

BEGIN_MESSAGE_MAP(ColorLabel, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

ColorLabel::ColorLabel()
    : m_textColour(GetSysColor(COLOR_WINDOWTEXT)),
      m_background(CreateSolidBrush(GetSysColor(COLOR_BTNFACE))),
      m_second(CreateSolidBrush(GetSysColor(COLOR_BTNFACE))) {
  // m_font is built from the default GUI font so the label has a valid font of its own before any
  // SetFont call.
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof m_logFont, &m_logFont);
  m_font.CreateFontIndirect(&m_logFont);
}

ColorLabel::~ColorLabel() {
  // Both brushes are created in the constructor and replaced only through SetBkColor, so each is
  // deleted here exactly once.
  DeleteObject(m_background);
  DeleteObject(m_second);
}

void ColorLabel::SetTextColor(COLORREF colour) {
  m_textColour = colour;
  if (m_hWnd != NULL) RedrawWindow(NULL, NULL, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void ColorLabel::SetBkColor(COLORREF colour) {
  // The old brush is deleted before the new one replaces it; CtlColor returns whichever brush
  // m_background holds at paint time.
  DeleteObject(m_background);
  m_background = CreateSolidBrush(colour);
  if (m_hWnd != NULL) Invalidate();
}

void ColorLabel::SetFont(CFont* font) {
  // A null CFont or one with no GDI handle leaves the current font in place.
  if (font == NULL || font->GetSafeHandle() == NULL) return;
  GetObjectA(font->GetSafeHandle(), sizeof m_logFont, &m_logFont);
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&m_logFont);
  // The static selects the font it was given over the one CtlColor selects.
  if (m_hWnd != NULL) CStatic::SetFont(&m_font);
}

void ColorLabel::SetOnParentPicture(bool on) {
  m_onParentPicture = on;
  if (m_hWnd != NULL) Invalidate();
}

HBRUSH ColorLabel::CtlColor(CDC* pDC, UINT nCtlColor) {
  // Only static-control colouring is handled; returning NULL leaves other kinds to the parent.
  if (nCtlColor != CTLCOLOR_STATIC) return NULL;
  pDC->SelectObject(&m_font);
  pDC->SetTextColor(m_textColour);
  pDC->SetBkMode(TRANSPARENT);
  // The parent's picture under the label goes down first; the static then
  // fills with a hollow brush and draws only its text.
  CWnd* parent = GetParent();
  if (m_onParentPicture && parent != NULL &&
      parent->SendMessage(kSkinMsgChildBackground, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()),
                          reinterpret_cast<LPARAM>(m_hWnd)) != 0)
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  // The second brush shows only during the off phase of a colour blink; text blinks and no blink
  // use the normal background.
  return m_blinkMode == kBlinkColour && !m_blinkOn ? m_second : m_background;
}

void ColorLabel::OnTimer(UINT_PTR) {
  m_blinkOn = !m_blinkOn;
  if (m_blinkMode == kBlinkText) {
    // The real text is captured on the first text-blink tick, so later ticks can restore it after
    // showing an empty string.
    if (m_savedText.IsEmpty()) GetWindowText(m_savedText);
    SetWindowText(m_blinkOn ? m_savedText : CString(""));
  } else if (m_blinkMode == kBlinkColour) {
    Invalidate();
  }
}

void ColorLabel::OnLButtonDown(UINT, CPoint) {
  CString text;
  GetWindowText(text);
  // Clicking the label asks the shell to open whatever text it currently shows, such as a link.
  ShellExecuteA(NULL, "open", text, NULL, NULL, SW_SHOWNORMAL);
  Default();
}

BOOL ColorLabel::OnSetCursor(CWnd*, UINT, UINT) {
  // A cursor set on the label replaces the class cursor; without one, default handling chooses it.
  if (m_cursor != NULL) {
    ::SetCursor(m_cursor);
    return TRUE;
  }
  return static_cast<BOOL>(Default());
}

// ---- LauncherMainDialog ---------------------------------------------------------------

IMPLEMENT_DYNAMIC(LauncherMainDialog, CDialog)

BEGIN_MESSAGE_MAP(LauncherMainDialog, CDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_WM_TIMER()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_COMMAND(ID_LAUNCHER_CREATOR, OnCreator)
  ON_COMMAND(ID_LAUNCHER_BURNER, OnBurner)
  ON_COMMAND(ID_LAUNCHER_CONVERTER, OnConverter)
  ON_COMMAND(ID_LAUNCHER_ABOUT, OnAbout)
  ON_COMMAND(ID_LAUNCHER_HELP, OnHelp)
  ON_COMMAND(ID_LAUNCHER_HOME, OnHome)
END_MESSAGE_MAP()

LauncherMainDialog::LauncherMainDialog(CWnd* pParent) : CDialog(IDD, pParent) {
  m_icon = ::LoadIconA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDI_LAUNCHER_MAIN));
  m_homeLink.SetShellFirst(TRUE);
}

void LauncherMainDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // This binds m_label to the template's static, so the ColorLabel handlers receive its messages.
  DDX_Control(pDX, IDC_LAUNCHER_LABEL, m_label);
}

BOOL LauncherMainDialog::OnInitDialog() {
  // The library's hook skinned the dialog with "Dialog" when it was made;
  // it becomes the shaped window instead.
  SkinDetachWindow(m_hWnd);
  CDialog::OnInitDialog();
  SkinAttachWindow(m_hWnd, "Quorbel");
  // The label leaves the skin so that its own CtlColor painting, rather than the skin's, draws it.
  SkinDetachWindow(m_label.GetSafeHwnd());
  // HoverText(-1) is the welcome text shown before the first timer tick.
  m_label.SetWindowText(HoverText(-1));
  // This grey serves only where the parent paints no picture under the label (see
  // SetOnParentPicture).
  m_label.SetBkColor(0xEBEBEB);
  m_label.SetOnParentPicture(true);
  m_labelFont.CreateFont(19, 10, 1, 800, 700, 0, 0, 0, 0, 2, 1, 0, 0, "MS Sans Serif");
  // The label copies this font's description into a font of its own, so the text is drawn at
  // height 19 and weight 700.
  m_label.SetFont(&m_labelFont);
  m_label.SetTextColor(0x464646);
  // Inside the skin's text panel (8, 6)-(432, 86), clear of its edges.
  m_label.SetWindowPos(NULL, 18, 8, 406, 76, SWP_NOZORDER | SWP_NOACTIVATE);
  CString about;
  about.LoadString(IDS_LAUNCHER_ABOUTBOX);
  CMenu* system = GetSystemMenu(FALSE);
  if (system != NULL && !about.IsEmpty()) {
    system->AppendMenu(MF_SEPARATOR);
    // Command id 16 is what OnSysCommand matches to open the About box; without the string
    // resource, no item is added.
    system->AppendMenu(MF_STRING, 16, about);
  }
  SetIcon(m_icon, TRUE);
  SetIcon(m_icon, FALSE);
  // The hover timer polls every 100 ms; OnDestroy stops it.
  SetTimer(kHoverTimer, 100, NULL);
  return TRUE;
}

void LauncherMainDialog::UpdateHoverText() {
  int states[kProgramCount];
  for (int i = 0; i < kProgramCount; ++i) {
    // Each state starts at -1, so a button the query leaves untouched still gives HoverChoice a
    // defined value.
    states[i] = -1;
    SkinQueryElementState(m_hWnd, ProgramButtonName(i), &states[i]);
  }
  int choice = HoverChoice(states);
  // m_shownChoice starts at -2, so the first tick always sets the text (for example -1 for the
  // welcome text, counting one update); later ticks with the same choice return here.
  if (choice == m_shownChoice) return;
  m_shownChoice = choice;
  ++m_labelUpdates;
  m_label.SetWindowText(HoverText(choice));
}

void LauncherMainDialog::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kHoverTimer) UpdateHoverText();
  Default();
}

void LauncherMainDialog::OnSysCommand(UINT nID, LPARAM) {
  // The low four bits of a system command are masked, as system-menu ids require; 16 & 0xFFF0 is
  // 16, the About item appended in OnInitDialog.
  if ((nID & 0xFFF0) == 16) {
    OnAbout();
    return;
  }
  Default();
}

void LauncherMainDialog::OnPaint() {
  // When PaintMinimizedIcon does not paint the minimised icon, the default painting runs.
  if (!PaintMinimizedIcon(this, m_icon)) Default();
}

HCURSOR LauncherMainDialog::OnQueryDragIcon() { return static_cast<HCURSOR>(m_icon); }

void LauncherMainDialog::OnClose() {
  // The dialog ends with IDCANCEL whether it runs modally or not; Default still passes WM_CLOSE
  // on.
  EndDialog(IDCANCEL);
  Default();
}

void LauncherMainDialog::OnDestroy() {
  // The timer stops before the base class tears the window down, so no tick reaches a dying
  // dialog.
  KillTimer(kHoverTimer);
  CDialog::OnDestroy();
}

BOOL LauncherMainDialog::StartProgram(int program) {
  // One program at a time: a command that reaches the hidden window while
  // one runs (a second click queued behind the first) starts nothing.
  if (m_programRunning) return FALSE;
  CString path = GetAppFolder() + ProgramFileName(program);
  ShowWindow(SW_HIDE);
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  // No shell error box for a missing program: the launcher just shows
  // itself again.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpFile = path;
  info.nShow = SW_SHOW;
  // A launch counts as started only with a process handle to wait on; otherwise the window is
  // shown again below.
  BOOL started = ShellExecuteExA(&info) && info.hProcess != NULL;
  if (started) {
    // Messages are handled meanwhile: programs that send or broadcast to
    // every window wait for the launcher's answer.
    m_programRunning = true;
    bool ended = WaitHandlingMessages(info.hProcess);
    // The flag clears as soon as the wait ends, whether the program ended or WM_QUIT arrived.
    m_programRunning = false;
    // The process handle from SEE_MASK_NOCLOSEPROCESS is closed here after the wait.
    CloseHandle(info.hProcess);
    // The launcher was told to quit meanwhile: it ends, unseen.
    if (!ended) return started;
  }
  ShowWindow(SW_SHOW);
  return started;
}

void LauncherMainDialog::OnAbout() {
  // Like Help and Home, the About command is ignored while StartProgram waits on a running
  // program.
  if (m_programRunning) return;
  LauncherAboutDialog about(this);
  about.DoModal();
}

void LauncherMainDialog::OnHelp() {
  if (m_programRunning) return;
  // The "::" form names a topic inside the CHM file: Index.htm in the help file beside the
  // launcher.
  ShowHtmlHelp(NULL, GetAppFolder() + "\\HELP.CHM::./Index.htm");
}

void LauncherMainDialog::OnHome() {
  if (m_programRunning) return;
  m_homeLink.OpenUrl(kLauncherHomePage, SW_HIDE);
}

// ---- The About box --------------------------------------------------------------------

const AboutDialogIds kLauncherAboutIds = {
    IDD_LAUNCHER_ABOUT, IDC_LAUNCHER_VERSION, IDC_LAUNCHER_HOMEPAGE, IDC_LAUNCHER_SUPPORT,
    kLauncherHomePage, kLauncherSupportMail, 9, false, false, true};

BOOL LauncherAboutDialog::OnInitDialog() {
  AboutDialog::OnInitDialog();
  // These run after the base class has set up the box, switching both of its links to open through
  // the shell first.
  m_homeLink.SetShellFirst(TRUE);
  m_supportLink.SetShellFirst(TRUE);
  return TRUE;
}
