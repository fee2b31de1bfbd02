// DiscJobDialog, CD side: the CD writers of the drive list, the erase of a
// used CD-RW, the VideoCD XML project and the image build thread, and the
// burn of the cue image with the CD-writing library's callbacks. (Start's
// medium check is the disc job's shared one.)
#include <cstdio>

#include "suite/app_utils.h"
#include "creator/convert_settings.h"
#include "creator/job_dialog.h"
#include "discimage/base/vcd_messages.h"
#include "discjob/job_vcd_build.h"
#include "discjob/job_vcd_burn.h"
#include "discjob/job_vcd_rules.h"
#include "suite/vcd_xml_writer.h"
#include "suite/worker_thread.h"
#include "standins/calls/cdscribe_calls.h"

namespace {

// The CD library's callbacks get this dialog back as their user pointer; this cast is how each
// static handler reaches it.
DiscJobDialog* DialogOf(void* user) { return static_cast<DiscJobDialog*>(user); }

}  // namespace

// The writer whose index the list marks as selected is picked; a negative index leaves the combo
// box with no selection.
void DiscJobDialog::ListCdWriters() {
  CdWriterList writers = FindCdWriters();
  for (const std::string& entry : writers.entries) driveList.AddString(entry.c_str());
  if (writers.selected >= 0) driveList.SetCurSel(writers.selected);
}

int DiscJobDialog::EraseCdDisc() { return StartCdErase(); }

// Returns 0 once the build thread is running; it then reports through kJobBuilderStateMessage.
// Returns -1 after a log line when the XML is missing or the earlier image cannot be set aside.
int DiscJobDialog::StartVcdBuild() {
  SetStatus("Make XML...");
  VcdXmlWriter writer;
  // An SVCD disc type gets the SVCD class; every other type is built as VideoCD 2.0.
  writer.SetDiscClass(g_convertSettings.discType == kDiscTypeSvcd ? kVcdClassSvcd : kVcdClassVcd20);
  writer.SetVolumeId(jobDiscLabel);
  for (const std::string& file : JobOutputFiles(static_cast<const char*>(TempFolder()), outputNumber))
    writer.AddSequenceItem(file.c_str());
  xmlPath = GetTempFolder() + "vcd.xml";
  if (writer.Write(xmlPath) != 0) {
    SetStatus("Failed to make XML file.");
    AppendLog("Failed to make XML file.");
    return -1;
  }
  // A write that returned 0 but left no file fails the same way, and the earlier image has not
  // been touched yet.
  if (!FileExists(xmlPath)) {
    SetStatus("The VideoCD XML doesn't exist.");
    AppendLog("Failed to make XML file.");
    return -1;
  }
  // The earlier image is set aside until this one is whole.
  if (!cdImage.BeginBuild()) {
    AppendLog("Failed to set the earlier cue image aside.");
    return -1;
  }
  // Once BeginBuild has run, a thread that fails to start leaves the image state to the caller's
  // failure stage.
  if (!StartWorkerThread(VcdBuildThreadProc, this)) {
    AppendLog(kWorkerStartFailedText);
    return -1;
  }
  return 0;
}

// Runs on the worker thread. The paths are copied into the job, and the job's cancel flag points
// at cancelBuild, which Start sets to 1 to make the build stop.
DWORD WINAPI DiscJobDialog::VcdBuildThreadProc(LPVOID param) {
  DiscJobDialog* dialog = static_cast<DiscJobDialog*>(param);
  if (dialog == NULL) return kVcdBuildNoMessage;
  VcdBuildJob job;
  job.window = dialog->GetSafeHwnd();
  job.messageName = static_cast<const char*>(dialog->builderMessageName);
  job.stateMessage = kJobBuilderStateMessage;
  job.xmlPath = static_cast<const char*>(dialog->xmlPath);
  job.cuePath = static_cast<const char*>(dialog->cuePath);
  job.binPath = static_cast<const char*>(dialog->binPath);
  job.cancelFlag = &dialog->cancelBuild;
  job.messageStore = &g_builderMessage;
  return RunVcdBuild(job);
}

