/*
 * Runs the conversion job of the start dialog. Start walks the main window's list row by row and,
 * within a row, clip by clip, giving each clip to the conversion control. The control's finished,
 * error and status events drive each next step. A clip whose video and audio streams both have
 * bytes goes to a worker thread, which runs the multiplexer, deletes the streams and posts
 * WM_CONVERTER_MUX_DONE back. Failures post the same message with kMuxFailed or kClipFailedBefore,
 * so OnMuxDone alone renames outputs and chooses between ConvertNextItem and EndJob.
 * m_currentItem, m_clipIndex, m_clipCount and m_outputName are shared by every step and must
 * always describe the clip in flight.
 */
#include "converter/start_convert_dialog.h"

#include <shellapi.h>
#include <shlobj.h>

#include <string>

#include "controls/openable_path.h"
#include "converter/convert_rules.h"
#include "converter/converter_main_dialog.h"
#include "converter/converter_settings.h"
#include "suite/app_utils.h"
#include "standins/calls/muxtools_calls.h"

namespace {

const char kStartHint[] = "Click \"Start\" to convert video files; Click \"Cancel\" to return.";
// Shown by SetState once the job reaches kAllDone.
const char kDoneHint[] = "Click \"Open\" to open the output folder,Click \"Finish\" to close the program.";

// What the multiplex thread is given: written before it starts, read only
// by it. One multiplexing runs at a time.
struct MuxBlock {
  HWND dialog;     // receives WM_CONVERTER_MUX_DONE
  char path[1024]; // the "_con.mpg" name
};
// One block serves every clip: StartMultiplexing refills it before each thread start, and the next
// clip starts only from OnMuxDone, after the worker has posted.
MuxBlock g_muxBlock;

// Adapts FileExists to the bool callback that FreshConvertedName and FinalName take.
bool Exists(const std::string& path) { return FileExists(path.c_str()) != FALSE; }

// Runs on the worker thread and touches no dialog state; its only way back is the posted message.
UINT MuxThreadProc(LPVOID param) {
  const MuxBlock* block = static_cast<const MuxBlock*>(param);
  std::string stem(block->path);
  // Drops the last four characters, ".mpg". For example "D:\out\a_con.mpg" gives the stem
  // "D:\out\a_con", the inputs "D:\out\a_con_vid.mpg" and "D:\out\a_con_aud.mpg", and the output
  // "D:\out\a_con.mpg" again. A path shorter than four characters is kept whole.
  stem = stem.size() >= 4 ? stem.substr(0, stem.size() - 4) : stem;
  char video[1024], audio[1024], output[1024];
  snprintf(video, sizeof video, "%s_vid.mpg", stem.c_str());
  snprintf(audio, sizeof audio, "%s_aud.mpg", stem.c_str());
  snprintf(output, sizeof output, "%s.mpg", stem.c_str());
  int result = CallMplex(MuxFormatForDiscType(skarven::g_settings.discType), video, audio, output);
  // The streams are deleted whatever the multiplexer returned.
  DeleteFileA(video);
  DeleteFileA(audio);
  // Posting hands the result to the dialog's own thread; a nonzero result from CallMplex becomes
  // kMuxFailed.
  PostMessageA(block->dialog, WM_CONVERTER_MUX_DONE,
               result != 0 ? StartConvertDialog::kMuxFailed : StartConvertDialog::kMuxSucceeded, 0);
  return 0;
}

// The folder browser opens on the folder in lParam.
int CALLBACK BrowseFromStart(HWND window, UINT message, LPARAM, LPARAM start) {
  // TRUE marks lParam as a path string rather than an item list, so the browser preselects the
  // current output folder.
  if (message == BFFM_INITIALIZED) ::SendMessageA(window, BFFM_SETSELECTIONA, TRUE, start);
  return 0;
}

}  // namespace

IMPLEMENT_DYNAMIC(StartConvertDialog, CDialog)

