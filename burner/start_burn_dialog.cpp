/*
 * Runs one burn job from the main window's file list, for a CD (VCD, SVCD) or a DVD. Start hands
 * the common checks to StartDiscJob, with PrepareOutput as its output step. It then erases,
 * authors a DVD, builds a CD image on a worker thread, or burns an existing image. CD-library
 * callbacks and the workers only post messages to this window. Their handlers move the step
 * machine through SetStep, which applies StepActionsFor. m_step and m_imageMade are the shared
 * state. Once m_imageMade is set, each later Start burns another copy of the kept image instead of
 * making a new one.
 */
#include "burner/start_burn_dialog.h"

#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "burner/burn_settings.h"
#include "burner/burner_main_dialog.h"
#include "burner/burner_rules.h"
#include "controls/openable_path.h"
#include "discimage/base/vcd_messages.h"
#include "discjob/disc_folder.h"
#include "discjob/dvd_authoring_end.h"
#include "discjob/job_action_rules.h"
#include "discjob/job_convert_rules.h"
#include "discjob/job_dvd_rules.h"
#include "discjob/job_dvd_writer.h"
#include "discjob/job_start.h"
#include "discjob/job_stop.h"
#include "discjob/job_vcd_build.h"
#include "discjob/job_vcd_burn.h"
#include "discjob/job_vcd_rules.h"
#include "suite/app_utils.h"
#include "suite/vcd_xml_writer.h"
#include "suite/worker_thread.h"
#include "standins/calls/cdscribe_calls.h"
#include "standins/calls/dvdauthor_calls.h"

using namespace burner;

namespace {

// The builder worker reports under this name; RegisterWindowMessageA gives the same id for the
// same name, so its messages reach OnBuilderText through the ON_REGISTERED_MESSAGE entry.
const char kBuilderMessageName[] = JOB_BUILDER_MESSAGE_NAME;
const UINT g_builderMessageId = ::RegisterWindowMessageA(kBuilderMessageName);

// The DVD-only settings.
const int kDvdOnlyControls[] = {IDC_BURN_NTSC,        IDC_BURN_PAL,       IDC_BURN_ASPECT_4X3,
                                IDC_BURN_ASPECT_16X9, IDC_BURN_LETTERBOX, IDC_BURN_LETTERBOX_NOTE};
// These controls get the bold variant of the hint's font in OnInitDialog.
const int kBoldControls[] = {IDC_BURN_HINT,          IDC_BURN_LABEL_CAPTION, IDC_BURN_DRIVE_CAPTION,
                             IDC_BURN_OUTPUT_CAPTION, IDC_BURN_TV_CAPTION,   IDC_BURN_ASPECT_CAPTION,
                             IDC_BURN_LETTERBOX_CAPTION, IDC_BURN_STATUS,    IDC_BURN_ELAPSED};

// The GetMediumInformation result that ListCdWriters takes as an empty drive: the drive stays
// listed, is not preferred, and no error is shown.
const int kNoMedium = 23;

// The hint OperationEnd passes to JobHintText, which chooses the hint shown after an operation.
const char kStartHint[] = "Click \"Start\" to burn a copy; Click \"Cancel\" to return.";

// What the burner says where the start's checks of the two programs differ.
const JobStartTexts kStartTexts = {
    kInvalidLabelMessage,
    "Can't find writer with burning capabilities.",
    true,
    "No blank DVD Disc in writer.",
    "Failed.",
    "No blank CD Disc in writer.",
    "Failed.",
    true,
};

// Read from the global settings on every call; any disc type that IsCdDiscType rejects counts as
// DVD.
bool IsDvd() { return !IsCdDiscType(g_burnSettings.discType); }

// The CD-writing library's callbacks run on its thread: they only post.
int32_t OUTSIDE_CALL OnFinalizeEvent(void* user) {
  ::PostMessageA(static_cast<HWND>(user), kCdFinalizeMessage, 0, 0);
  return 0;
}

// Clamps the percent to 0..100 (a NaN fails the >= test and becomes 0) and posts it in hundredths,
// rounded. For example, 42.347 becomes 4235, which OnCdProcess shows as 42.35%.
int32_t OUTSIDE_CALL OnProcessEvent(float percent, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                    void* user) {
  if (!(percent >= 0)) percent = 0;
  if (percent > 100) percent = 100;
  ::PostMessageA(static_cast<HWND>(user), kCdProcessMessage, static_cast<WPARAM>(percent * 100.0f + 0.5f), 0);
  return 0;
}

// The folder browser opens on the folder shown in the dialog.
int CALLBACK StartFromFolder(HWND window, UINT message, LPARAM, LPARAM folder) {
  // The folder argument is the BROWSEINFO lParam that BrowseForFolder sets, a path string, so TRUE
  // is passed to select by path.
  if (message == BFFM_INITIALIZED) ::SendMessageA(window, BFFM_SETSELECTIONA, TRUE, folder);
  return 0;
}

// The result goes through WPARAM; OnCdEraseDone casts it back to int32_t, so a negative code comes
// out as it went in.
int32_t OUTSIDE_CALL OnEraseDoneEvent(int32_t result, void* user) {
  ::PostMessageA(static_cast<HWND>(user), kCdEraseDoneMessage, static_cast<WPARAM>(result), 0);
  return 0;
}

}  // namespace

