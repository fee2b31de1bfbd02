// DiscJobDialog: opening, the settings it saves, Start and its checks, the
// stage machine, the log and the timers. Conversion and multiplexing are in
// job_convert.cpp; the CD and DVD ends of a job in job_vcd*.cpp and
// job_dvd*.cpp.
#include "creator/job_dialog.h"

#include <shlobj.h>

#include <string>
#include <vector>

#include "suite/app_utils.h"
#include "controls/openable_path.h"
#include "creator/convert_settings.h"
#include "discjob/disc_folder.h"
#include "discjob/job_action_rules.h"
#include "discjob/job_convert_rules.h"
#include "discjob/job_start.h"
#include "discjob/job_stop.h"
#include "creator/res/creator_resource.h"
#include "standins/calls/cdscribe_calls.h"

// Zero until OnInitDialog registers the builder's message name. The message map reads this
// variable when it dispatches, so the identifier set there takes effect for the builder's reports.
UINT g_builderMessage = 0;

namespace {

// The bold font of the dialog's labels: made once for the process from the
// font of the hint line.
CFont& JobBoldFont() {
  // A function-local static, so every job dialog in the process shares one font. It is created by
  // the first OnInitDialog that finds a hint control, and it outlives the dialogs that use it.
  static CFont font;
  return font;
}

// The controls that get the bold font. Any id the dialog lacks is skipped by the GetDlgItem check
// in OnInitDialog.
const int kBoldControls[] = {IDC_JOB_HINT,        IDC_JOB_LABEL_LABEL, IDC_JOB_DRIVE_LABEL, IDC_JOB_TEMP_LABEL,
                             IDC_JOB_OUTPUT_LABEL, IDC_JOB_TV_LABEL,    IDC_JOB_ASPECT_LABEL, IDC_JOB_LETTERBOX_LABEL,
                             IDC_JOB_STATUS,      IDC_JOB_ELAPSED};

// A stage change or a log line asked for off the dialog's thread.
struct JobCall {
  // The kind tells OnJobCall which fields it reads: stage and startClock for kStage, text for
  // kLog.
  enum Kind { kStage, kLog } kind;
  int stage;
  int startClock;
  // Borrowed from the caller, not copied. It stays valid only because the record is handed over
  // with a blocking SendMessage.
  const char* text;
};

// Reads the shared settings on every call, so a change of disc type in the settings changes every
// branch that asks.
bool IsDvdJob() { return g_convertSettings.discType == kDiscTypeDvd; }

const char kInvalidLabelText[] =
    "The Disc Label included following invalid character:\n / , \\\\ , : , * , ? , \" , < , > , |  \n\n"
    "Please edit it again.";
// CD jobs show this one text when the temp folder, the output folder or the cue image files cannot
// be prepared.
const char kCdFolderFailedText[] =
    "Create output directory failed!\nPlease change output directory with clicking the Setting button in the "
    "toolbar! ";
// The idle hint that StopClock passes to JobHintText when nothing else is to be said.
const char kStartHint[] = "Click \"Start\" to create a disc; Click \"Cancel\" to return.";

// What the creator says where the start's checks of the two programs differ.
const JobStartTexts kStartTexts = {
    kInvalidLabelText,
    "Can't find devices with burning capabilities.",
    false,
    "No blank DVD disc in writer.",
    "Failed!",
    "No blank CD disc in writer.",
    "Failed",
    false,
};

}  // namespace