BEGIN_MESSAGE_MAP(StartConvertDialog, CDialog)
  ON_BN_CLICKED(IDC_START_ACTION, OnAction)
  ON_BN_CLICKED(IDC_START_SELECT, OnSelectFolder)
  ON_WM_TIMER()
  ON_MESSAGE(WM_CONVERTER_MUX_DONE, OnMuxDone)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(StartConvertDialog, CDialog)
  ON_EVENT(StartConvertDialog, IDC_START_CONTROL, 2, OnConversionFinished, VTS_NONE)
  ON_EVENT(StartConvertDialog, IDC_START_CONTROL, 3, OnConversionStatus, VTS_I4 VTS_BSTR)
  ON_EVENT(StartConvertDialog, IDC_START_CONTROL, 4, OnConversionError, VTS_I4 VTS_BSTR)
END_EVENTSINK_MAP()

StartConvertDialog::StartConvertDialog(ConverterMainDialog* mainWindow)
    : CDialog(IDD, mainWindow), m_mainWindow(mainWindow) {}

StartConvertDialog::~StartConvertDialog() = default;

void StartConvertDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_START_SPLIT, m_split);
  DDX_Control(pDX, IDC_START_LOG, m_log);
  DDX_Control(pDX, IDC_START_PROGRESS, m_progress);
  DDX_Control(pDX, IDC_START_CONTROL, m_control);
  DDX_Text(pDX, IDC_START_FOLDER, m_outputFolder);
  DDX_Text(pDX, IDC_START_LOG, m_logText);
  // The radio index counts from IDC_START_NTSC: 0 NTSC, 1 PAL, -1 when none is checked.
  DDX_Radio(pDX, IDC_START_NTSC, m_tvType);
}

BOOL StartConvertDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // The stored settings go into the members before UpdateData(FALSE) shows them.
  m_tvType = skarven::g_settings.tvType;
  m_outputFolder.Format("%s", skarven::g_settings.outputPath);
  UpdateData(FALSE);
  m_progress.SetRange(0, 100);
  LOGFONTA font = {};
  // The bold font copies the folder label's font, or the default GUI font when the label has none.
  if (CWnd* label = GetDlgItem(IDC_START_FOLDER_LABEL)) {
    HFONT labelFont = reinterpret_cast<HFONT>(label->SendMessage(WM_GETFONT));
    GetObjectA(labelFont != NULL ? labelFont : GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  }
  font.lfWeight = 700;
  m_boldFont.CreateFontIndirect(&font);
  static const int kBold[] = {IDC_START_FOLDER_LABEL, IDC_START_TV_LABEL, IDC_START_SPLIT_LABEL,
                              IDC_START_HINT, IDC_START_STATUS, IDC_START_ELAPSED};
  for (int id : kBold)
    if (CWnd* control = GetDlgItem(id)) control->SetFont(&m_boldFont);
  FillSplitChoices();
  // The button wrapper takes over the existing Start button's window.
  m_action.Attach(GetDlgItem(IDC_START_ACTION)->GetSafeHwnd());
  return TRUE;
}

void StartConvertDialog::FillSplitChoices() {
  for (const std::string& choice : SplitLengthChoices(skarven::g_settings.discType)) m_split.AddString(choice.c_str());
  // The second entry is the default; with fewer than two choices nothing is selected and
  // ClipLength returns 0.
  m_split.SetCurSel(1);
}

int StartConvertDialog::ClipLength() const {
  int selected = m_split.GetCurSel();
  if (selected < 0) return 0;
  CString choice;
  m_split.GetLBText(selected, choice);
  // The selected entry's text is turned into seconds.
  return ClipLengthSeconds(choice);
}

void StartConvertDialog::SaveSettings() {
  UpdateData(TRUE);
  // Only 0 or 1 is stored, so an unchecked group (-1) leaves the saved TV type as it was.
  if (m_tvType == 0 || m_tvType == 1) skarven::g_settings.tvType = m_tvType;
  skarven::g_settings.SetOutputPath(m_outputFolder);
  skarven::g_settings.Save();
}

void StartConvertDialog::OnCancel() {
  // Esc and the close box reach here even while Cancel is disabled; the
  // job (and a multiplex thread writing into the folder) must end first.
  if (CWnd* cancel = GetDlgItem(IDCANCEL))
    if (!cancel->IsWindowEnabled()) return;
  // The folder and TV type are saved even when the dialog is only closed.
  SaveSettings();
  CDialog::OnCancel();
}