// Counts BurnDoneText objects that exist; the constructor and destructor change it with
// interlocked calls.
volatile LONG BurnDoneText::s_alive = 0;

// A null text is stored as empty, which OnCdBurnDone reads as a successful burn.
BurnDoneText::BurnDoneText(const char* text) : m_text(text != NULL ? text : "") {
  ::InterlockedIncrement(&s_alive);
}

BurnDoneText::~BurnDoneText() { ::InterlockedDecrement(&s_alive); }

// A compare-exchange of 0 with 0 never changes the count; it only reads it atomically.
long BurnDoneText::Alive() { return ::InterlockedCompareExchange(&s_alive, 0, 0); }

// The text is copied into a heap object so the posted message carries its own copy. OnCdBurnDone
// or the drain in OnDestroy deletes it; when the post fails no handler would ever see it, so it is
// deleted here.
int32_t OUTSIDE_CALL StartBurnDialog::OnBurnDoneEvent(const char* text, void* user) {
  BurnDoneText* copy = new BurnDoneText(text);
  if (!::PostMessageA(static_cast<HWND>(user), kCdBurnDoneMessage, 0, reinterpret_cast<LPARAM>(copy)))
    delete copy;
  return 0;
}

// Progress arrives through the posted and registered messages; the button entries drive the
// settings and Start.
BEGIN_MESSAGE_MAP(StartBurnDialog, CDialog)
  ON_REGISTERED_MESSAGE(g_builderMessageId, OnBuilderText)
  ON_MESSAGE(kImageBuildMessage, OnImageBuild)
  ON_MESSAGE(kAuthorDvdMessage, OnAuthorProgress)
  ON_MESSAGE(kDvdEraseMessage, OnDvdErase)
  ON_MESSAGE(kDvdBurnMessage, OnDvdBurn)
  ON_MESSAGE(kCdFinalizeMessage, OnCdFinalize)
  ON_MESSAGE(kCdBurnDoneMessage, OnCdBurnDone)
  ON_MESSAGE(kCdProcessMessage, OnCdProcess)
  ON_MESSAGE(kCdEraseDoneMessage, OnCdEraseDone)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_BURN_ACTION, OnAction)
  ON_WM_TIMER()
  ON_BN_CLICKED(IDC_BURN_SELECT, OnSelectFolder)
  ON_BN_CLICKED(IDC_BURN_LETTERBOX, OnLetterBox)
  ON_BN_CLICKED(IDC_BURN_ASPECT_4X3, OnAspect4x3)
  ON_BN_CLICKED(IDC_BURN_ASPECT_16X9, OnAspect16x9)
  ON_BN_CLICKED(IDC_BURN_NTSC, OnNtsc)
  ON_BN_CLICKED(IDC_BURN_PAL, OnPal)
END_MESSAGE_MAP()

StartBurnDialog::StartBurnDialog(BurnerMainDialog* mainWindow, CWnd* pParent)
    : CDialog(IDD, pParent != NULL ? pParent : mainWindow), m_burned(0), m_imageMade(0),
      m_step(kStepIdle), m_mainWindow(mainWindow), m_messageName(kBuilderMessageName),
      m_cancelRequest(0), m_aspect(-1), m_tvType(-1), m_letterBox(0), m_startTime(0),
      m_eraseCounter(0), m_builderMessage(0), m_buildThread(NULL) {
  // Stays empty until PrepareOutput stores a DVD job's disc folder.
  m_dvdFolder[0] = 0;
  // Each BuildVcdImage rewrites this XML file before the image build reads it.
  m_xmlPath = GetAppFolder() + "vcd.xml";
}

StartBurnDialog::~StartBurnDialog() {
  // Destroyed here, while OnDestroy is still this class's.
  if (m_hWnd != NULL) DestroyWindow();
  // The cancel flag is the same one the build worker polls through VcdBuildJob::cancelFlag.
  if (m_buildThread != NULL) {
    // The worker sends to the window: with the window gone its sends return
    // at once and the wait cannot block it.
    m_cancelRequest = 1;
    ::WaitForSingleObject(m_buildThread, INFINITE);
    ::CloseHandle(m_buildThread);
  }
}

// The callbacks were registered with this window's handle in ListCdWriters, so they are cleared
// before the handle dies.
void StartBurnDialog::OnDestroy() {
  // The library's events must not reach a window that is gone; a burn-done
  // text already posted would be dropped with the window's messages.
  if (!IsDvd() && CdScribe().IsLoaded()) {
    CdScribe().SetFinalizeEventCallback(NULL, NULL);
    CdScribe().SetBurnDoneEventCallback(NULL, NULL);
    CdScribe().SetProcessEventCallback(NULL, NULL);
    CdScribe().SetEraseDoneEventCallback(NULL, NULL);
  }
  // Only kCdBurnDoneMessage carries an owned pointer; each one still queued is removed and its
  // text deleted.
  MSG message;
  while (::PeekMessageA(&message, m_hWnd, kCdBurnDoneMessage, kCdBurnDoneMessage, PM_REMOVE))
    delete reinterpret_cast<BurnDoneText*>(message.lParam);
  CDialog::OnDestroy();
}