// An info report carries a status string. A progress report carries a record, and only kind 0
// moves the bar.
LRESULT DiscJobDialog::OnBuilderText(WPARAM wParam, LPARAM lParam) {
  if (lParam == 0) return 0;
  if (wParam == kVcdMsgInfo) {
    SetStatus(reinterpret_cast<const char*>(lParam));
  } else if (wParam == kVcdMsgProgress) {
    const VcdBuildProgress* record = reinterpret_cast<const VcdBuildProgress*>(lParam);
    if (record->kind == 0) progress.SetPos(record->percent);
  }
  return 0;
}

LRESULT DiscJobDialog::OnBuilderState(WPARAM wParam, LPARAM lParam) {
  // Only the end report matters. A nonzero result gives stage 18, and the burn is not tried.
  if (wParam != kVcdBuildEnded) return 0;
  if (lParam != 0) {
    SetStage(kStageImageFailed, 0);
    return 0;
  }
  // The new image replaces the earlier one, and imageReady makes a later Start burn it again;
  // stage 17 is passed before the burn's stage.
  cdImage.Keep();
  imageReady = 1;
  SetStage(kStageImageBuilt, 0);
  SetStage(BurnCdImage() != 0 ? kStageBurnFailed : kStageBurning, 0);
  return 0;
}

// Returns 0 only when the library says the burn started. Finished then lets Cancel only close the
// dialog.
int DiscJobDialog::BurnCdImage() {
  int result = StartCueImageBurn(jobDiscLabel, cuePath);
  if (result == kCdBurnNoBlankDisc) AppendLog("No blank CD Disc in writer.");
  if (result != kCdBurnStarted) return -1;
  finished = 1;
  ::SetDlgItemTextA(GetSafeHwnd(), IDCANCEL, "Finish");
  return 0;
}

// The library may call this from its own thread; SetStage carries the change to the dialog's
// thread.
int32_t OUTSIDE_CALL DiscJobDialog::OnFinalizeEvent(void* user) {
  DialogOf(user)->SetStage(kStageFinalizing, 0);
  return 0;
}

int32_t OUTSIDE_CALL DiscJobDialog::OnBurnDoneEvent(const char* text, void* user) {
  DiscJobDialog* dialog = DialogOf(user);
  // A NULL or empty text means success; otherwise the text is the library's error. Both end at
  // stage 21.
  if (text != NULL && text[0] != 0) {
    dialog->AppendLog(text);
    dialog->AppendLog("Failed!");
    dialog->SetStatus(text);
  } else {
    dialog->AppendLog("Burned the disc successfully.");
    dialog->AppendLog("Done!");
    dialog->SetStatus("Burn the disc successfully.");
  }
  dialog->SetStage(kStageBurnEnded, 0);
  return 0;
}

// The status follows the stage. For 47.86 the status reads "Burning... 47.86%" and the bar
// truncates to 47.
int32_t OUTSIDE_CALL DiscJobDialog::OnProcessEvent(float percent, int32_t, int32_t, int32_t, int32_t, int32_t,
                                                   int32_t, void* user) {
  DiscJobDialog* dialog = DialogOf(user);
  if (dialog->stage == kStageErasing) {
    dialog->SetStatus("Erasing the disc...");
  } else if (dialog->stage == kStageBurning) {
    char text[64];
    snprintf(text, sizeof text, "Burning... %.2f%%", percent);
    dialog->SetStatus(text);
    dialog->progress.SetPos(static_cast<int>(percent));
  }
  return 0;
}

int32_t OUTSIDE_CALL DiscJobDialog::OnEraseDoneEvent(int32_t result, void* user) {
  DiscJobDialog* dialog = DialogOf(user);
  // A failed erase leaves a used disc: converting for it, or burning onto
  // it, could only fail later.
  if (result != kCdOk) {
    ShowBurnEngineError(result);
    dialog->AppendLog("Failed to erase the disc.");
    dialog->SetStage(kStageBurnFailed, 0);
    return -1;
  }
  dialog->SetStage(kStageErased, 0);
  // With no image yet, the erase-done message starts the conversion on the dialog's thread;
  // otherwise the existing image is burned.
  if (dialog->imageReady != 1) {
    ::PostMessageA(dialog->GetSafeHwnd(), kJobEraseDoneMessage, 0, 0);
    return 0;
  }
  if (dialog->BurnCdImage() != 0) {
    dialog->SetStage(kStageBurnFailed, 0);
    return -1;
  }
  dialog->SetStage(kStageBurning, 0);
  return 0;
}