// Worker threads and the burn engine report through posted private messages. The conversion
// control reports through the event sink below, so every handler runs on the dialog's thread.
BEGIN_MESSAGE_MAP(DiscJobDialog, CDialog)
  ON_REGISTERED_MESSAGE(g_builderMessage, OnBuilderText)
  ON_MESSAGE(kJobBuilderStateMessage, OnBuilderState)
  ON_BN_CLICKED(IDC_JOB_SELECT_FOLDER, OnSelectFolder)
  ON_BN_CLICKED(IDC_JOB_START, OnStart)
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_MESSAGE(kJobMuxDoneMessage, OnMuxDone)
  ON_MESSAGE(kJobAuthorMessage, OnAuthorProgress)
  ON_MESSAGE(kJobEraseDoneMessage, OnEraseDone)
  ON_MESSAGE(kJobDvdEraseMessage, OnDvdEraseMessage)
  ON_MESSAGE(kJobDvdBurnMessage, OnDvdBurnMessage)
  ON_MESSAGE(kJobCallMessage, OnJobCall)
  ON_MESSAGE(kJobStartRefusedMessage, OnStartRefused)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(DiscJobDialog, CDialog)
  ON_EVENT(DiscJobDialog, IDC_JOB_CONVERTER, 1, OnConversionEvent1, VTS_NONE)
  ON_EVENT(DiscJobDialog, IDC_JOB_CONVERTER, 2, OnConversionFinished, VTS_NONE)
  ON_EVENT(DiscJobDialog, IDC_JOB_CONVERTER, 3, OnConversionStatus, VTS_I4 VTS_BSTR)
  ON_EVENT(DiscJobDialog, IDC_JOB_CONVERTER, 4, OnConversionError, VTS_I4 VTS_BSTR)
END_EVENTSINK_MAP()

DiscJobDialog::DiscJobDialog(CWnd* pParent)
    : CDialog(IDD, pParent),
      aspect(0),
      tvType(0),
      letterBox(0),
      builderMessageName("msg_zrDiscImage"),
      cancelBuild(0),
      finished(0),
      imageReady(0),
      listWindow(pParent),
      clockStart(0),
      abortRequested(0),
      stage(kStageIdle),
      muxInputBytes(0),
      outputNumber(-1),
      itemIndex(0),
      clipIndex(0),
      clipCount(1),
      eraseTicks(0),
      uiThreadId(0) {}

// Defaulted: the resources a job holds (temp folder, engine callbacks) are released in OnDestroy
// and OnCancel, not here.
DiscJobDialog::~DiscJobDialog() = default;

// UpdateData(TRUE) copies the controls into the members and UpdateData(FALSE) copies them back.
// The radio groups map to indexes from their first button: for example, aspect 0 is 4:3 and tvType
// 0 is NTSC.
void DiscJobDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_JOB_DRIVE, driveList);
  DDX_Control(pDX, IDC_JOB_LOG, logControl);
  DDX_Text(pDX, IDC_JOB_LOG, logText);
  DDX_Control(pDX, IDC_JOB_PROGRESS, progress);
  DDX_Control(pDX, IDC_JOB_TEMP_DRIVE, tempDriveList);
  DDX_Radio(pDX, IDC_JOB_ASPECT_4X3, aspect);
  DDX_Radio(pDX, IDC_JOB_NTSC, tvType);
  DDX_Text(pDX, IDC_JOB_DISC_LABEL, discLabel);
  // Saving fails validation if the label is longer than 128 characters, so SaveDialogSettings
  // never stores a longer one.
  DDV_MaxChars(pDX, discLabel, 128);
  DDX_Text(pDX, IDC_JOB_OUTPUT_FOLDER, outputFolder);
  DDX_Check(pDX, IDC_JOB_LETTERBOX, letterBox);
  DDX_Control(pDX, IDC_JOB_CONVERTER, conv);
}