// The radios map to zero-based indices, with -1 selecting none. DDV_MaxChars refuses a label over
// 128 characters when data is read back.
void StartBurnDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BURN_LOG, m_logEdit);
  DDX_Control(pDX, IDC_BURN_PROGRESS, m_progress);
  DDX_Control(pDX, IDC_BURN_DRIVE, m_drives);
  DDX_Text(pDX, IDC_BURN_LABEL, m_label);
  DDV_MaxChars(pDX, m_label, 128);
  DDX_Text(pDX, IDC_BURN_OUTPUT_FOLDER, m_outputFolder);
  DDX_Text(pDX, IDC_BURN_LOG, m_logText);
  DDX_Radio(pDX, IDC_BURN_ASPECT_4X3, m_aspect);
  DDX_Radio(pDX, IDC_BURN_NTSC, m_tvType);
  DDX_Check(pDX, IDC_BURN_LETTERBOX, m_letterBox);
}

// The bold font is made only when the hint's font can be read; otherwise every control keeps its
// own font.
BOOL StartBurnDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CFont* font = GetDlgItem(IDC_BURN_HINT)->GetFont();
  LOGFONTA logFont = {};
  if (font != NULL && ::GetObjectA(font->GetSafeHandle(), sizeof logFont, &logFont) != 0) {
    logFont.lfWeight = FW_BOLD;
    m_boldFont.CreateFontIndirect(&logFont);
    for (int id : kBoldControls) GetDlgItem(id)->SetFont(&m_boldFont);
  }
  // Only DVD jobs enable the TV, aspect and letterbox controls and take their values from the
  // saved settings.
  if (IsDvd()) {
    for (int id : kDvdOnlyControls) GetDlgItem(id)->EnableWindow(TRUE);
    m_tvType = g_burnSettings.tvType;
    m_aspect = g_burnSettings.aspectRatio;
    m_letterBox = g_burnSettings.letterBox;
    ListDvdWriters();
  } else {
    ListCdWriters();
  }
  m_label = DefaultDiscLabel(g_burnSettings.discType);
  m_outputFolder = g_burnSettings.outputFolder;
  UpdateData(FALSE);
  // m_action wraps the action button's window; SetStep and Start go through it for the button's
  // text, state and clicks.
  m_action.Attach(GetDlgItem(IDC_BURN_ACTION)->GetSafeHwnd());
  return TRUE;
}

// ---- Drive lists ---------------------------------------------------------------------------

void StartBurnDialog::ListCdWriters() {
  CdScribeCalls& cd = CdScribe();
  // An error in creating the image project is shown, but the writers are still listed.
  ShowBurnEngineError(cd.CreateProject(kCdProjectImage));
  // The window handle is each callback's user pointer; the callbacks only post to it.
  cd.SetFinalizeEventCallback(OnFinalizeEvent, m_hWnd);
  cd.SetBurnDoneEventCallback(OnBurnDoneEvent, m_hWnd);
  cd.SetProcessEventCallback(OnProcessEvent, m_hWnd);
  cd.SetEraseDoneEventCallback(OnEraseDoneEvent, m_hWnd);
  CdScribeDevice devices[kCdMaxDevices] = {};
  int32_t count = 0;
  int32_t result = cd.GetDevices(devices, &count, 0);
  if (result != 0) {
    ShowBurnEngineError(result);
    return;
  }
  // The count is clamped to the array, so a larger reported count cannot run past devices.
  if (count > kCdMaxDevices) count = kCdMaxDevices;
  int selected = -1;
  for (int i = 0; i < count; ++i) {
    // Terminated by hand so AddString and the medium checks never read past the field.
    devices[i].text[sizeof devices[i].text - 1] = 0;
    // The text's first character selects the device; devices that cannot be selected or cannot
    // write are skipped.
    if (cd.SetDevice(static_cast<unsigned char>(devices[i].text[0])) != 0) continue;
    uint32_t capabilities = 0;
    cd.GetDeviceCapabilities(&capabilities);
    if ((capabilities & kCdCapWriterMask) == 0) continue;
    // Added before the medium check, so a writer without a disc is still listed.
    int entry = m_drives.AddString(devices[i].text);
    CdScribeMedium medium = {};
    result = cd.GetMediumInformation(&medium);
    if (result == kNoMedium) continue;
    if (result != 0) {
      ShowBurnEngineError(result);
      continue;
    }
    medium.type[sizeof medium.type - 1] = 0;
    // The last writer that holds a CD-R is chosen; with none, the last entry is. For example,
    // among three writers where only the second holds a CD-R, entry 1 is selected.
    if (HoldsCdR(medium.type)) selected = entry;
  }
  if (selected >= 0)
    m_drives.SetCurSel(selected);
  else if (m_drives.GetCount() > 0)
    m_drives.SetCurSel(m_drives.GetCount() - 1);
}

