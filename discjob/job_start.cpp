/*
 * Runs the checks before a disc job starts: label and disc folder, writer, inserted disc, erase
 * consent and folder preparation. DiscJobStartSteps provides each step to RunJobStart and shows
 * the refusal boxes and log lines itself. CheckLabel sets the disc folder, which PrepareFolders
 * hands to the caller's callback. StartDiscJob passes on that folder and the label only for a job
 * that was not stopped and is not a copy.
 */
#include "discjob/job_start.h"

#include <cstring>

#include "discjob/disc_folder_rules.h"
#include "discjob/job_dvd_rules.h"
#include "discjob/job_dvd_writer.h"
#include "discjob/job_vcd_burn.h"
#include "discjob/job_vcd_rules.h"
#include "suite/app_utils.h"
#include "mfc/mfc.h"
#include "standins/calls/cdscribe_calls.h"

namespace {

const char kNoWriterBox[] = "Can't find writer with burning capabilities.";
const char kEraseQuestion[] =
    "The disc in the drive is not empty.\nWriting to this disc will erase any existing data on it.\nDo you want "
    "to proceed?";

// The full name of a folder, as the system resolves it (".." and relative
// parts, short names of what exists), ending in a backslash.
std::string FullFolder(const std::string& folder) {
  char full[MAX_PATH * 2] = "";
  // A failed or overlong resolve keeps the folder as given.
  DWORD length = ::GetFullPathNameA(folder.c_str(), sizeof full, full, NULL);
  std::string path = length > 0 && length < sizeof full ? full : folder;
  char longName[MAX_PATH * 2] = "";
  // The long name is used only when the call succeeds and fits. The trailing backslash added next
  // makes the key compare treat the result as a folder.
  length = ::GetLongPathNameA(path.c_str(), longName, sizeof longName);
  if (length > 0 && length < sizeof longName) path = longName;
  if (!path.empty() && path.back() != '\\') path += "\\";
  return path;
}

// Holds its request, texts and callbacks by reference, so it must live no longer than the
// StartDiscJob call that builds it.
class DiscJobStartSteps : public JobStartSteps {
public:
  DiscJobStartSteps(const JobStartRequest& request, const JobStartTexts& texts,
                    const std::function<void(const char*)>& log,
                    const std::function<bool(const std::string&)>& prepareFolders)
      : request_(request), texts_(texts), log_(log), prepareFolders_(prepareFolders) {}

  bool BurnsCopy() override { return request_.copy; }

  bool CheckLabel() override {
    const char* label = request_.label.c_str();
    // Checks run in this order: label syntax, own folder, length, temporary folder clash. The
    // first failure shows its box and stops.
    if (!IsValidDiscLabel(label)) return Refuse(texts_.invalidLabelBox);
    if (!disc_folder::LabelNamesOwnFolder(label)) return Refuse(disc_folder::kEmptyLabelText);
    if (!disc_folder::JoinDiscFolder(request_.outputFolder.c_str(), label, MAX_PATH, &discFolder_))
      return Refuse(disc_folder::kTooLongText);
    if (!request_.tempFolder.empty()) {
      // Paths are resolved first, so relative forms and short names of one folder compare as
      // equal.
      std::string clash = disc_folder::TempFolderClash(FullFolder(request_.outputFolder), FullFolder(discFolder_),
                                                       FullFolder(request_.tempFolder));
      if (!clash.empty()) return Refuse(clash.c_str());
    }
    return true;
  }

  bool CheckDrive() override {
    if (request_.driveCount > 0 && request_.driveIndex >= 0) return true;
    // For DVD with noDvdWriterLogged false, only the box is shown and nothing is logged. Otherwise
    // the box is followed by two log lines.
    if (request_.dvd && !texts_.noDvdWriterLogged) return Refuse(texts_.noDvdWriterBox);
    Box(request_.dvd ? texts_.noDvdWriterBox : kNoWriterBox);
    log_("Failed to find writer with burning capabilities.");
    log_("Failed!");
    return false;
  }

  JobDiscVerdict CheckDisc() override { return request_.dvd ? CheckDvd() : CheckCd(); }