BOOL DiscJobDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // SetStage and AppendLog compare the calling thread with this id. Until it is set (0) they run
  // directly on whatever thread calls them.
  uiThreadId = GetCurrentThreadId();
  // The builder's reports arrive under this registered identifier; it is
  // known from the start so that the message map routes them at once.
  g_builderMessage = ::RegisterWindowMessageA(builderMessageName);
  // The source list is looked up through listWindow, so a dialog built without a parent window
  // still finds it through its actual parent.
  if (listWindow == NULL) listWindow = GetParent();

  CFont& bold = JobBoldFont();
  CWnd* hint = GetDlgItem(IDC_JOB_HINT);
  // The bold font is made only once. The base font falls back to DEFAULT_GUI_FONT when the hint
  // has none, and if GetObjectA fails no bold font is made and the labels keep their font.
  if (bold.GetSafeHandle() == NULL && hint != NULL) {
    LOGFONTA font = {};
    HFONT base = reinterpret_cast<HFONT>(hint->SendMessage(WM_GETFONT));
    if (base == NULL) base = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (GetObjectA(base, sizeof font, &font) != 0) {
      font.lfWeight = FW_BOLD;
      bold.CreateFontIndirect(&font);
    }
  }
  if (bold.GetSafeHandle() != NULL) {
    for (int id : kBoldControls)
      if (CWnd* control = GetDlgItem(id)) control->SetFont(&bold);
  }

  // Aspect and letterbox only mean something for DVD, so CD jobs grey them out.
  // EnableSettingControls also leaves them out of its list for CD jobs.
  if (!IsDvdJob()) {
    for (int id : {IDC_JOB_ASPECT_4X3, IDC_JOB_ASPECT_16X9, IDC_JOB_LETTERBOX})
      if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
  }
  progress.SetRange(0, 100);
  // Status and clock show only while an operation runs.
  for (int id : {IDC_JOB_STATUS, IDC_JOB_ELAPSED})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
  FillTempDriveList();

  tvType = g_convertSettings.tvType;
  outputFolder = g_convertSettings.outputFolder;
  if (IsDvdJob()) {
    aspect = g_convertSettings.aspect;
    letterBox = g_convertSettings.letterBox;
  }
  // Indexed by disc type. A type outside 0 to 2 gets the first label; for example, type 2 gives
  // "My DVD" and type 5 gives "My VCD".
  static const char* const kLabels[] = {"My VCD", "My SVCD", "My DVD"};
  int discType = g_convertSettings.discType;
  discLabel = kLabels[discType >= 0 && discType <= 2 ? discType : 0];
  UpdateData(FALSE);

  {
    CWaitCursor wait;
    if (IsDvdJob()) {
      ListDvdWriters();
    } else {
      // CD jobs open an engine project and register this dialog for its four events. OnDestroy
      // clears the same four callbacks, so the engine never calls a destroyed dialog.
      CdScribeCalls& cd = CdScribe();
      ShowBurnEngineError(cd.CreateProject(1));
      cd.SetFinalizeEventCallback(&DiscJobDialog::OnFinalizeEvent, this);
      cd.SetBurnDoneEventCallback(&DiscJobDialog::OnBurnDoneEvent, this);
      cd.SetProcessEventCallback(&DiscJobDialog::OnProcessEvent, this);
      cd.SetEraseDoneEventCallback(&DiscJobDialog::OnEraseDoneEvent, this);
      ListCdWriters();
    }
  }
  // A fresh dialog has no finished image, so its first Start makes one rather than burning a copy.
  imageReady = 0;
  startButton.Attach(GetDlgItem(IDC_JOB_START)->GetSafeHwnd());
  return TRUE;
}

// The engine callbacks are cleared before the temp folder is released and the window goes away.
void DiscJobDialog::OnDestroy() {
  if (!IsDvdJob()) {
    CdScribeCalls& cd = CdScribe();
    cd.SetFinalizeEventCallback(NULL, NULL);
    cd.SetBurnDoneEventCallback(NULL, NULL);
    cd.SetProcessEventCallback(NULL, NULL);
    cd.SetEraseDoneEventCallback(NULL, NULL);
  }
  jobTemp.Release();
  CDialog::OnDestroy();
}

// Lists each fixed drive with its free space. PickTempDrive's index is used as a combo row, so the
// rows must stay in the order they were added, matching freeMB.
void DiscJobDialog::FillTempDriveList() {
  CString letters = GetFixedDriveLetters();
  std::vector<int> freeMB;
  for (int i = 0; i < letters.GetLength(); ++i) {
    char drive = letters[i];
    int free = GetDiskFreeMB(drive);
    tempDriveList.AddString(TempDriveEntryText(drive, free).c_str());
    freeMB.push_back(free);
  }
  int pick = PickTempDrive(freeMB);
  if (pick >= 0) tempDriveList.SetCurSel(pick);
}