// ---- Start, Stop, Open ------------------------------------------------------------

void StartConvertDialog::OnAction() {
  // Saving first matters because ConvertNextItem reads the TV type from the settings rather than
  // from the radios.
  SaveSettings();
  // Stop needs no folder: it must be heard when the folder has gone.
  if (m_state == kConverting) {
    AskToAbort();
    return;
  }
  // A missing folder is created; if that fails the state stays as it was and nothing starts.
  if (!FolderExists(m_outputFolder) && !CreateFolderPath(m_outputFolder)) {
    AfxMessageBox("Create output directory failed!\nPlease change output directory with clicking the Setting button "
                  "in the toolbar! ");
    return;
  }
  switch (m_state) {
    case kIdle:
      m_logText.Empty();
      Log("Starting...");
      m_started = 1;
      // -1 makes ConvertNextItem begin at row 0, clip 0.
      m_step = -1;
      m_cancelRequest = 0;
      m_failedRows.clear();
      ConvertNextItem(true);
      break;
    case kAllDone:
      // The button may have turned from Stop into Open under the pointer.
      if (m_action.Settled()) OpenOutputFolder();
      break;
    default:
      break;
  }
}

void StartConvertDialog::AskToAbort() {
  // The lambda lets the confirmation read the state as it is then, not a copy taken before the
  // question.
  if (!AbortConfirmed(m_hWnd, "Would you really like to abort the convert process?", MB_OKCANCEL | MB_ICONQUESTION,
                      [this] { return m_state; }))
    return;
  // Set before Stop, so a finished event raised by stopping only deletes that clip's streams.
  m_cancelRequest = 1;
  m_control.Stop();
  Log("Aborted by user.");
  Log("Failed.");
  SetState(kAllDone);
}

void StartConvertDialog::NoteCurrentFileFailed() {
  // One entry per row, however many of its clips failed.
  if (m_failedRows.empty() || m_failedRows.back() != m_currentItem) m_failedRows.push_back(m_currentItem);
}

CString StartConvertDialog::RowText(int column) const {
  return m_mainWindow->List().GetItemText(m_currentItem, column);
}

CString StartConvertDialog::FreshOutputName() {
  // m_clipCount is already this file's count here, because ConvertNextItem sets it before asking
  // for the name.
  ClipName name = ClipNameFor(static_cast<const char*>(m_outputFolder), static_cast<const char*>(RowText(kSourceColumnPath)),
                              skarven::g_settings.discType, m_clipCount, m_clipIndex);
  return FreshConvertedName(name, Exists, &m_nameCounter).c_str();
}

void StartConvertDialog::ConvertNextItem(bool operationStart) {
  if (m_step == -1) {
    m_currentItem = 0;
    m_clipIndex = 0;
    m_step = 0;
  } else {
    ++m_step;
    // Uses the count of the file just worked on. With 3 clips, index 1 becomes 2; index 2 becomes
    // clip 0 of the next row. FailCurrentClip sets the index to the last clip so that the next
    // step moves on to the next row.
    if (m_clipIndex < m_clipCount - 1) {
      ++m_clipIndex;
    } else {
      m_clipIndex = 0;
      ++m_currentItem;
    }
  }
  CString source = RowText(kSourceColumnPath);
  // The control is stopped before its input, profile, flags, times and output are changed for the
  // new clip.
  m_control.Stop();
  m_control.SetInputFile(source);
  long profile = ConversionProfile(skarven::g_settings.discType, skarven::g_settings.tvType);
  m_control.SetProfile(profile);
  m_control.SetFlag26(FALSE);
  m_control.SetFlag18(FALSE);
  m_control.SetFlag16(FALSE);
  m_control.SetFlag2(FALSE);
  // Only DVD profiles get fixed audio and video rates; other profiles keep whatever the control
  // already has.
  if (IsDvdProfile(profile)) {
    m_control.SetAudioBitRate(224);
    m_control.SetVideoBitRate(6000);
  }
  // The clip's start, stop and the file's clip count come from the row's duration cell, the split
  // length and the clip index.
  SplitClip range = SplitClipFor(DurationCellSeconds(RowText(kSourceColumnDuration)), ClipLength(), m_clipIndex);
  m_clipCount = range.count;
  m_control.SetStartTime(range.start);
  m_control.SetStopTime(range.stop);
  m_outputName = FreshOutputName();
  m_control.SetOutputFile(m_outputName);
  Log(ConvertingLogText(m_clipIndex, m_clipCount, source).c_str());
  // The state goes first: a control that refuses may report at once.
  SetState(kConverting, operationStart);
  // After Start, a changed state or step means an event already handled this clip, so it is not
  // failed twice.
  int step = m_step;
  BOOL started = m_control.Start();
  // A control that neither started nor reported would leave the job
  // waiting for ever.
  if (!started && m_state == kConverting && m_step == step) {
    CString failed;
    failed.Format("Failed to convert file:%s", static_cast<const char*>(source));
    Log(failed);
    FailCurrentClip();
  }
}

