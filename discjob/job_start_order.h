// The order of a disc job's start, the same in the creator and the burner.
// What can be checked without touching anything comes first (the label,
// the writer, the disc in it), then the erase question, and only when the
// burn will go ahead are the folders made ready: a start that stops on
// the way leaves every file as it was.
#pragma once

// What the disc in the writer allows.
enum JobDiscVerdict {
  kJobDiscRefused,     // no usable disc; the check has said why
  kJobDiscReady,       // blank, or write-once and empty: no erase
  kJobDiscNeedsErase,  // rewritable with data on it: erased first if the user agrees
};

// The steps of a start as a program carries them out. Each step that
// stops the start has said why (box, log lines) before it returns.
class JobStartSteps {
public:
  virtual ~JobStartSteps() = default;
  // True when the job's image exists and Start burns another copy of it:
  // the label and folder steps are left out.
  virtual bool BurnsCopy() = 0;
  // The label and the folders it names, without touching any of them.
  virtual bool CheckLabel() = 0;
  // A writer is there to burn with.
  virtual bool CheckDrive() = 0;
  virtual JobDiscVerdict CheckDisc() = 0;
  // The user agrees to erase the disc in the writer.
  virtual bool ConfirmErase() = 0;
  // The temporary, output and disc folders made ready, and the room checked.
  virtual bool PrepareFolders() = 0;
};

enum JobStartOutcome {
  kJobStartStopped,     // a step refused; nothing was started
  kJobStartGo,          // convert (or build, author) or burn the copy now
  kJobStartEraseFirst,  // erase the disc, then go on
};

JobStartOutcome RunJobStart(JobStartSteps& steps);