// The drive letter is the first character of the entry text. Returns 0 when nothing is selected or
// the entry is empty, and callers treat 0 as no temp drive.
char DiscJobDialog::SelectedTempDrive() const {
  int selected = tempDriveList.GetCurSel();
  if (selected < 0) return 0;
  CString entry;
  tempDriveList.GetLBText(selected, entry);
  return entry.IsEmpty() ? 0 : entry[0];
}

// ---- Select, settings, Start ---------------------------------------------------------

namespace {

// Preselects the folder named by the path passed through lParam once the browser is ready. An
// lParam of 0 leaves the default selection.
int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM, LPARAM start) {
  if (message == BFFM_INITIALIZED && start != 0) SendMessageA(window, BFFM_SETSELECTIONA, TRUE, start);
  return 0;
}

}  // namespace

// The local CString start keeps the path alive while the modal browser runs. A chosen folder gets
// a trailing backslash if it lacks one: "D:\Video" becomes "D:\Video\". The PIDL is freed whether
// or not a path came from it.
void DiscJobDialog::OnSelectFolder() {
  UpdateData(TRUE);
  CString start;
  GetDlgItemText(IDC_JOB_OUTPUT_FOLDER, start);
  BROWSEINFOA info = {};
  info.hwndOwner = m_hWnd;
  info.lpszTitle = "Select output folder";
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN;
  info.lpfn = BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(static_cast<const char*>(start));
  LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
  if (chosen == NULL) return;
  char path[MAX_PATH] = "";
  if (GetOpenablePathFromIDList(chosen, path) && path[0] != 0) {
    CString folder = path;
    if (folder[folder.GetLength() - 1] != '\\') folder += "\\";
    outputFolder = folder;
    SetDlgItemText(IDC_JOB_OUTPUT_FOLDER, outputFolder);
  }
  CoTaskMemFree(chosen);
}

// Aspect and letterbox are stored only for DVD jobs, so a CD job never overwrites the DVD choices.
// No selected temp drive stores an empty temp folder.
void DiscJobDialog::SaveDialogSettings() {
  UpdateData(TRUE);
  if (IsDvdJob()) {
    g_convertSettings.aspect = aspect;
    g_convertSettings.letterBox = letterBox;
  }
  g_convertSettings.tvType = tvType;
  g_convertSettings.SetOutputFolder(outputFolder);
  char drive = SelectedTempDrive();
  g_convertSettings.SetTempFolder(drive != 0 ? static_cast<const char*>(TempFolderOnDrive(drive)) : "");
  g_convertSettings.Save();
}

void DiscJobDialog::DeleteTempFolder() { jobTemp.Delete(); }

CString DiscJobDialog::DiscFolder() const { return jobDiscFolder; }

CString DiscJobDialog::TempFolder() const { return jobTemp.Path().c_str(); }