  bool ConfirmErase() override {
    if (Box(kEraseQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES) return true;
    log_("Aborted by user.");
    // Eject happens only for a CD job whose texts ask for it.
    if (!request_.dvd && texts_.ejectWhenEraseRefused) CdScribe().EjectDevice();
    log_(texts_.eraseRefusedEnd);
    return false;
  }

  // discFolder_ is empty unless CheckLabel got as far as joining it.
  bool PrepareFolders() override { return prepareFolders_(discFolder_); }

  const std::string& DiscFolder() const { return discFolder_; }

private:
  int Box(const char* text, UINT type = MB_OK) {
    return AfxShowMessageBox(request_.owner, text, AfxGetAppName(), type);
  }
  bool Refuse(const char* box) {
    Box(box);
    return false;
  }

  JobDiscVerdict CheckDvd() {
    switch (DvdStartActionFor(GetInsertedDiscInfo(request_.driveIndex))) {
      case kDvdStartGo: return kJobDiscReady;
      case kDvdStartAskErase: return kJobDiscNeedsErase;
      case kDvdStartRefused: break;
    }
    log_(texts_.noDvdDiscLog);
    log_(texts_.noDvdDiscEnd);
    return kJobDiscRefused;
  }

  JobDiscVerdict CheckCd() {
    // A failed writer selection refuses here with no box or log line.
    if (!SelectCdWriter(request_.driveText.c_str())) return kJobDiscRefused;
    CdScribeCalls& cd = CdScribe();
    CdScribeMedium medium;
    // The medium is zeroed and its type forced to end in a zero, so a reply that fills the array
    // still reads as a string.
    memset(&medium, 0, sizeof medium);
    int32_t code = cd.GetMediumInformation(&medium);
    medium.type[sizeof medium.type - 1] = 0;
    const char* refusal = NULL;
    if (code == kCdNoMedium) {
      refusal = "No disc in the writer.\nPlease insert a blank disc into the writer.";
    } else if (code != kCdOk) {
      // Any code other than kCdOk or kCdNoMedium goes to ShowBurnEngineError and returns without
      // ejecting or logging.
      ShowBurnEngineError(code);
      return kJobDiscRefused;
    } else {
      CdMediumVerdict verdict = JudgeCdMedium(medium.type, medium.usedSectors);
      if (verdict.action == kCdStartGo) return kJobDiscReady;
      if (verdict.action == kCdStartAskErase) return kJobDiscNeedsErase;
      refusal = verdict.refusalText;
    }
    // Both the no-disc case and a judged refusal end here: box, log line, eject, then "Failed!".
    Box(refusal);
    log_(texts_.noCdDiscLog);
    cd.EjectDevice();
    log_("Failed!");
    return kJobDiscRefused;
  }

  const JobStartRequest& request_;
  const JobStartTexts& texts_;
  const std::function<void(const char*)>& log_;
  const std::function<bool(const std::string&)>& prepareFolders_;
  std::string discFolder_;
};

}  // namespace

JobStart StartDiscJob(const JobStartRequest& request, const JobStartTexts& texts,
                      const std::function<void(const char*)>& log,
                      const std::function<bool(const std::string& discFolder)>& prepareFolders) {
  DiscJobStartSteps steps(request, texts, log, prepareFolders);
  JobStart start;
  start.outcome = RunJobStart(steps);
  // A copy burn, or a start that stopped, leaves the folder and label empty in the result.
  if (start.outcome != kJobStartStopped && !request.copy) {
    start.discFolder = steps.DiscFolder();
    start.label = request.label;
  }
  return start;
}

void TakeDriveList(HWND driveList, JobStartRequest* request) {
  request->driveCount = static_cast<int>(::SendMessageA(driveList, CB_GETCOUNT, 0, 0));
  request->driveIndex = static_cast<int>(::SendMessageA(driveList, CB_GETCURSEL, 0, 0));
  request->driveText.clear();
  // With no selection, CB_GETCURSEL gives a negative index and the text stays empty.
  if (request->driveIndex < 0) return;
  LRESULT length = ::SendMessageA(driveList, CB_GETLBTEXTLEN, request->driveIndex, 0);
  if (length <= 0) return;
  // The extra character holds the terminator, and c_str() stops the string at the first zero.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  ::SendMessageA(driveList, CB_GETLBTEXT, request->driveIndex, reinterpret_cast<LPARAM>(&text[0]));
  request->driveText = text.c_str();
}

bool MakeOutputFolder(const std::string& folder, HWND owner, const char* failText) {
  // An existing folder succeeds without creation. The box is shown only when creation fails too.
  if (FolderExists(folder.c_str()) || CreateFolderPath(folder.c_str())) return true;
  AfxShowMessageBox(owner, failText, AfxGetAppName(), MB_OK);
  return false;
}

bool StartCdEraseOrSay(const std::function<void(const char*)>& log) {
  // A nonzero result from StartCdErase counts as failure, which logs, ejects and logs "Failed!".
  if (StartCdErase() == 0) return true;
  log("Failed to erase the disc.");
  CdScribe().EjectDevice();
  log("Failed!");
  return false;
}