// ---- Events of the control ---------------------------------------------------------------

void StartConvertDialog::OnConversionFinished() {
  CString output = m_outputName;
  std::string name = static_cast<const char*>(output);
  // After an abort the state is already kAllDone; only the partial streams are removed.
  if (m_cancelRequest == 1) {
    DeleteFileA(VideoStreamName(name).c_str());
    DeleteFileA(AudioStreamName(name).c_str());
    return;
  }
  if (m_state != kConverting) return;  // already given up on this clip
  m_control.Stop();
  SetState(kConversionEnded);
  long long video = GetFileSizeBytes64(VideoStreamName(name).c_str());
  long long audio = GetFileSizeBytes64(AudioStreamName(name).c_str());
  // Both streams must have bytes; if either size is zero or less, the clip fails and nothing is
  // multiplexed.
  if (video > 0 && audio > 0) {
    SetState(kMultiplexing);
    StartMultiplexing();
    return;
  }
  CString line;
  line.Format("Failed to convert file:%s", static_cast<const char*>(RowText(kSourceColumnPath)));
  Log(line);
  FailCurrentClip();
}

// Runs from the error event, a finished event without usable streams, or a Start that neither
// started nor reported.
void StartConvertDialog::FailCurrentClip() {
  CString output = m_outputName;
  std::string name = static_cast<const char*>(output);
  NoteCurrentFileFailed();
  m_control.Stop();
  // Only a clip still converting changes state; OnConversionFinished has already moved to
  // kConversionEnded.
  if (m_state == kConverting) SetState(kConversionEnded);
  DeleteFileA(name.c_str());
  DeleteFileA(VideoStreamName(name).c_str());
  DeleteFileA(AudioStreamName(name).c_str());
  m_clipIndex = m_clipCount - 1;
  // Posting lets the next clip start from the message loop once the current event handler has
  // returned, through the same path as a finished multiplex.
  PostMessage(WM_CONVERTER_MUX_DONE, kClipFailedBefore, 0);
}

// The text is shown by the conversion timer, not here.
void StartConvertDialog::OnConversionStatus(long, LPCTSTR text) { m_statusText.Format("%s", text); }

void StartConvertDialog::OnConversionError(long, LPCTSTR text) {
  // The control reports a refused or broken clip only here, without the
  // finished event: without this the job would wait for ever.
  if (m_cancelRequest == 1 || m_state != kConverting) return;
  CString line;
  line.Format("Failed to convert file:%s", static_cast<const char*>(RowText(kSourceColumnPath)));
  Log(line);
  if (text != NULL && text[0] != '\0') Log(text);
  FailCurrentClip();
}

// ---- Multiplexing -----------------------------------------------------------------------

void StartConvertDialog::StartMultiplexing() {
  CString output = m_outputName;
  std::string name = static_cast<const char*>(output);
  // The sum is the denominator of the multiplex progress in OnTimer.
  m_muxInputBytes = GetFileSizeBytes64(VideoStreamName(name).c_str()) + GetFileSizeBytes64(AudioStreamName(name).c_str());
  g_muxBlock.dialog = m_hWnd;
  // The path is cut to fit the block's 1024 bytes, terminator included.
  lstrcpynA(g_muxBlock.path, output, sizeof g_muxBlock.path);
  if (BeginMuxThread(MuxThreadProc, &g_muxBlock) != NULL) return;
  // No worker, no end message: the clip fails here instead of waiting.
  DeleteFileA(VideoStreamName(name).c_str());
  DeleteFileA(AudioStreamName(name).c_str());
  PostMessage(WM_CONVERTER_MUX_DONE, kMuxFailed, 0);
}