// The Start button doubles as Stop: the current stage decides what a click means. Aborting a
// conversion sets abortRequested first, so late finished or error events from the control are
// ignored. A CD image build is only flagged through cancelBuild for the builder to notice. A DVD
// job in kStageBuildingImage falls through to the start path.
void DiscJobDialog::OnStart() {
  const bool dvd = IsDvdJob();
  auto currentStage = [this] { return stage; };
  switch (stage) {
    case kStageConverting:
      if (!AbortConfirmed(m_hWnd, "Would you really like to abort the convert process?",
                          MB_OKCANCEL | MB_ICONINFORMATION, currentStage))
        return;
      abortRequested = 1;
      conv.Stop();
      if (dvd) AppendLog("Aborted by user");
      SetStage(kStageConvertFailed, 0);
      return;
    case kStageBurning:
      StopBurnWhenConfirmed(m_hWnd, MB_ICONINFORMATION, dvd, currentStage,
                            [this](const char* line) { AppendLog(line); });
      return;
    case kStageBuildingImage:
      if (!dvd) {
        if (ImageBuildStopConfirmed(m_hWnd, currentStage)) cancelBuild = 1;
        return;
      }
      break;
    default:
      break;
  }
  // ClickStarts decides whether this click goes ahead; imageReady tells it that the click burns a
  // copy of an existing image.
  if (!startButton.ClickStarts(m_hWnd, imageReady == 1)) return;

  SaveDialogSettings();
  logText.Empty();
  logControl.SetWindowText("");
  AppendLog("Starting...");
  JobStartRequest request;
  request.owner = m_hWnd;
  request.dvd = dvd;
  request.copy = imageReady == 1;
  request.label = static_cast<const char*>(discLabel);
  request.outputFolder = static_cast<const char*>(outputFolder);
  char tempDrive = SelectedTempDrive();
  if (tempDrive != 0) request.tempFolder = static_cast<const char*>(TempFolderOnDrive(tempDrive));
  TakeDriveList(driveList.GetSafeHwnd(), &request);
  JobStart start = StartDiscJob(
      request, kStartTexts, [this](const char* line) { AppendLog(line); },
      [this](const std::string& discFolder) { return PrepareFolders(discFolder); });
  // A stopped start has already reported why through the log or a message box, so nothing here
  // changes stage.
  if (start.outcome == kJobStartStopped) return;
  // Only a new image records its folder and label. Copies of an existing image keep burning the
  // ones captured when it was made.
  if (imageReady == 0) {
    // What this job makes and every copy burns, whatever the label edit
    // says afterwards.
    jobDiscFolder = start.discFolder.c_str();
    jobDiscLabel = start.label.c_str();
  }
  // For a DVD the erase is simply started. For a CD the erase may refuse to start; that path
  // discards the half-prepared image and leaves the stage as it was.
  if (start.outcome == kJobStartEraseFirst) {
    if (dvd) {
      StartDvdErase();
      SetStage(kStageErasing, 1);
    } else if (StartCdEraseOrSay([this](const char* line) { AppendLog(line); })) {
      SetStage(kStageErasing, 1);
    } else {
      DiscardUnfinishedImage();
    }
    return;
  }
  // With no image this starts conversion. With one it burns the existing DVD or CD image, and a CD
  // burn that fails to start only logs and stays in its current stage.
  if (imageReady == 0) {
    BeginNewJob();
  } else if (dvd) {
    StartDvdBurn();
    SetStage(kStageBurning, 1);
  } else if (BurnCdImage() != 0) {
    AppendLog("Failed to burn.");
    AppendLog("Failed!");
  } else {
    SetStage(kStageBurning, 1);
  }
}

// Called back by StartDiscJob. The steps run in order: rebuild the temp folder on the selected
// drive, make the output folder, then either check that the DVD disc folder may be emptied or
// prepare the CD cue/bin paths, then check free space. Any failure deletes the temp folder and,
// for CD, discards the image, then returns false.
bool DiscJobDialog::PrepareFolders(const std::string& discFolder) {
  const bool dvd = IsDvdJob();
  char drive = SelectedTempDrive();
  if (drive == 0 || !jobTemp.Rebuild(static_cast<const char*>(TempFolderOnDrive(drive)))) {
    MessageBox(dvd ? "Create temp directory failed!" : kCdFolderFailedText);
    return false;
  }
  bool ready = MakeOutputFolder(static_cast<const char*>(outputFolder), m_hWnd,
                                dvd ? kDvdFolderFailedText : kCdFolderFailedText);
  if (ready && dvd) {
    ready = DiscFolderMayBeEmptied(discFolder.c_str(), m_hWnd, [this](const char* line) { AppendLog(line); });
  } else if (ready) {
    ready = cdImage.Prepare(discFolder) != FALSE;
    if (ready) {
      cuePath = cdImage.CuePath().c_str();
      binPath = cdImage.BinPath().c_str();
    } else {
      MessageBox(kCdFolderFailedText);
    }
  }
  if (ready && !CheckFreeSpace()) {
    AppendLog("Disk space is not enough!");
    AppendLog("Failed");
    ready = false;
  }
  if (!ready) {
    DeleteTempFolder();
    if (!dvd) cdImage.Discard();
  }
  return ready;
}

void DiscJobDialog::DiscardUnfinishedImage() {
  if (!IsDvdJob() && imageReady == 0) cdImage.Discard();
}

