/*
 * Implements the burner's small dialogs and the id tables it hands to the suite's shared disc-type
 * chooser and About box. The scanning and loading windows paint white by returning one solid brush
 * to every WM_CTLCOLOR request. Each of them detaches from the application skin before default
 * initialisation. The scanning window's progress control is touched only once its window exists.
 * The refusal dialog can enlarge its layout for a reason line, then fills in texts built by the
 * burner rules, skins itself and beeps.
 */
#include "burner/burner_dialogs.h"

#include "burner/burner_rules.h"
#include "suite/app_skin.h"

const char kBurnerHomePage[] = "http://www.quorbel.example/";
const char kBurnerSupportAddress[] = "mailto:support@quorbel.example";

// The three picture ids are in VCD, SVCD, DVD order, the same order TypeIndex uses for the rules'
// per-type tables.
const DiscTypeDialogIds kBurnerDiscTypeIds = {
    IDD_BURNER_DISC_TYPE, {IDC_DISC_TYPE_VCD, IDC_DISC_TYPE_SVCD, IDC_DISC_TYPE_DVD},
    IDB_BURNER_NOT_CHOSEN, IDB_BURNER_CHOSEN, true};

const AboutDialogIds kBurnerAboutIds = {
    IDD_BURNER_ABOUT, IDC_ABOUT_VERSION, IDC_ABOUT_HOME_LINK, IDC_ABOUT_SUPPORT_LINK,
    kBurnerHomePage, kBurnerSupportAddress, 10, true, false, false};

// ---- ScanProgressDialog ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(ScanProgressDialog, CDialog)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

ScanProgressDialog::ScanProgressDialog() : CDialog(IDD), m_owner(NULL) {
  // The brush is made once per object and OnCtlColor hands out its handle, so it must live as long
  // as the dialog object.
  m_white.CreateSolidBrush(RGB(255, 255, 255));
}

ScanProgressDialog::~ScanProgressDialog() {
  // A modeless window still open when the object dies is destroyed here, so its handle does not
  // outlive the object.
  if (m_hWnd != NULL) DestroyWindow();
}

BOOL ScanProgressDialog::Create(CWnd* owner) {
  m_owner = owner;
  return CDialog::Create(IDD, owner);
}

BOOL ScanProgressDialog::OnInitDialog() {
  app_skin::Detach(m_hWnd);
  CDialog::OnInitDialog();
  m_progress.SubclassDlgItem(IDC_SCAN_PROGRESS, this);
  // SetProgress passes the posted whole percent straight through, e.g. a scan at 42.7 arrives as
  // 42.
  m_progress.SetRange(0, 100);
  return TRUE;
}

void ScanProgressDialog::ShowCentered() {
  CenterWindow(m_owner);
  ShowWindow(SW_SHOW);
  UpdateWindow();
}

void ScanProgressDialog::SetProgress(int percent) {
  // Before Create the control is not subclassed, so a call made then is ignored rather than sent
  // to a null window.
  if (m_progress.m_hWnd != NULL) m_progress.SetPos(percent);
}

int ScanProgressDialog::GetProgress() const {
  // Reads 0 until the control exists.
  return m_progress.m_hWnd != NULL ? m_progress.GetPos() : 0;
}

HBRUSH ScanProgressDialog::OnCtlColor(CDC*, CWnd*, UINT) {
  // The same brush is returned whatever control or colour type asks, including the dialog itself.
  return static_cast<HBRUSH>(m_white.GetSafeHandle());
}

// ---- LoadingFilesDialog ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(LoadingFilesDialog, CDialog)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

LoadingFilesDialog::LoadingFilesDialog() : CDialog(IDD) {
  m_white.CreateSolidBrush(RGB(255, 255, 255));
}

LoadingFilesDialog::~LoadingFilesDialog() {
  if (m_hWnd != NULL) DestroyWindow();
}

BOOL LoadingFilesDialog::Create(CWnd* owner) { return CDialog::Create(IDD, owner); }

BOOL LoadingFilesDialog::OnInitDialog() {
  app_skin::Detach(m_hWnd);
  return CDialog::OnInitDialog();
}

HBRUSH LoadingFilesDialog::OnCtlColor(CDC*, CWnd*, UINT) {
  return static_cast<HBRUSH>(m_white.GetSafeHandle());
}

// ---- InvalidMpegDialog -------------------------------------------------------------------

InvalidMpegDialog::InvalidMpegDialog(const char* path, int discType, CWnd* pParent, const char* reason)
    : CDialog(IDD, pParent), m_path(path), m_discType(discType), m_reason(reason) {}

namespace {

// Two more lines below the file's text for the reason: the text grows, the
// advice and the OK button move down, the dialog grows with them.
void MakeRoomForReason(HWND dialog) {
  // 18 dialog units high, converted to pixels with the dialog's font; that pixel height is the
  // amount everything grows or moves.
  RECT room = {0, 0, 0, 18};  // dialog units
  ::MapDialogRect(dialog, &room);
  const int extra = room.bottom;
  const int ids[3] = {IDC_INVALID_TEXT, IDC_INVALID_ADVICE, IDOK};
  for (int id : ids) {
    HWND item = ::GetDlgItem(dialog, id);
    RECT r;
    ::GetWindowRect(item, &r);
    ::MapWindowPoints(NULL, dialog, reinterpret_cast<POINT*>(&r), 2);
    // Only the text grows; the advice and OK keep their size and shift down by the same amount, so
    // their gaps are kept.
    if (id == IDC_INVALID_TEXT)
      ::SetWindowPos(item, NULL, 0, 0, r.right - r.left, r.bottom - r.top + extra, SWP_NOMOVE | SWP_NOZORDER);
    else
      ::SetWindowPos(item, NULL, r.left, r.top + extra, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  // The window grows last, by the same pixel amount, so the moved OK button stays inside it.
  RECT w;
  ::GetWindowRect(dialog, &w);
  ::SetWindowPos(dialog, NULL, 0, 0, w.right - w.left, w.bottom - w.top + extra, SWP_NOMOVE | SWP_NOZORDER);
}

}  // namespace

BOOL InvalidMpegDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // The layout must be enlarged before the longer text is set; with no reason the resource layout
  // is left as it is.
  if (!m_reason.IsEmpty()) MakeRoomForReason(m_hWnd);
  SetDlgItemText(IDC_INVALID_TEXT,
                 burner::InvalidFileText(m_discType, m_path, static_cast<const char*>(m_reason)).c_str());
  SetDlgItemText(IDC_INVALID_ADVICE, burner::InvalidFileAdvice(m_discType).c_str());
  app_skin::SkinFrame(m_hWnd, app_skin::kDialogSkin);
  ::MessageBeep(MB_ICONASTERISK);
  return TRUE;
}