// FindDevice refills DvdWriters from a zero count; only entries with writesDvd equal to 1 are
// listed, and the first is selected.
void StartBurnDialog::ListDvdWriters() {
  DvdWriters().count = 0;
  FindDevice();
  for (int i = 0; i < DvdWriters().count; ++i) {
    if (DvdWriters().entries[i].writesDvd != 1) continue;
    m_drives.AddString(DvdWriterText(i).c_str());
  }
  m_drives.SetCurSel(0);
}

// ---- Step machine ------------------------------------------------------------------------------

void StartBurnDialog::SetStatus(const char* text) { SetDlgItemText(IDC_BURN_STATUS, text); }

// format must take a single int; the same value also sets the progress bar.
void StartBurnDialog::ShowPercent(const char* format, int percent) {
  char text[64];
  snprintf(text, sizeof text, format, percent);
  SetStatus(text);
  m_progress.SetPos(percent);
}

// OperationStart disables everything while no image exists. Once one is made, these branches are
// skipped, so the output folder and DVD settings stay disabled and each copy keeps what the image
// was built with.
void StartBurnDialog::EnableSettings(BOOL enable) {
  GetDlgItem(IDC_BURN_DRIVE)->EnableWindow(enable);
  GetDlgItem(IDC_BURN_LABEL)->EnableWindow(enable);
  if (!m_imageMade) {
    GetDlgItem(IDC_BURN_OUTPUT_FOLDER)->EnableWindow(enable);
    GetDlgItem(IDC_BURN_SELECT)->EnableWindow(enable);
    // The DVD-only settings stay off for CDs.
    if (!enable || IsDvd())
      for (int id : kDvdOnlyControls) GetDlgItem(id)->EnableWindow(enable);
  }
}

// The elapsed clock counts from this tick count, and kClockTimer updates it every second.
void StartBurnDialog::OperationStart() {
  m_startTime = ::GetTickCount();
  SetTimer(kClockTimer, 1000);
  EnableSettings(FALSE);
  GetDlgItem(IDC_BURN_HINT)->ShowWindow(SW_HIDE);
  GetDlgItem(IDC_BURN_STATUS)->ShowWindow(SW_SHOW);
  GetDlgItem(IDC_BURN_ELAPSED)->ShowWindow(SW_SHOW);
}

// JobHintText reads the action button's enabled state, so SetStep calls this only after
// m_action.Show has set it.
void StartBurnDialog::OperationEnd() {
  KillTimer(kClockTimer);
  EnableSettings(TRUE);
  SetDlgItemText(IDC_BURN_HINT, JobHintText(m_imageMade != 0, m_burned != 0,
                                            GetDlgItem(IDC_BURN_ACTION)->IsWindowEnabled() != FALSE, kStartHint));
  GetDlgItem(IDC_BURN_HINT)->ShowWindow(SW_SHOW);
  GetDlgItem(IDC_BURN_STATUS)->ShowWindow(SW_HIDE);
  GetDlgItem(IDC_BURN_ELAPSED)->ShowWindow(SW_HIDE);
}

// Order matters: the step is stored and the operation started before the actions, and backToIdle
// overrides the stored step only at the end. For example, kStepImageFailed with no earlier image
// discards the partial CD image.
void StartBurnDialog::SetStep(int step, bool operationStart) {
  m_step = step;
  if (operationStart) OperationStart();
  StepActions actions = StepActionsFor(step);
  if (actions.startEraseTimer) {
    m_eraseCounter = 0;
    SetTimer(kEraseTimer, 1500);
  }
  if (actions.stopEraseTimer) KillTimer(kEraseTimer);
  if (actions.log1[0] != 0) Log(actions.log1);
  if (actions.log2[0] != 0) Log(actions.log2);
  if (actions.status[0] != 0) SetStatus(actions.status);
  if (actions.progress >= 0) m_progress.SetPos(actions.progress);
  const char* actionText = actions.actionText;
  // An operation ends offering the job's image again once it exists.
  if (actionText != NULL && actions.endsOperation) actionText = EndButtonText(m_imageMade != 0);
  m_action.Show(actionText, actions.actionEnabled);
  if (actions.cancelEnabled >= 0) GetDlgItem(IDCANCEL)->EnableWindow(actions.cancelEnabled);
  if (actions.endsOperation) OperationEnd();
  if (actions.backToIdle) m_step = kStepIdle;
  // A new image that failed leaves nothing of itself; the earlier one (CD)
  // was never touched.
  if (!m_imageMade && (step == kStepEraseFailed || step == kStepImageFailed)) m_cdImage.Discard();
  if (step == kStepDvdImageFailed) m_dvdImage.Discard();
}