// The space needed comes from the total duration of all source rows and the disc type. With no
// temp drive selected, the drive of the saved temp folder is checked instead.
BOOL DiscJobDialog::CheckFreeSpace() {
  double required = RequiredSpaceMB(SourceTotalSeconds(), g_convertSettings.discType);
  char outputDrive = OutputDriveOf(outputFolder);
  char tempDrive = SelectedTempDrive();
  if (tempDrive == 0) tempDrive = OutputDriveOf(g_convertSettings.tempFolder);
  SpaceCheck check = CheckJobSpace(outputDrive, GetDiskFreeMB(outputDrive), tempDrive, GetDiskFreeMB(tempDrive),
                                   required);
  if (!check.ok) MessageBox(check.message.c_str());
  return check.ok ? TRUE : FALSE;
}

void DiscJobDialog::BeginNewJob() {
  // -1 makes ConvertNextItem restart at item 0, clip 0, output 000 instead of advancing.
  outputNumber = -1;
  abortRequested = 0;
  // The stage first: a control that reports a failure at once must not
  // have its failure stage overwritten.
  SetStage(kStageConverting, 1);
  ConvertNextItem();
}

// Same reset as BeginNewJob, but the clock is not restarted: it has been running since the erase
// began.
LRESULT DiscJobDialog::OnEraseDone(WPARAM, LPARAM) {
  outputNumber = -1;
  abortRequested = 0;
  SetStage(kStageConverting, 0);
  ConvertNextItem();
  return 0;
}

void DiscJobDialog::OnCancel() {
  // Escape and the close box come here too; while Cancel is disabled a job
  // runs whose workers still report to this dialog.
  CWnd* cancel = GetDlgItem(IDCANCEL);
  if (cancel != NULL && !cancel->IsWindowEnabled()) return;
  // Settings are saved even on Cancel, so the next dialog opens with what was last chosen here.
  SaveDialogSettings();
  jobTemp.Release();
  CDialog::OnCancel();
}

// ---- Stages --------------------------------------------------------------------------

void DiscJobDialog::SetStatus(const char* text) { SetDlgItemText(IDC_JOB_STATUS, text); }

// A NULL text leaves the caption as it is and only changes the enabled state, just as in
// SetCancelButton.
void DiscJobDialog::SetStartButton(const char* text, BOOL enable) { startButton.Show(text, enable ? 1 : 0); }

void DiscJobDialog::SetCancelButton(const char* text, BOOL enable) {
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) {
    if (text != NULL) cancel->SetWindowText(text);
    cancel->EnableWindow(enable);
  }
}