void StartConvertDialog::OpenOutputFolder() {
  // The "explore" verb opens the folder in a file-browser window.
  ShellExecuteA(m_hWnd, "explore", m_outputFolder, NULL, NULL, SW_SHOWNORMAL);
}

CWinThread* StartConvertDialog::BeginMuxThread(AFX_THREADPROC proc, LPVOID param) {
  return AfxBeginThread(proc, param, THREAD_PRIORITY_NORMAL);
}

LRESULT StartConvertDialog::OnMuxDone(WPARAM wParam, LPARAM) {
  // Changing to kMultiplexEnded stops the multiplex timer before the result is handled.
  SetState(kMultiplexEnded);
  CString converted = m_outputName;
  // A multiplexer that reports success without a file has failed as well.
  if (wParam == kMuxSucceeded && !FileExists(converted)) wParam = kMuxFailed;
  if (wParam == kMuxSucceeded) {
    // FinalName picks the final name, using Exists to avoid files already present.
    std::string final = FinalName(static_cast<const char*>(converted), skarven::g_settings.discType, Exists);
    // The clip is whole under its converted name: kept there and said so.
    if (!MoveFileA(converted, final.c_str())) {
      CString line;
      line.Format("Failed to rename the file:%s to %s", static_cast<const char*>(converted), final.c_str());
      Log(line);
      NoteCurrentFileFailed();
    }
  } else if (wParam == kMuxFailed) {
    CString line;
    line.Format("Failed to multiplex file:%s", static_cast<const char*>(RowText(kSourceColumnPath)));
    Log(line);
    NoteCurrentFileFailed();
  }
  int rows = m_mainWindow->List().GetItemCount();
  // More work remains unless this is the last clip of the last row. With 2 rows, row 1 at clip 0
  // of 2 continues.
  if (m_currentItem < rows - 1 || m_clipIndex < m_clipCount - 1) {
    // A multiplex failure skips the file's remaining clips, as FailCurrentClip does.
    if (wParam == kMuxFailed) m_clipIndex = m_clipCount - 1;
    if (wParam == kMuxSucceeded || wParam == kMuxFailed || wParam == kClipFailedBefore) ConvertNextItem(false);
    return 0;
  }
  EndJob();
  return 0;
}

void StartConvertDialog::EndJob() {
  CListCtrl& list = m_mainWindow->List();
  std::vector<std::string> failed;
  // Failed rows become their source paths for the closing log lines.
  for (int row : m_failedRows) failed.push_back(static_cast<const char*>(list.GetItemText(row, kSourceColumnPath)));
  int files = list.GetItemCount();
  for (const std::string& line : JobEndLogLines(files, failed)) Log(line.c_str());
  SetState(kAllDone);
  // Nothing was made: no folder to open, and the hint offers only Finish.
  if (JobOutcomeFor(files, static_cast<int>(failed.size())) == kNoFileConverted) {
    m_action.Enable(FALSE);
    SetDlgItemText(IDC_START_HINT, JobHintText(false, true, false, kStartHint));
  }
}

// ---- Timers, state and log ----------------------------------------------------------------

void StartConvertDialog::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kTimerConversion) {
    // Every 250 ms the control's position over its total time becomes the percentage and the
    // status line.
    double position = m_control.GetPosition(), total = m_control.GetTotalTime();
    m_progress.SetPos(ConversionPercent(position, total));
    SetDlgItemText(IDC_START_STATUS, ConversionStatusText(m_statusText, position, total).c_str());
  } else if (nIDEvent == kTimerMultiplex) {
    // Progress is the growing output file's size against the two streams' summed size.
    double ratio = MuxRatio(GetFileSizeBytes64(m_outputName), m_muxInputBytes);
    SetDlgItemText(IDC_START_STATUS, MuxStatusText(ratio).c_str());
    m_progress.SetPos(static_cast<int>(ratio * 100));
  } else if (nIDEvent == kTimerElapsed) {
    DWORD now = GetTickCount();
    // The clock is written only when the tick count has moved since the start.
    if (now != m_startTime) SetDlgItemText(IDC_START_ELAPSED, ElapsedTimeText(now - m_startTime).c_str());
  }
  // Default passes the timer message on to the window's default handling.
  Default();
}