// Reading the controls first keeps the user's unsaved edits and the log text from being
// overwritten by UpdateData(FALSE). LineScroll then brings the newest line into view.
void StartBurnDialog::Log(const char* text) {
  UpdateData(TRUE);
  time_t now = time(NULL);
  struct tm local = {};
  localtime_s(&local, &now);
  m_logText += LogLine(local.tm_hour, local.tm_min, local.tm_sec, text).c_str();
  UpdateData(FALSE);
  m_logEdit.LineScroll(m_logEdit.GetLineCount());
}

void StartBurnDialog::ClearLog() {
  UpdateData(TRUE);
  m_logText = "";
  UpdateData(FALSE);
}

// The erase timer advances the bar by one every 1.5 s from the counter that SetStep resets,
// because an erase reports no percentage.
void StartBurnDialog::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kClockTimer) {
    SetDlgItemText(IDC_BURN_ELAPSED, ElapsedTimeText(::GetTickCount() - m_startTime).c_str());
  } else if (nIDEvent == kEraseTimer) {
    m_progress.SetPos(m_eraseCounter);
    m_eraseCounter += 1;
  }
  Default();
}

// ---- Start ---------------------------------------------------------------------------------------

void StartBurnDialog::OnCancel() {
  // Escape and the close box come here too: while Cancel is disabled an
  // erase, authoring, image build or burn runs whose workers report to this
  // dialog, and the main window must not close under them.
  CWnd* cancel = GetDlgItem(IDCANCEL);
  if (cancel != NULL && !cancel->IsWindowEnabled()) return;
  CDialog::OnCancel();
}

// UpdateData pulls the label first; the settings are saved after each click, whatever Start did.
void StartBurnDialog::OnAction() {
  UpdateData(TRUE);
  Start();
  g_burnSettings.Save();
}

int StartBurnDialog::FreeMegabytes(char drive) { return GetDiskFreeMB(drive); }

// With no main window the requirement is RequiredMB(0); the drive is taken from the saved output
// folder.
BOOL StartBurnDialog::CheckFreeSpace() {
  double required = RequiredMB(m_mainWindow != NULL ? m_mainWindow->GetTotalBytes() : 0);
  char drive = OutputDriveOf(g_burnSettings.outputFolder);
  int freeMB = FreeMegabytes(drive);
  if (EnoughFreeSpace(freeMB, required)) return TRUE;
  AfxMessageBox(FreeSpaceMessage(drive, required, freeMB).c_str());
  return FALSE;
}

// StartDiscJob calls this as its output step. DVD jobs need the output folder and consent to empty
// the disc folder; CD jobs need the image prepared. Either way, the free space is checked last. A
// refusal discards the CD image; success records where the image goes.
bool StartBurnDialog::PrepareOutput(const std::string& discFolder) {
  const bool dvd = IsDvd();
  auto log = [this](const char* line) { Log(line); };
  bool ready;
  if (dvd) {
    ready = MakeOutputFolder(g_burnSettings.outputFolder, m_hWnd, kDvdFolderFailedText);
    if (ready && !DiscFolderMayBeEmptied(discFolder.c_str(), m_hWnd, log)) {
      Log("Failed.");
      ready = false;
    }
  } else {
    ready = m_cdImage.Prepare(discFolder) != FALSE;
    if (!ready) AfxMessageBox(kDvdFolderFailedText);
  }
  if (ready && !CheckFreeSpace()) {
    Log("Disk space is not enough!");
    Log("Failed");
    ready = false;
  }
  if (!ready) {
    if (!dvd) m_cdImage.Discard();
    return false;
  }
  if (dvd) {
    // snprintf truncates a disc folder longer than m_dvdFolder.
    snprintf(m_dvdFolder, sizeof m_dvdFolder, "%s", discFolder.c_str());
  } else {
    m_cuePath = m_cdImage.CuePath().c_str();
    m_binPath = m_cdImage.BinPath().c_str();
  }
  return true;
}