// Once an image is ready only the drive and label may change. Folders, temp drive, TV system and
// DVD picture options are fixed by the image already made.
void DiscJobDialog::EnableSettingControls(BOOL enable) {
  std::vector<int> ids = {IDC_JOB_DRIVE, IDC_JOB_DISC_LABEL};
  if (imageReady == 0) {
    ids.insert(ids.end(), {IDC_JOB_OUTPUT_FOLDER, IDC_JOB_SELECT_FOLDER, IDC_JOB_TEMP_DRIVE, IDC_JOB_NTSC, IDC_JOB_PAL});
    if (IsDvdJob()) ids.insert(ids.end(), {IDC_JOB_ASPECT_4X3, IDC_JOB_ASPECT_16X9, IDC_JOB_LETTERBOX});
  }
  for (int id : ids)
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

// Shows the elapsed time from zero at once instead of waiting for the first one-second tick, and
// swaps the hint for the status and clock lines.
void DiscJobDialog::StartClock() {
  clockStart = GetTickCount();
  SetTimer(kJobClockTimer, 1000);
  EnableSettingControls(FALSE);
  SetDlgItemText(IDC_JOB_ELAPSED, ElapsedTimeText(0).c_str());
  if (CWnd* hint = GetDlgItem(IDC_JOB_HINT)) hint->ShowWindow(SW_HIDE);
  if (CWnd* status = GetDlgItem(IDC_JOB_STATUS)) status->ShowWindow(SW_SHOW);
  if (CWnd* elapsed = GetDlgItem(IDC_JOB_ELAPSED)) elapsed->ShowWindow(SW_SHOW);
}

// The hint text reflects whether an image exists, whether the job finished and whether Start is
// enabled at this moment.
void DiscJobDialog::StopClock() {
  KillTimer(kJobClockTimer);
  EnableSettingControls(TRUE);
  CWnd* start = GetDlgItem(IDC_JOB_START);
  bool startEnabled = start != NULL && start->IsWindowEnabled();
  SetDlgItemText(IDC_JOB_HINT, JobHintText(imageReady == 1, finished == 1, startEnabled, kStartHint));
  if (CWnd* hint = GetDlgItem(IDC_JOB_HINT)) hint->ShowWindow(SW_SHOW);
  if (CWnd* status = GetDlgItem(IDC_JOB_STATUS)) status->ShowWindow(SW_HIDE);
  if (CWnd* elapsed = GetDlgItem(IDC_JOB_ELAPSED)) elapsed->ShowWindow(SW_HIDE);
}

// A call from another thread is handed to the dialog's thread with a blocking SendMessage, so the
// worker waits until the stage is applied. Each stage resets the progress bar to 0 and, when
// startClock is 1, starts the clock before the stage is stored.
void DiscJobDialog::SetStage(int newStage, int startClock) {
  if (uiThreadId != 0 && GetCurrentThreadId() != uiThreadId) {
    JobCall call = {JobCall::kStage, newStage, startClock, NULL};
    SendMessage(kJobCallMessage, reinterpret_cast<WPARAM>(&call));
    return;
  }
  progress.SetPos(0);
  if (startClock == 1) StartClock();
  stage = newStage;
  switch (newStage) {
    case kStageErasing:
      // The bar has a range of 0 to 100 and gains one step per 1.5 s tick, so it fills after about
      // 150 seconds of erasing.
      SetTimer(kJobEraseTimer, 1500);
      eraseTicks = 0;
      AppendLog("Erasing the disc...");
      SetStartButton("Stop", FALSE);
      SetCancelButton(NULL, FALSE);
      break;
    case kStageConvertFailed:
    case kStageMuxFailed:
      // Every job timer is stopped, because a failure can arrive during conversion, multiplexing
      // or an erase.
      KillTimer(kJobConvertTimer);
      KillTimer(kJobMuxTimer);
      KillTimer(kJobEraseTimer);
      AppendLog("Failed!");
      DeleteTempFolder();
      DiscardUnfinishedImage();
      SetStartButton(EndButtonText(imageReady == 1), TRUE);
      SetCancelButton(NULL, TRUE);
      StopClock();
      break;
    case kStageErased:
      AppendLog("Erased the disc successfully!");
      KillTimer(kJobEraseTimer);
      break;
    case kStageConverting:
      SetTimer(kJobConvertTimer, 200);
      SetStartButton("Stop", TRUE);
      SetCancelButton(NULL, FALSE);
      break;
    case kStageConverted:
      KillTimer(kJobConvertTimer);
      break;
    case kStageMultiplexing:
      SetTimer(kJobMuxTimer, 200);
      SetStartButton(NULL, FALSE);
      break;
    case kStageMultiplexed:
      KillTimer(kJobMuxTimer);
      break;
    case kStageAuthoring:
      AppendLog("Converted video files successfully!");
      AppendLog("Creating the DVD image...");
      KillTimer(kJobMuxTimer);
      SetStartButton(NULL, FALSE);
      break;
    case kStageAuthorFailed:
      SetStartButton("Start", FALSE);
      SetCancelButton(NULL, TRUE);
      AppendLog("Failed!");
      // Like every failure stage: the elementary and multiplexed files go,
      // and so does what the authoring wrote.
      DeleteTempFolder();
      dvdImage.Discard();
      StopClock();
      break;
    case kStageAuthored:
      AppendLog("Created the DVD image successfully.");
      break;
    case kStageBuildingImage:
      KillTimer(kJobConvertTimer);
      AppendLog("Creating the cue image...");
      SetStartButton("Stop", TRUE);
      SetCancelButton(NULL, FALSE);
      break;
    case kStageImageBuilt:
      AppendLog("Created the cue image successfully.");
      DeleteTempFolder();
      startButton.Show("Burn");
      break;
    case kStageImageFailed:
      AppendLog("Created the cue image error.");
      AppendLog("Failed!");
      SetStatus("Failed to create image.");
      DeleteTempFolder();
      DiscardUnfinishedImage();
      SetStartButton(EndButtonText(imageReady == 1), TRUE);
      SetCancelButton(NULL, TRUE);
      StopClock();
      // Back to idle, so the next Start click begins a job instead of being read as Stop for the
      // image build. StageSet is still given kStageImageFailed.
      stage = kStageIdle;
      break;
    case kStageBurning:
      AppendLog("Burning disc...");
      SetStartButton("Stop", TRUE);
      SetCancelButton(NULL, FALSE);
      break;
    case kStageBurnFailed:
      DeleteTempFolder();
      // A failed erase before a new job's conversion leaves no image.
      DiscardUnfinishedImage();
      SetStartButton(EndButtonText(imageReady == 1), TRUE);
      SetCancelButton(NULL, TRUE);
      AppendLog("Failed!");
      StopClock();
      break;
    case kStageBurnEnded:
      DeleteTempFolder();
      SetStartButton(EndButtonText(imageReady == 1), TRUE);
      SetCancelButton(NULL, TRUE);
      StopClock();
      break;
    case kStageFinalizing:
      AppendLog("Finalize the driver...");
      SetStatus("Finalize the driver...");
      SetStartButton(NULL, FALSE);
      // Finalizing shows a full bar after the reset to 0 above.
      progress.SetPos(100);
      break;
    default:
      break;
  }
  // Receives the requested stage even where the switch has changed the stored stage afterwards.
  StageSet(newStage);
}

// ---- Log, timers, calls from other threads --------------------------------------------

void DiscJobDialog::AppendLog(const char* text) {
  // Off-thread lines go through the same blocking hand-over as SetStage. The text pointer
  // therefore only needs to live until SendMessage returns.
  if (uiThreadId != 0 && GetCurrentThreadId() != uiThreadId) {
    JobCall call = {JobCall::kLog, 0, 0, text};
    SendMessage(kJobCallMessage, reinterpret_cast<WPARAM>(&call));
    return;
  }
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Each line is stamped with the local hour, minute and second when it is added.
  logText += LogLine(now.wHour, now.wMinute, now.wSecond, text).c_str();
  logControl.SetWindowText(logText);
  // Scrolled to the end so that the newest line shows at the bottom (the
  // text ends with a line break, so scrolling by the line count would leave
  // only the empty line after it in view).
  int end = logControl.GetWindowTextLength();
  logControl.SetSel(end, end, TRUE);
  logControl.SendMessage(EM_SCROLLCARET);
}

// Runs on the dialog's thread, and the caller is still blocked inside SendMessage, so the record
// and its text are still valid here.
LRESULT DiscJobDialog::OnJobCall(WPARAM wParam, LPARAM) {
  const JobCall* call = reinterpret_cast<const JobCall*>(wParam);
  if (call == NULL) return 0;
  if (call->kind == JobCall::kStage)
    SetStage(call->stage, call->startClock);
  else
    AppendLog(call->text);
  return 0;
}

void DiscJobDialog::UpdateElapsedTime() {
  DWORD now = GetTickCount();
  // Skipped when no tick has passed. DWORD subtraction still gives the right span across one
  // GetTickCount wrap.
  if (now == clockStart) return;
  SetDlgItemText(IDC_JOB_ELAPSED, ElapsedTimeText(now - clockStart).c_str());
}

// The clock ticks each second, conversion and multiplex progress every 200 ms, and the erase bar
// every 1.5 s. Each timer runs only between the stages that set and kill it.
void DiscJobDialog::OnTimer(UINT_PTR nIDEvent) {
  switch (nIDEvent) {
    case kJobClockTimer:
      UpdateElapsedTime();
      break;
    case kJobConvertTimer:
      UpdateConversionProgress();
      break;
    case kJobMuxTimer:
      UpdateMuxProgress();
      break;
    case kJobEraseTimer:
      progress.SetPos(++eraseTicks);
      break;
    default:
      break;
  }
  CDialog::OnTimer(nIDEvent);
}