void StartConvertDialog::SetState(int state, bool operationStart) {
  m_state = state;
  // Every change of state starts the bar again from 0.
  m_progress.SetPos(0);
  if (operationStart) {
    m_startTime = GetTickCount();
    // Only the start of the job starts the clock, once a second, and swaps the hint for the status
    // and clock labels.
    SetTimer(kTimerElapsed, 1000, NULL);
    GetDlgItem(IDC_START_HINT)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_START_STATUS)->ShowWindow(SW_SHOW);
    GetDlgItem(IDC_START_ELAPSED)->ShowWindow(SW_SHOW);
  }
  switch (state) {
    case kConverting: {
      SetTimer(kTimerConversion, 250, NULL);
      // The TV radios, split box and folder button stay locked while clips are converting.
      static const int kLocked[] = {IDC_START_NTSC, IDC_START_PAL, IDC_START_SPLIT, IDC_START_SELECT};
      for (int id : kLocked) GetDlgItem(id)->EnableWindow(FALSE);
      m_action.Show("Stop", 1);
      GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
      break;
    }
    case kConversionEnded:
      KillTimer(kTimerConversion);
      break;
    case kMultiplexing:
      SetTimer(kTimerMultiplex, 250, NULL);
      // The action button is disabled while multiplexing, so Stop cannot be asked for then.
      m_action.Enable(FALSE);
      break;
    case kMultiplexEnded:
      KillTimer(kTimerMultiplex);
      break;
    case kAllDone:
      KillTimer(kTimerConversion);
      m_action.Show("Open", 1);
      // Cancel becomes Finish and is enabled again, so OnCancel can close the dialog.
      SetDlgItemText(IDCANCEL, "Finish");
      GetDlgItem(IDCANCEL)->EnableWindow(TRUE);
      SetDlgItemText(IDC_START_HINT, kDoneHint);
      EndOperation();
      break;
    default:
      break;
  }
}

void StartConvertDialog::EndOperation() {
  KillTimer(kTimerElapsed);
  GetDlgItem(IDC_START_HINT)->ShowWindow(SW_SHOW);
  GetDlgItem(IDC_START_STATUS)->ShowWindow(SW_HIDE);
  GetDlgItem(IDC_START_ELAPSED)->ShowWindow(SW_HIDE);
}

void StartConvertDialog::Log(const char* text) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Each line carries the local hour, minute and second; the whole text is rewritten and scrolled
  // by its line count to show the end.
  m_logText += LogLine(now.wHour, now.wMinute, now.wSecond, text).c_str();
  m_log.SetWindowText(m_logText);
  m_log.LineScroll(m_log.GetLineCount());
}

void StartConvertDialog::OnSelectFolder() {
  // Reads the folder box first, so a folder typed there is where the browser opens.
  UpdateData(TRUE);
  char display[MAX_PATH] = "";
  BROWSEINFOA info = {};
  info.hwndOwner = m_hWnd;
  info.pszDisplayName = display;
  info.lpszTitle = "Select output videos folder";
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN;  // 9
  // Kept in a local CString so that the pointer given in lParam stays valid while the modal
  // browser runs.
  CString start = m_outputFolder;
  info.lParam = reinterpret_cast<LPARAM>(static_cast<const char*>(start));
  info.lpfn = BrowseFromStart;
  LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
  if (chosen == NULL) return;
  char path[MAX_PATH] = "";
  if (GetOpenablePathFromIDList(chosen, path)) {
    CString folder(path);
    // A trailing backslash is added when missing: "C:\Out" becomes "C:\Out\".
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '\\') folder += '\\';
    m_outputFolder = folder;
    UpdateData(FALSE);
  }
  // The item list is freed whether or not a path could be taken from it.
  CoTaskMemFree(chosen);
}