// One button serves every step. While burning it offers to stop; while building an image it only
// sets the flag the worker polls; otherwise ClickStarts decides whether a new job begins.
void StartBurnDialog::Start() {
  const bool dvd = IsDvd();
  auto step = [this] { return m_step; };
  if (m_step == kStepBurning) {
    StopBurnWhenConfirmed(m_hWnd, MB_ICONQUESTION, dvd, step, [this](const char* line) { Log(line); });
    return;
  }
  if (m_step == kStepBuildingImage) {
    if (ImageBuildStopConfirmed(m_hWnd, step)) m_cancelRequest = 1;
    return;
  }
  if (!m_action.ClickStarts(m_hWnd, m_imageMade != 0)) return;

  ClearLog();
  Log("Starting...");
  auto log = [this](const char* line) { Log(line); };
  JobStartRequest request;
  request.owner = m_hWnd;
  request.dvd = dvd;
  request.copy = m_imageMade != 0;
  request.label = static_cast<const char*>(m_label);
  request.outputFolder = g_burnSettings.outputFolder;
  TakeDriveList(m_drives.GetSafeHwnd(), &request);
  JobStart start = StartDiscJob(request, kStartTexts, log,
                                [this](const std::string& discFolder) { return PrepareOutput(discFolder); });
  if (start.outcome == kJobStartStopped) return;
  // What this job's image holds and every copy of it is burned under,
  // whatever the label edit says afterwards.
  if (!m_imageMade) m_jobLabel = start.label.c_str();
  // A CD erase runs in the library and ends in OnCdEraseDone; a DVD erase runs on a thread that
  // posts kDvdEraseMessage.
  if (start.outcome == kJobStartEraseFirst) {
    if (!dvd) {
      if (StartCdEraseOrSay(log))
        SetStep(kStepErasing, true);
      else if (!m_imageMade)
        m_cdImage.Discard();
      return;
    }
    SetStep(kStepErasing, true);
    if (!StartEraseThread(m_hWnd, request.driveIndex)) {
      Log(kWorkerStartFailedText);
      SetStep(kStepEraseFailed);
    }
    return;
  }
  // Four cases: a DVD copy burns, a new DVD is authored, a CD copy burns, and a new CD image is
  // built.
  if (dvd && m_imageMade) {
    SetStep(kStepBurning, true);
    StartDvdBurn();
  } else if (dvd) {
    SetStep(kStepAuthoring, true);
    RunDvdAuthoring();
  } else if (m_imageMade) {
    // No step is set on failure, so no operation starts and the controls stay as they were.
    if (BurnCd() != 0) {
      Log("Failed to burn.");
      Log("Failed!");
    } else {
      SetStep(kStepBurning, true);
    }
  } else if (BuildVcdImage() != 0) {
    Log("Failed to create cue image.");
    Log("Failed!");
    m_cdImage.Discard();
  } else {
    SetStep(kStepBuildingImage, true);
  }
}

// Returns 0 only when the library reports the burn started; from then on Cancel reads Finish.
int StartBurnDialog::BurnCd() {
  int result = StartCueImageBurn(m_jobLabel, m_cuePath);
  if (result == kCdBurnNoBlankDisc) Log("No blank CD Disc in writer.");
  if (result != kCdBurnStarted) return -1;
  m_burned = 1;
  SetDlgItemText(IDCANCEL, kFinishText);
  return 0;
}

// Writes the XML that lists every row's file, sets the earlier image aside, and starts the build
// worker. The job points at m_cancelRequest and m_builderMessage, so this dialog must outlive the
// worker, which the destructor's wait ensures.
int StartBurnDialog::BuildVcdImage() {
  SetStatus("Make XML...");
  VcdXmlWriter writer;
  writer.SetDiscClass(g_burnSettings.discType == kDiscTypeSvcd ? kVcdClassSvcd : kVcdClassVcd20);
  writer.SetVolumeId(m_jobLabel);
  int count = m_mainWindow != NULL ? m_mainWindow->GetList().GetItemCount() : 0;
  for (int row = 0; row < count; ++row) writer.AddSequenceItem(m_mainWindow->GetFilePath(row));
  if (writer.Write(m_xmlPath) != 0) {
    SetStatus("Failed to make XML file.");
    Log("Failed to make XML file.");
    return -1;
  }
  if (!FileExists(m_xmlPath)) {
    SetStatus("The VideoCD XML doesn't exist.");
    Log("Failed to make XML file.");
    return -1;
  }
  // The earlier image is set aside until this one is whole.
  if (!m_cdImage.BeginBuild()) {
    Log("Failed to set the earlier cue image aside.");
    return -1;
  }
  // The previous build thread is joined and its handle closed, so only one handle is ever held.
  if (m_buildThread != NULL) {
    ::WaitForSingleObject(m_buildThread, INFINITE);
    ::CloseHandle(m_buildThread);
    m_buildThread = NULL;
  }
  VcdBuildJob* job = new VcdBuildJob;
  job->window = m_hWnd;
  job->messageName = m_messageName;
  job->stateMessage = kImageBuildMessage;
  job->xmlPath = static_cast<const char*>(m_xmlPath);
  job->cuePath = static_cast<const char*>(m_cuePath);
  job->binPath = static_cast<const char*>(m_binPath);
  job->cancelFlag = &m_cancelRequest;
  job->messageStore = &m_builderMessage;
  // When the thread does not start, the job was never handed over and is deleted here.
  if (!StartWorkerThread(BuildThreadProc, job, &m_buildThread)) {
    delete job;
    Log(kWorkerStartFailedText);
    return -1;
  }
  return 0;
}

// The thread owns the job and deletes it once the build returns.
DWORD WINAPI StartBurnDialog::BuildThreadProc(LPVOID parameter) {
  VcdBuildJob* job = static_cast<VcdBuildJob*>(parameter);
  UINT result = RunVcdBuild(*job);
  delete job;
  return result;
}

// lParam points to a status text or to a progress record; null is ignored, and only progress of
// kind 0 moves the bar.
LRESULT StartBurnDialog::OnBuilderText(WPARAM wParam, LPARAM lParam) {
  if (lParam == 0) return 0;
  if (wParam == kVcdMsgInfo) {
    SetStatus(reinterpret_cast<const char*>(lParam));
  } else if (wParam == kVcdMsgProgress) {
    const VcdBuildProgress* progress = reinterpret_cast<const VcdBuildProgress*>(lParam);
    if (progress->kind == 0) m_progress.SetPos(progress->percent);
  }
  return 0;
}

// Only a wParam of 0 is handled, and a nonzero lParam there means the build failed. On success the
// image is kept and marked made before BurnCd, so a failed burn still leaves a copy to burn later.
LRESULT StartBurnDialog::OnImageBuild(WPARAM wParam, LPARAM lParam) {
  if (wParam != 0) return 0;
  if (lParam != 0) {
    SetStep(kStepImageFailed);
    return 0;
  }
  m_cdImage.Keep();
  m_imageMade = 1;
  SetStep(kStepImageMade);
  if (BurnCd() != 0)
    SetStep(kStepBurnFailed);
  else
    SetStep(kStepBurning);
  return 0;
}

LRESULT StartBurnDialog::OnCdFinalize(WPARAM, LPARAM) {
  SetStep(kStepFinalizing);
  return 0;
}

// An empty text means success; any other text is the library's failure message and is shown as it
// came.
LRESULT StartBurnDialog::OnCdBurnDone(WPARAM, LPARAM lParam) {
  BurnDoneText* text = reinterpret_cast<BurnDoneText*>(lParam);
  if (text == NULL || text->Text().IsEmpty()) {
    Log("Burned the disc successfully.");
    Log("Done!");
    SetStatus("Burn the disc successfully.");
  } else {
    Log(text->Text());
    Log("Failed!");
    SetStatus(text->Text());
  }
  delete text;
  SetStep(kStepBurnEnded);
  return 0;
}

// wParam is in hundredths of a percent; for example, 4235 shows "Burning... 42.35%" and sets the
// bar to 42. While erasing, only the text changes.
LRESULT StartBurnDialog::OnCdProcess(WPARAM wParam, LPARAM) {
  double percent = static_cast<double>(wParam) / 100.0;
  if (m_step == kStepErasing) {
    SetStatus("Erasing the disc...");
  } else if (m_step == kStepBurning) {
    char text[64];
    snprintf(text, sizeof text, "Burning... %.2f%%", percent);
    SetStatus(text);
    m_progress.SetPos(static_cast<int>(percent));
  }
  return 0;
}

LRESULT StartBurnDialog::OnCdEraseDone(WPARAM wParam, LPARAM) {
  // An erase that ended with a code did not erase: nothing is burned on it.
  int32_t result = static_cast<int32_t>(wParam);
  if (result != 0) {
    ShowBurnEngineError(result);
    SetStep(kStepEraseFailed);
    return 0;
  }
  SetStep(kStepErased);
  // With an image, the burn follows; without one, the erased disc waits for the image build.
  if (m_imageMade == 1) {
    SetStep(BurnCd() != 0 ? kStepBurnFailed : kStepBurning);
  } else {
    SetStep(BuildVcdImage() != 0 ? kStepImageFailed : kStepBuildingImage);
  }
  return 0;
}

// ---- DVD --------------------------------------------------------------------------------------------

void StartBurnDialog::RunDvdAuthoring() {
  // The earlier image is set aside only now, when the new one is about to
  // be made.
  if (!m_dvdImage.Begin(m_dvdFolder, m_hWnd, [this](const char* line) { Log(line); })) {
    // A refused setup is handled as a failed authoring, which leads through kStepDvdImageFailed to
    // discarding the DVD image.
    OnAuthorProgress(kAuthorFailed, 0);
    return;
  }
  DvdAuthorCall& author = DvdAuthor();
  author.SetWindow(m_hWnd);
  author.SetOutputFolder(m_dvdFolder);
  author.ClearFiles();
  int count = m_mainWindow != NULL ? m_mainWindow->GetList().GetItemCount() : 0;
  for (int row = 0; row < count; ++row) author.AddFile(static_cast<const char*>(m_mainWindow->GetFilePath(row)));
  author.SetVideoOptions(g_burnSettings.tvType, g_burnSettings.aspectRatio, g_burnSettings.letterBox);
  int32_t result = author.Run();
  // A failure without a posted end (or without the library) would leave the
  // dialog authoring for ever with Cancel refused: it ends here.
  if (result != 0 && !AuthoringEndQueued(m_hWnd, kAuthorDvdMessage)) {
    char line[96];
    snprintf(line, sizeof line, "The DVD authoring failed to start (result %ld).", static_cast<long>(result));
    Log(line);
    OnAuthorProgress(kAuthorFailed, 0);
  }
}

// The selected list entry is passed as the drive index.
void StartBurnDialog::StartDvdBurn() {
  if (!StartDvdBurnThread(m_hWnd, m_dvdFolder, m_jobLabel, m_drives.GetCurSel())) {
    Log(kWorkerStartFailedText);
    Log("Failed to burn the disc");
    SetStep(kStepBurnFailed);
  }
}

LRESULT StartBurnDialog::OnAuthorProgress(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case kAuthorFailed:
      SetStep(kStepDvdImageFailed);
      break;
    case kAuthorVobPercent:
      ShowPercent("Building VOB files... %d%%", static_cast<int>(lParam));
      break;
    case kAuthorImagePercent:
      ShowPercent("Creating DVD image...  %d%%", static_cast<int>(lParam));
      break;
    case kAuthorFinished:
      m_burned = 1;
      SetDlgItemText(IDCANCEL, kFinishText);
      break;
    // The image is kept before the burn starts, so later copies burn it even if this burn fails.
    case kAuthorImageMade:
      m_dvdImage.Keep();
      SetStep(kStepDvdImageMade);
      m_imageMade = 1;
      SetStep(kStepBurning);
      StartDvdBurn();
      break;
    default:
      break;
  }
  return 0;
}

// kDvdEraseDone chains straight into the burn or the authoring, like OnCdEraseDone does for CDs.
LRESULT StartBurnDialog::OnDvdErase(WPARAM wParam, LPARAM) {
  switch (wParam) {
    case kDvdEraseStarted:
      SetStatus("Erasing the disc....");
      break;
    case kDvdEraseFailed:
      SetStep(kStepEraseFailed);
      break;
    case kDvdEraseDone:
      SetStep(kStepErased);
      SetStatus("Erase done");
      if (m_imageMade) {
        SetStep(kStepBurning);
        StartDvdBurn();
      } else {
        SetStep(kStepAuthoring);
        RunDvdAuthoring();
      }
      break;
    default:
      break;
  }
  return 0;
}

LRESULT StartBurnDialog::OnDvdBurn(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    // The action button stays disabled from preparation until kDvdBurnStarted re-enables it.
    case kDvdBurnPreparing:
      SetStatus("Prepare...");
      m_burned = 1;
      SetDlgItemText(IDCANCEL, kFinishText);
      m_action.Enable(FALSE);
      break;
    case kDvdBurnStarted:
      SetStatus("Burning... 0%");
      m_action.Enable(TRUE);
      break;
    case kDvdBurnFinalizing:
      m_progress.SetPos(100);
      SetStep(kStepFinalizing);
      break;
    case kDvdBurnPercent:
      ShowPercent("Burning... %d%% ", static_cast<int>(lParam));
      break;
    case kDvdBurnFailed:
      Log("Failed to burn the disc");
      SetStatus("Failed to burn the disc");
      SetStep(kStepBurnFailed);
      break;
    case kDvdBurnDone:
      Log("Burned the disc successfully.");
      Log("Done!");
      SetStatus("Burn the disc successfully.");
      SetStep(kStepBurnEnded);
      break;
    default:
      break;
  }
  return 0;
}

// ---- Settings ----------------------------------------------------------------------------------

BOOL StartBurnDialog::BrowseForFolder(CString* folder) {
  // The display buffer gets the chosen item's name; the path itself comes from the returned ID
  // list.
  char display[MAX_PATH] = "";
  BROWSEINFOA info = {};
  info.hwndOwner = m_hWnd;
  info.pszDisplayName = display;
  info.lpszTitle = "Select output folder";
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN;
  // start must outlive SHBrowseForFolderA, because lParam points into its buffer until
  // StartFromFolder runs.
  CString start = *folder;
  info.lpfn = StartFromFolder;
  info.lParam = reinterpret_cast<LPARAM>(static_cast<const char*>(start));
  LPITEMIDLIST chosen = ::SHBrowseForFolderA(&info);
  if (chosen == NULL) return FALSE;
  char path[MAX_PATH] = "";
  // The ID list is freed with CoTaskMemFree whether or not a path came from it.
  BOOL ok = GetOpenablePathFromIDList(chosen, path);
  ::CoTaskMemFree(chosen);
  if (!ok) return FALSE;
  *folder = path;
  return TRUE;
}

void StartBurnDialog::OnSelectFolder() {
  UpdateData(TRUE);
  CString folder = m_outputFolder;
  if (!BrowseForFolder(&folder)) return;
  // A trailing backslash is added when missing; for example, "D:\out" becomes "D:\out\", and an
  // empty result becomes "\".
  if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '\\') folder += "\\";
  m_outputFolder = folder;
  g_burnSettings.SetOutputFolder(folder);
  UpdateData(FALSE);
}

// Each setting handler writes to the global settings at once; OnAction's Save stores them.
void StartBurnDialog::OnLetterBox() {
  UpdateData(TRUE);
  g_burnSettings.letterBox = m_letterBox;
}

void StartBurnDialog::OnAspect4x3() {
  UpdateData(TRUE);
  g_burnSettings.aspectRatio = kAspect4x3;
}

void StartBurnDialog::OnAspect16x9() {
  UpdateData(TRUE);
  g_burnSettings.aspectRatio = kAspect16x9;
}

void StartBurnDialog::OnNtsc() {
  UpdateData(TRUE);
  g_burnSettings.tvType = kTvTypeNtsc;
}

void StartBurnDialog::OnPal() {
  UpdateData(TRUE);
  g_burnSettings.tvType = kTvTypePal;
}
