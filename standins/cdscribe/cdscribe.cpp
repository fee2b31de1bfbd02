// CdScribe.dll: the CD-writing library as a stand-in. Its drives are the
// virtual drives of the settings file (standins/common/virtual_drives.h); a
// burn writes each cue sheet's image, track by track, and the sheet itself
// into the folder that stands for the disc; an erase empties it. Burns,
// erases and video scans run on a thread of their own and report through the
// callbacks, in the order a real drive would: process events, then finalize
// and burn done (or erase done, or scan done).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "discimage/mpeg/mpeg_source.h"
#include "discimage/base/vcd_messages.h"
#include "standins/cdscribe/cue_sheet.h"
#include "standins/cdscribe/video_judge.h"
#include "standins/common/entry_guard.h"
#include "standins/common/folders.h"
#include "standins/common/standin_trace.h"
#include "standins/common/virtual_drives.h"
#include "standins/include/cdscribe.h"

// Exported by name through CdScribe.def.
#define CD_EXPORT extern "C"

namespace {

// Prefix of every trace line and fault report this library writes.
const char kLib[] = "CdScribe";

// Everything the library keeps between calls; guarded by g_lock. The worker
// thread reads its own copy of what it needs.
struct LibraryState {
  // Set by Initialize; most entries refuse to work until it is set.
  bool initialized = false;
  // Only CreateProject sets a type, and only after Initialize has run.
  int project = 0;                      // kCdProject*, 0 none
  char device = 0;                      // selected drive letter
  CdScribeOptions options = {};
  std::vector<CdScribeFile> files;      // the project's files
  // Cleared by CreateProject, DeleteProject, ClearAll and AddFile, so every change to the file
  // list must pass Prepare again before Burn.
  bool prepared = false;                // Prepare passed since the last change
  // Written by PlanBurn during Prepare and checked against the disc capacity both in Prepare and
  // again in Burn.
  int64_t preparedSectors = 0;
  // Each callback is stored with the user pointer it is handed back; Burn, Erase and AddFile copy
  // both into their job, so changing a callback does not affect work that is already running.
  CdFinalizeCallback finalize = nullptr;
  void* finalizeUser = nullptr;
  CdBurnDoneCallback burnDone = nullptr;
  void* burnDoneUser = nullptr;
  CdProcessCallback process = nullptr;
  void* processUser = nullptr;
  CdEraseDoneCallback eraseDone = nullptr;
  void* eraseDoneUser = nullptr;
  CdVideoScannerCallback scanner = nullptr;
  void* scannerUser = nullptr;
  CdVideoScanDoneCallback scanDone = nullptr;
  void* scanDoneUser = nullptr;
};

// Initialized in DllMain on process attach, before any entry can take it.
CRITICAL_SECTION g_lock;
LibraryState g;
// Only StartWorker's compare-exchange sets it to 1, and each worker thread resets it to 0 before
// calling its done callback; the entries read it to refuse new work with kCdBusy.
volatile LONG g_busy = 0;   // a worker runs
// StartWorker clears it, Abort sets it without the lock, and the burn copy and the erase loop poll
// it; the scan does not poll it.
volatile LONG g_abort = 0;  // the running burn or erase is to stop

// Holds g_lock for the scope it lives in, so every return path inside an entry releases the lock.
class Lock {
public:
  Lock() { EnterCriticalSection(&g_lock); }
  ~Lock() { LeaveCriticalSection(&g_lock); }
};

// Gives null for codes it does not know; GetText turns those into "unknown error N".
const char* CodeText(int code) {
  switch (code) {
    case kCdOk: return "no error";
    case kCdNotInitialized: return "the library is not initialized";
    case kCdNoProject: return "no project has been created";
    case kCdBadArgument: return "invalid argument";
    case kCdNoDevice: return "no such writer drive";
    case kCdBusy: return "the writer is busy";
    case kCdCannotRead: return "a file of the project cannot be read";
    case kCdBadImage: return "the disc image (cue sheet) cannot be used";
    case kCdImageTooLarge: return "the project does not fit on the disc";
    case kCdNotPrepared: return "the project has not been prepared";
    case kCdEmptyProject: return "the project is empty";
    case kCdWriteFailed: return "writing the disc failed";
    case kCdNotErasable: return "the disc is not rewritable";
    case kCdDeviceListFull: return "too many drives";
    case kCdSettings: return "the drive settings cannot be read or written";
    case kCdNotWritable: return "the disc in the drive is not writable";
    case kCdNotBlank: return "the disc in the drive is not blank";
    case kCdNoMedium: return "no disc in the drive";
    case kCdInternalError: return "the writing library failed inside itself";
    default: return NULL;
  }
}

// Every entry runs its body here (entry_guard.h): a fault inside is the
// entry's failure, kCdInternalError.
template <typename Body>
int32_t Guarded(const char* call, Body&& body) {
  // A fault inside the body becomes kCdInternalError instead of escaping through the exported
  // call.
  return GuardedEntry(kLib, call, body, [] { return static_cast<int32_t>(kCdInternalError); });
}

// Traces the refusal of an entry and passes the code through, so an early return both logs and
// answers in one expression.
int32_t Result(const char* call, int32_t code) {
  StandinTrace(kLib, "%s -> %d", call, static_cast<int>(code));
  return code;
}

// The selected drive with its current medium.
int32_t SelectedDrive(VirtualDrive* drive) {
  // The initialized check comes before the drive check, and the drive is loaded fresh from the
  // settings on each call, so a changed medium is seen at once.
  if (!g.initialized) return kCdNotInitialized;
  if (g.device == 0 || !LoadVirtualDrive(g.device, drive)) return kCdNoDevice;
  return kCdOk;
}

// A project path: absolute as it stands, else beside the cue sheet.
std::string ResolveBeside(const std::string& sheet, const std::string& name) {
  // A drive colon in the second character, or a leading slash of either kind, marks an absolute
  // path; any other name, including one of a single character, is taken beside the sheet.
  if (name.size() >= 2 && (name[1] == ':' || name[0] == '\\' || name[0] == '/')) return name;
  return FolderOf(sheet) + name;
}

// Leaves ok false for a missing file, a file over 1 << 20 = 1,048,576 bytes, one that cannot be
// opened, or a short read; an empty file gives ok true and empty text without calling fread.
std::string ReadText(const std::string& path, bool* ok) {
  std::string text;
  *ok = false;
  int64_t size = FileSize(path);
  if (size < 0 || size > (1 << 20)) return text;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == NULL) return text;
  text.resize(static_cast<size_t>(size));
  *ok = size == 0 || fread(&text[0], 1, text.size(), f) == text.size();
  fclose(f);
  return text;
}

// One piece of work of a burn: a range of a source file to the end of a
// file on the disc.
struct BurnPiece {
  std::string source;
  std::string target;       // file on the disc, relative to its folder
  int64_t offset;
  int64_t length;
  int64_t sectors;
  int track;                // 0 for plain files
};

// The burn's pieces from the project, in order; the sectors they take.
int32_t PlanBurn(const std::vector<CdScribeFile>& files, std::vector<BurnPiece>* pieces, int64_t* sectors,
                 std::string* why) {
  // Converts the project's files, in order, into pieces. Each cue sheet turns every track of every
  // image file it names into a piece, numbering the tracks across the whole project, and then
  // appends the sheet itself. A data file becomes a single piece. Files of any other kind add
  // nothing. The result is kCdEmptyProject when no piece results.
  pieces->clear();
  *sectors = 0;
  int trackNumber = 0;
  for (const CdScribeFile& file : files) {
    std::string path(file.path, strnlen(file.path, sizeof file.path));
    if (file.kind == kCdFileImage) {
      bool ok = false;
      std::string text = ReadText(path, &ok);
      if (!ok) {
        *why = "cannot read " + path;
        return kCdCannotRead;
      }
      std::vector<CueFile> cue;
      // ParseCueSheet fills why on failure, so the caller's trace says what was wrong with the
      // sheet.
      if (ParseCueSheet(text, &cue, why) != 0) return kCdBadImage;
      for (const CueFile& image : cue) {
        std::string source = ResolveBeside(path, image.name);
        int64_t size = FileSize(source);
        std::vector<TrackRange> ranges;
        if (size < 0) {
          *why = "cannot read " + source;
          return kCdCannotRead;
        }
        if (!TrackRanges(image, size, &ranges)) {
          *why = "the tracks do not fit " + source;
          return kCdBadImage;
        }
        for (const TrackRange& range : ranges) {
          // Every track of one image file gets the same target, BaseName(source), so RunBurn
          // appends those tracks to a single file on the disc.
          pieces->push_back(BurnPiece{source, BaseName(source), range.offset, range.length, range.sectors,
                                      ++trackNumber});
          *sectors += range.sectors;
        }
      }
      int64_t sheetSize = FileSize(path);
      pieces->push_back(BurnPiece{path, BaseName(path), 0, sheetSize, 0, 0});
    } else if (file.kind == kCdFileData) {
      int64_t size = FileSize(path);
      if (size < 0) {
        *why = "cannot read " + path;
        return kCdCannotRead;
      }
      std::string folder(file.destination, strnlen(file.destination, sizeof file.destination));
      while (!folder.empty() && (folder[0] == '\\' || folder[0] == '/')) folder.erase(0, 1);
      std::string target = folder.empty() ? BaseName(path) : WithBackslash(folder) + BaseName(path);
      // Sizes round up to whole 2048-byte sectors: 5000 bytes take (5000 + 2047) / 2048 = 3
      // sectors, and an empty file takes 0.
      pieces->push_back(BurnPiece{path, target, 0, size, (size + 2047) / 2048, 0});
      *sectors += (size + 2047) / 2048;
    }
  }
  if (pieces->empty()) return kCdEmptyProject;
  return kCdOk;
}

// A snapshot of what the burn needs, taken under the lock in Burn, so the worker never touches g.
struct BurnJob {
  char letter;
  CdScribeOptions options;
  std::vector<CdScribeFile> files;
  CdFinalizeCallback finalize;
  void* finalizeUser;
  CdBurnDoneCallback burnDone;
  void* burnDoneUser;
  CdProcessCallback process;
  void* processUser;
};

// The two middle arguments are always 100, and the sector counts are narrowed to int32 for the
// callback.
void ReportProcess(const BurnJob& job, float percent, int track, int tracks, int64_t done, int64_t total) {
  if (job.process != nullptr)
    job.process(percent, track, tracks, 100, 100, static_cast<int32_t>(done), static_cast<int32_t>(total),
                job.processUser);
}

// The burn; what failed, or "" when the disc was written.
std::string RunBurn(const BurnJob* job) {
  std::vector<BurnPiece> pieces;
  int64_t sectors = 0;
  std::string why;
  std::string failure;
  VirtualDrive drive;
  LoadVirtualDrive(job->letter, &drive);
  // writtenSectors counts only pieces copied in full, while reachedSectors also counts the piece
  // that was cut short, for the blank rule below.
  int64_t writtenSectors = 0;  // whole pieces written
  int64_t reachedSectors = 0;  // with the piece being written
  if (PlanBurn(job->files, &pieces, &sectors, &why) != kCdOk) {
    failure = "Writing failed: " + why;
  } else {
    std::string disc = DiscFolder(job->letter);
    EnsureFolder(disc);
    EmptyFolder(disc);
    int64_t totalBytes = 0, doneBytes = 0;
    int tracks = 0;
    for (const BurnPiece& piece : pieces) {
      totalBytes += piece.length;
      // The highest track number is the track count; a project of data files only has 0 tracks.
      if (piece.track > tracks) tracks = piece.track;
    }
    ReportProcess(*job, 0.0f, 1, tracks, 0, sectors);
    for (size_t n = 0; n < pieces.size() && failure.empty(); ++n) {
      const BurnPiece& piece = pieces[n];
      std::string target = disc + piece.target;
      EnsureFolder(FolderOf(target));
      // A piece that follows one with the same target is appended; the first piece of a target
      // creates the file or truncates it.
      bool appending = n > 0 && pieces[n - 1].target == piece.target;
      HANDLE source = CreateFileA(piece.source.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0,
                                  NULL);
      HANDLE out = CreateFileA(target.c_str(), GENERIC_WRITE, 0, NULL, appending ? OPEN_ALWAYS : CREATE_ALWAYS,
                               0, NULL);
      if (source == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) {
        failure = "Writing failed: cannot open " + (source == INVALID_HANDLE_VALUE ? piece.source : target);
      } else {
        // Seeks to the end so that an appended track follows the one before it; for a freshly
        // created file this is offset 0.
        SetFilePointer(out, 0, NULL, FILE_END);
        int64_t before = doneBytes;
        // CopyRange gets the drive's speed, calls back with the bytes of this piece copied so far,
        // and stops when the callback returns false; its results are mapped below as 0 done, 1
        // read failure, 3 aborted, and anything else a write error.
        int copied = CopyRange(source, piece.offset, piece.length, out, drive.speedKBps, [&](int64_t bytes) {
          doneBytes = before + bytes;
          // Sectors grow in proportion to bytes: for a piece of 1000 sectors and 2,048,000 bytes,
          // 512,000 bytes copied gives writtenSectors + 250.
          int64_t doneSectors =
              writtenSectors + (piece.length > 0 ? piece.sectors * bytes / piece.length : 0);
          reachedSectors = doneSectors;
          // The percentage is measured in bytes over all pieces, the cue sheets included; a plan
          // with no bytes at all reports 100.
          float percent = totalBytes > 0 ? static_cast<float>(doneBytes * 100.0 / totalBytes) : 100.0f;
          // Track pieces report their own number, while data files and cue sheets report the last
          // track.
          ReportProcess(*job, percent, piece.track > 0 ? piece.track : tracks, tracks, doneSectors, sectors);
          return g_abort == 0;
        });
        if (copied == 3)
          failure = "Burn aborted by the user.";
        else if (copied != 0)
          failure = copied == 1 ? "Writing failed: cannot read " + piece.source : "Writing failed: disc write error";
        else
          writtenSectors += piece.sectors;
      }
      if (source != INVALID_HANDLE_VALUE) CloseHandle(source);
      if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    }
  }
  if (failure.empty()) {
    StandinTrace(kLib, "burn: finalizing %c:", job->letter);
    // Finalize comes before the medium state is saved and before BurnThread calls burn done, which
    // is the order the callbacks are promised in.
    if (job->finalize != nullptr) job->finalize(job->finalizeUser);
  }
  // A write-once disc that was written to, even in part, is no longer blank.
  if (!failure.empty() && reachedSectors > writtenSectors) writtenSectors = reachedSectors;
  if (LoadVirtualDrive(job->letter, &drive)) {
    // The medium is left as it was when nothing was written and the burn failed, for example when
    // planning failed; a burn that succeeds always marks the disc used, even with 0 sectors.
    if (writtenSectors > 0 || failure.empty()) {
      drive.blank = false;
      drive.used = writtenSectors;
      drive.label.assign(job->options.volumeLabel, strnlen(job->options.volumeLabel, sizeof job->options.volumeLabel));
    }
    SaveMediumState(drive);
    // The disc is ejected only after a successful burn, and only when the job's options ask for
    // it.
    if (failure.empty() && job->options.ejectWhenDone) EjectVirtualDisc(&drive);
  }
  StandinTrace(kLib, "burn done: \"%s\" sectors=%lld", failure.c_str(), static_cast<long long>(writtenSectors));
  return failure;
}

// The library's threads end whatever happens inside (entry_guard.h): the
// drive is free again and the done callback says how it went.
DWORD WINAPI BurnThread(void* parameter) {
  // The thread owns the job; it takes the done callback out of it, frees the job and clears g_busy
  // before calling back, so the callback may start the next burn or erase. A fault inside becomes
  // a failure message naming the internal error.
  std::unique_ptr<BurnJob> job(static_cast<BurnJob*>(parameter));
  std::string failure = GuardedEntry(kLib, "BurnThread", [&] { return RunBurn(job.get()); },
                                     [] { return std::string("Writing failed: ") + CodeText(kCdInternalError); });
  CdBurnDoneCallback done = job->burnDone;
  void* user = job->burnDoneUser;
  job.reset();
  InterlockedExchange(&g_busy, 0);
  if (done != nullptr) done(failure.c_str(), user);
  return 0;
}

struct EraseJob {
  char letter;
  bool ejectWhenDone;
  CdProcessCallback process;
  void* processUser;
  CdEraseDoneCallback eraseDone;
  void* eraseDoneUser;
};

// Reports 11 steps from 0 to 100 percent about 20 ms apart and checks for an abort after each
// report; an abort gives kCdWriteFailed and leaves the folder and the medium state as they were.
// Only after the disc's folder has been emptied is the medium marked blank and saved.
int32_t RunErase(const EraseJob* job) {
  int32_t result = kCdOk;
  for (int step = 0; step <= 10; ++step) {
    if (job->process != nullptr)
      job->process(static_cast<float>(step * 10), 0, 0, 100, 100, step, 10, job->processUser);
    if (g_abort != 0) {
      result = kCdWriteFailed;
      break;
    }
    Sleep(20);
  }
  VirtualDrive drive;
  if (result == kCdOk && !LoadVirtualDrive(job->letter, &drive)) result = kCdSettings;
  // A disc whose files stay is not erased: say so rather than mark it blank.
  if (result == kCdOk && !EmptyFolder(DiscFolder(job->letter))) result = kCdWriteFailed;
  if (result == kCdOk) {
    drive.blank = true;
    drive.used = 0;
    drive.label.clear();
    if (!SaveMediumState(drive)) result = kCdSettings;
    if (job->ejectWhenDone) EjectVirtualDisc(&drive);
  }
  StandinTrace(kLib, "erase done: %d", static_cast<int>(result));
  return result;
}

DWORD WINAPI EraseThread(void* parameter) {
  // Follows the same order as BurnThread: free the job, clear g_busy, then report, so the done
  // callback can start new work.
  std::unique_ptr<EraseJob> job(static_cast<EraseJob*>(parameter));
  int32_t result = GuardedEntry(kLib, "EraseThread", [&] { return RunErase(job.get()); },
                                [] { return static_cast<int32_t>(kCdInternalError); });
  CdEraseDoneCallback done = job->eraseDone;
  void* user = job->eraseDoneUser;
  job.reset();
  InterlockedExchange(&g_busy, 0);
  if (done != nullptr) done(result, user);
  return 0;
}

// The scanner's messages go nowhere; its progress goes to the callback.
class ScanSink : public CVcdMessageSink {
public:
  ScanSink(CdVideoScannerCallback callback, void* user, int fileIndex)
      : m_callback(callback), m_user(user), m_fileIndex(fileIndex) {
    m_null = fopen("NUL", "w");
    SetOutputStreams(m_null, m_null);
    SetLevel(kVcdLevelQuiet);
    SetProgress(1);
  }
  ~ScanSink() override {
    if (m_null != NULL) fclose(m_null);
  }
  // Calls back only when the whole percentage changes: position 512 of 2048 gives 25 and is
  // reported once, and a later 25.9 is not reported again. An empty size, a null state or no
  // callback reports nothing, and the result is always 0.
  int ReportScanProgress(const VcdScanState* state) override {
    if (state == NULL || m_callback == nullptr || state->size <= 0) return 0;
    float percent = static_cast<float>(state->position * 100.0 / state->size);
    if (static_cast<int>(percent) != m_lastPercent) {
      m_lastPercent = static_cast<int>(percent);
      m_callback(percent, m_fileIndex, m_user);
    }
    return 0;
  }

private:
  CdVideoScannerCallback m_callback;
  void* m_user;
  int m_fileIndex;
  // Starts at -1 so that the first report, even at 0 percent, reaches the callback.
  int m_lastPercent = -1;
  FILE* m_null;
};

struct ScanJob {
  std::string path;
  int project;
  int fileIndex;
  CdVideoScannerCallback scanner;
  void* scannerUser;
  CdVideoScanDoneCallback scanDone;
  void* scanDoneUser;
};

// Bytes of the first pack: the distance to the second pack header.
int FirstPackSize(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f == NULL) return 0;
  uint8_t head[8192];
  size_t got = fread(head, 1, sizeof head, f);
  fclose(f);
  if (got < 4 || head[0] != 0 || head[1] != 0 || head[2] != 1 || head[3] != 0xBA) return 0;
  for (size_t i = 4; i + 4 <= got; ++i)
    if (head[i] == 0 && head[i + 1] == 0 && head[i + 2] == 1 && head[i + 3] == 0xBA) return static_cast<int>(i);
  return static_cast<int>(got);
}

// The scan's result; verdict says what the file is.
int32_t RunScan(const ScanJob* job, VideoVerdict* result) {
  int32_t scanResult = kCdOk;
  VideoVerdict& verdict = *result;
  {
    // The sink and the source live in this inner block, so the scanner and the NUL stream are
    // closed before the trace below.
    ScanSink sink(job->scanner, job->scannerUser, job->fileIndex);
    CVcdMpegSource source(&sink, job->path.c_str());
    // Scan is not run on a missing file; only a successful scan hands its stream information to
    // JudgeVideo, and otherwise the verdict keeps its defaults with a reason set.
    int scanned = FileExists(job->path) ? source.Scan(1, 0, job->path.c_str()) : kMpegScanFailed;
    if (!FileExists(job->path)) {
      scanResult = kCdCannotRead;
      verdict.reason = "cannot read the file";
    } else if (scanned != kMpegScanOk) {
      scanResult = kCdBadImage;
      verdict.reason = "not an MPEG program stream";
    } else {
      verdict = JudgeVideo(*source.GetStreamInfo(), job->project, FirstPackSize(job->path));
    }
  }
  StandinTrace(kLib, "scan done: \"%s\" compatible=%d %s", job->path.c_str(), verdict.compatible ? 1 : 0,
               verdict.reason.c_str());
  return scanResult;
}

DWORD WINAPI ScanThread(void* parameter) {
  std::unique_ptr<ScanJob> job(static_cast<ScanJob*>(parameter));
  VideoVerdict verdict;
  int32_t scanResult = GuardedEntry(kLib, "ScanThread", [&] { return RunScan(job.get(), &verdict); },
                                    [] { return static_cast<int32_t>(kCdInternalError); });
  // The callback takes a not-compatible flag, the inverse of the verdict's flag; if RunScan
  // faulted, the verdict is whatever it held at that point.
  int notCompatible = verdict.compatible ? 0 : 1;
  // The copy keeps the path alive for the callback after the job has been freed and g_busy has
  // been cleared.
  ScanJob copy = *job;
  job.reset();
  InterlockedExchange(&g_busy, 0);
  if (copy.scanDone != nullptr)
    copy.scanDone(copy.path.c_str(), scanResult, notCompatible, verdict.mpegVersion, verdict.width,
                  verdict.height, verdict.bitRate, verdict.frameRate, verdict.durationMs, verdict.audioStreams,
                  copy.scanDoneUser);
  return 0;
}

// Starts a worker when none runs.
bool StartWorker(LPTHREAD_START_ROUTINE routine, void* job) {
  // The compare-exchange checks and claims the worker slot in one step, so two entries cannot both
  // start a worker.
  if (InterlockedCompareExchange(&g_busy, 1, 0) != 0) return false;
  // Clears an Abort left over from earlier, so it cannot stop the new work.
  InterlockedExchange(&g_abort, 0);
  HANDLE thread = CreateThread(NULL, 0, routine, job, 0, NULL);
  if (thread == NULL) {
    InterlockedExchange(&g_busy, 0);
    return false;
  }
  // The thread is never joined; it signals its end only through g_busy and its done callback.
  CloseHandle(thread);
  return true;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  // The lock must exist before any export runs, so it is created when the process attaches.
  if (reason == DLL_PROCESS_ATTACH) InitializeCriticalSection(&g_lock);
  return TRUE;
}

// Each call resets the options to an 8 MiB cache (0x800000 bytes) with eject after a burn, and
// zeroes every other field; the project, the files and the callbacks are kept.
CD_EXPORT int32_t OUTSIDE_CALL Initialize(int32_t reserved, const char* owner, int32_t mode) {
  return Guarded("Initialize", [&]() -> int32_t {
    Lock lock;
    g.initialized = true;
    g.options = CdScribeOptions();
    g.options.cacheBytes = 0x800000;
    g.options.ejectWhenDone = 1;
    StandinTrace(kLib, "Initialize(%d, \"%s\", %d)", static_cast<int>(reserved), owner ? owner : "",
                 static_cast<int>(mode));
    return kCdOk;
  });
}

// Accepts only the image, VCD and SVCD types, refuses while a worker runs, and discards any
// earlier file list.
CD_EXPORT int32_t OUTSIDE_CALL CreateProject(int32_t type) {
  return Guarded("CreateProject", [&]() -> int32_t {
    Lock lock;
    if (!g.initialized) return Result("CreateProject", kCdNotInitialized);
    if (type != kCdProjectImage && type != kCdProjectVcd && type != kCdProjectSvcd)
      return Result("CreateProject", kCdBadArgument);
    if (g_busy) return Result("CreateProject", kCdBusy);
    g.project = type;
    g.files.clear();
    g.prepared = false;
    StandinTrace(kLib, "CreateProject(%d)", static_cast<int>(type));
    return kCdOk;
  });
}

CD_EXPORT int32_t OUTSIDE_CALL DeleteProject() {
  return Guarded("DeleteProject", [&]() -> int32_t {
    Lock lock;
    if (g_busy) return Result("DeleteProject", kCdBusy);
    g.project = 0;
    g.files.clear();
    g.prepared = false;
    StandinTrace(kLib, "DeleteProject()");
    return kCdOk;
  });
}

// Defines one export per callback, storing the callback and its field##User pointer under the
// lock; passing null turns the event off, and no Initialize is required.
#define CD_CALLBACK_SETTER(Name, Type, field)                                    \
  CD_EXPORT int32_t OUTSIDE_CALL Name(Type callback, void* user) {              \
    return Guarded(#Name, [&]() -> int32_t {                                     \
      Lock lock;                                                                 \
      g.field = callback;                                                        \
      g.field##User = user;                                                      \
      StandinTrace(kLib, #Name "(%s)", callback != nullptr ? "callback" : "none"); \
      return kCdOk;                                                              \
    });                                                                          \
  }
CD_CALLBACK_SETTER(SetFinalizeEventCallback, CdFinalizeCallback, finalize)
CD_CALLBACK_SETTER(SetBurnDoneEventCallback, CdBurnDoneCallback, burnDone)
CD_CALLBACK_SETTER(SetProcessEventCallback, CdProcessCallback, process)
CD_CALLBACK_SETTER(SetEraseDoneEventCallback, CdEraseDoneCallback, eraseDone)
CD_CALLBACK_SETTER(SetVideoScannerEventCallback, CdVideoScannerCallback, scanner)
CD_CALLBACK_SETTER(SetVideoScanDoneEventCallback, CdVideoScanDoneCallback, scanDone)

CD_EXPORT int32_t OUTSIDE_CALL GetDevices(CdScribeDevice* list, int32_t* count, int32_t flags) {
  // The caller's list must have room for kCdMaxDevices entries; further drives are dropped without
  // an error, and each entry reads as the drive letter, a colon, the vendor and the product. The
  // flags argument is not used.
  return Guarded("GetDevices", [&]() -> int32_t {
    Lock lock;
    if (!g.initialized) return Result("GetDevices", kCdNotInitialized);
    if (list == NULL || count == NULL) return Result("GetDevices", kCdBadArgument);
    std::vector<VirtualDrive> drives;
    LoadVirtualDrives(&drives);
    int n = 0;
    for (const VirtualDrive& drive : drives) {
      if (n >= kCdMaxDevices) break;
      snprintf(list[n].text, sizeof list[n].text, "%c: %s %s", drive.letter, drive.vendor.c_str(),
               drive.product.c_str());
      ++n;
    }
    *count = n;
    StandinTrace(kLib, "GetDevices -> %d drive(s)", n);
    return kCdOk;
  });
}

CD_EXPORT int32_t OUTSIDE_CALL SetDevice(int32_t driveLetter) {
  return Guarded("SetDevice", [&]() -> int32_t {
    Lock lock;
    if (!g.initialized) return Result("SetDevice", kCdNotInitialized);
    VirtualDrive drive;
    if (!LoadVirtualDrive(static_cast<char>(driveLetter), &drive)) return Result("SetDevice", kCdNoDevice);
    // While a worker runs, selecting the drive it already uses is allowed, but switching to
    // another drive is refused.
    if (g_busy && drive.letter != g.device) return Result("SetDevice", kCdBusy);
    g.device = drive.letter;
    StandinTrace(kLib, "SetDevice(%c)", drive.letter);
    return kCdOk;
  });
}

CD_EXPORT int32_t OUTSIDE_CALL GetDeviceCapabilities(uint32_t* flags) {
  return Guarded("GetDeviceCapabilities", [&]() -> int32_t {
    Lock lock;
    VirtualDrive drive;
    int32_t code = SelectedDrive(&drive);
    // A drive always reports reading CDs; writesCd adds CD-R and CD-RW writing, and writesDvd adds
    // DVD reading and writing.
    if (code != kCdOk || flags == NULL) return Result("GetDeviceCapabilities", code != kCdOk ? code : kCdBadArgument);
    *flags = kCdCapReadCd | (drive.writesCd ? kCdCapWriteCdR | kCdCapWriteCdRw : 0) |
             (drive.writesDvd ? kCdCapReadDvd | kCdCapWriteDvd : 0);
    StandinTrace(kLib, "GetDeviceCapabilities(%c) -> 0x%x", drive.letter, static_cast<unsigned>(*flags));
    return kCdOk;
  });
}

CD_EXPORT int32_t OUTSIDE_CALL GetMediumInformation(CdScribeMedium* medium) {
  return Guarded("GetMediumInformation", [&]() -> int32_t {
    Lock lock;
    VirtualDrive drive;
    int32_t code = SelectedDrive(&drive);
    if (code != kCdOk || medium == NULL) return Result("GetMediumInformation", code != kCdOk ? code : kCdBadArgument);
    // The structure is cleared before the no-medium return, so the caller gets zeroes together
    // with kCdNoMedium.
    memset(medium, 0, sizeof *medium);
    if (drive.medium.empty()) return Result("GetMediumInformation", kCdNoMedium);
    snprintf(medium->type, sizeof medium->type, "%s", drive.medium.c_str());
    // A disc that is not blank but records 0 used sectors reports 1, so it never looks empty;
    // sessions likewise count 0 or 1.
    medium->usedSectors = drive.blank ? 0 : static_cast<int32_t>(drive.used > 0 ? drive.used : 1);
    medium->capacitySectors = static_cast<int32_t>(Capacity(drive));
    medium->sessions = drive.blank ? 0 : 1;
    medium->rewritable = IsRewritableMedium(drive.medium) ? 1 : 0;
    snprintf(medium->label, sizeof medium->label, "%s", drive.label.c_str());
    StandinTrace(kLib, "GetMediumInformation(%c) -> %s blank=%d", drive.letter, medium->type, drive.blank ? 1 : 0);
    return kCdOk;
  });
}

CD_EXPORT int32_t OUTSIDE_CALL GetOptions(CdScribeOptions* options) {
  return Guarded("GetOptions", [&]() -> int32_t {
    Lock lock;
    if (!g.initialized) return Result("GetOptions", kCdNotInitialized);
    if (options == NULL) return Result("GetOptions", kCdBadArgument);
    *options = g.options;
    StandinTrace(kLib, "GetOptions()");
    return kCdOk;
  });
}

CD_EXPORT int32_t OUTSIDE_CALL SetOptions(CdScribeOptions options) {
  return Guarded("SetOptions", [&]() -> int32_t {
    Lock lock;
    if (!g.initialized) return Result("SetOptions", kCdNotInitialized);
    // Forces a terminator on the label so later %s and strnlen reads stay inside the array.
    options.volumeLabel[sizeof options.volumeLabel - 1] = '\0';
    g.options = options;
    StandinTrace(kLib, "SetOptions(label \"%s\", cache %u, eject %d)", options.volumeLabel,
                 static_cast<unsigned>(options.cacheBytes), options.ejectWhenDone);
    return kCdOk;
  });
}

CD_EXPORT int32_t OUTSIDE_CALL ClearAll() {
  return Guarded("ClearAll", [&]() -> int32_t {
    Lock lock;
    // Needs a project but not an Initialize check, because only CreateProject, which requires
    // Initialize, sets one.
    if (g.project == 0) return Result("ClearAll", kCdNoProject);
    g.files.clear();
    g.prepared = false;
    StandinTrace(kLib, "ClearAll()");
    return kCdOk;
  });
}

CD_EXPORT int32_t OUTSIDE_CALL AddFile(CdScribeFile file) {
  return Guarded("AddFile", [&]() -> int32_t {
    Lock lock;
    if (!g.initialized) return Result("AddFile", kCdNotInitialized);
    if (g.project == 0) return Result("AddFile", kCdNoProject);
    // Both strings are forced to end inside their arrays before they are used or traced.
    file.path[sizeof file.path - 1] = '\0';
    file.destination[sizeof file.destination - 1] = '\0';
    if (file.path[0] == '\0') return Result("AddFile", kCdBadArgument);
    StandinTrace(kLib, "AddFile(\"%s\", kind %d, scan %d)", file.path, static_cast<int>(file.kind), file.scanVideo);
    bool videoProject = g.project == kCdProjectVcd || g.project == kCdProjectSvcd;
    // A video file to be scanned in a VCD or SVCD project starts the scan and is added at once,
    // before the scan finishes; its index is the position it is about to take. A busy worker
    // refuses it. Any other file must exist when it is added.
    if (videoProject && file.kind == kCdFileVideo && file.scanVideo) {
      ScanJob* job = new ScanJob{file.path, g.project, static_cast<int>(g.files.size()), g.scanner, g.scannerUser,
                                 g.scanDone, g.scanDoneUser};
      if (!StartWorker(ScanThread, job)) {
        delete job;
        return Result("AddFile", kCdBusy);
      }
    } else if (!FileExists(file.path)) {
      return Result("AddFile", kCdCannotRead);
    }
    g.files.push_back(file);
    g.prepared = false;
    return kCdOk;
  });
}

// Allowed only for image projects. The capacity is checked only when a selected drive holds a
// medium. preparedSectors is written even when planning fails, but prepared stays false then.
CD_EXPORT int32_t OUTSIDE_CALL Prepare() {
  return Guarded("Prepare", [&]() -> int32_t {
    Lock lock;
    if (!g.initialized) return Result("Prepare", kCdNotInitialized);
    if (g.project == 0) return Result("Prepare", kCdNoProject);
    if (g.project != kCdProjectImage) return Result("Prepare", kCdBadArgument);
    std::vector<BurnPiece> pieces;
    std::string why;
    int32_t code = PlanBurn(g.files, &pieces, &g.preparedSectors, &why);
    if (code != kCdOk) {
      StandinTrace(kLib, "Prepare: %s", why.c_str());
      return Result("Prepare", code);
    }
    VirtualDrive drive;
    if (SelectedDrive(&drive) == kCdOk && !drive.medium.empty() && g.preparedSectors > Capacity(drive))
      return Result("Prepare", kCdImageTooLarge);
    g.prepared = true;
    StandinTrace(kLib, "Prepare() -> %lld sectors", static_cast<long long>(g.preparedSectors));
    return kCdOk;
  });
}

CD_EXPORT int32_t OUTSIDE_CALL Burn() {
  return Guarded("Burn", [&]() -> int32_t {
    Lock lock;
    VirtualDrive drive;
    // The order of the checks decides which code the caller gets: drive, project, busy, medium, a
    // writable CD in a drive that writes CDs, blank, prepared, then capacity.
    int32_t code = SelectedDrive(&drive);
    if (code != kCdOk) return Result("Burn", code);
    if (g.project == 0) return Result("Burn", kCdNoProject);
    if (g_busy) return Result("Burn", kCdBusy);
    if (drive.medium.empty()) return Result("Burn", kCdNoMedium);
    if (!IsCdMedium(drive.medium) || !IsWritableMedium(drive.medium) || !drive.writesCd)
      return Result("Burn", kCdNotWritable);
    if (!drive.blank) return Result("Burn", kCdNotBlank);
    if (!g.prepared) return Result("Burn", kCdNotPrepared);
    StandinTrace(kLib, "Burn(%c:)", drive.letter);
    // The capacity is checked again because the medium may have changed since Prepare.
    if (g.preparedSectors > Capacity(drive)) return Result("Burn", kCdImageTooLarge);
    BurnJob* job = new BurnJob{drive.letter, g.options, g.files, g.finalize, g.finalizeUser,
                               g.burnDone, g.burnDoneUser, g.process, g.processUser};
    if (!StartWorker(BurnThread, job)) {
      delete job;
      return Result("Burn", kCdBusy);
    }
    StandinTrace(kLib, "Burn() started on %c:", drive.letter);
    return kCdOk;
  });
}

CD_EXPORT int32_t OUTSIDE_CALL Erase(int32_t mode) {
  return Guarded("Erase", [&]() -> int32_t {
    Lock lock;
    VirtualDrive drive;
    int32_t code = SelectedDrive(&drive);
    if (code != kCdOk) return Result("Erase", code);
    if (g_busy) return Result("Erase", kCdBusy);
    if (drive.medium.empty()) return Result("Erase", kCdNoMedium);
    if (!IsRewritableMedium(drive.medium)) return Result("Erase", kCdNotErasable);
    // The mode is only traced; every erase empties the whole disc folder.
    EraseJob* job = new EraseJob{drive.letter, g.options.ejectWhenDone != 0, g.process, g.processUser,
                                 g.eraseDone, g.eraseDoneUser};
    if (!StartWorker(EraseThread, job)) {
      delete job;
      return Result("Erase", kCdBusy);
    }
    StandinTrace(kLib, "Erase(%d) started on %c:", static_cast<int>(mode), drive.letter);
    return kCdOk;
  });
}

CD_EXPORT int32_t OUTSIDE_CALL Abort() {
  return Guarded("Abort", [&]() -> int32_t {
    // Takes no lock and needs no Initialize; with nothing running, the flag stays set until
    // StartWorker clears it for the next job.
    InterlockedExchange(&g_abort, 1);
    StandinTrace(kLib, "Abort() %s", g_busy ? "stops the running work" : "with nothing running");
    return kCdOk;
  });
}

CD_EXPORT int32_t OUTSIDE_CALL EjectDevice() {
  return Guarded("EjectDevice", [&]() -> int32_t {
    Lock lock;
    VirtualDrive drive;
    int32_t code = SelectedDrive(&drive);
    if (code != kCdOk) return Result("EjectDevice", code);
    if (g_busy) return Result("EjectDevice", kCdBusy);
    // Ejecting is refused while a worker runs; a failure to update the drive's settings is
    // reported as kCdSettings.
    if (!EjectVirtualDisc(&drive)) return Result("EjectDevice", kCdSettings);
    StandinTrace(kLib, "EjectDevice(%c) ejects=%d", drive.letter, drive.ejects);
    return kCdOk;
  });
}

CD_EXPORT int32_t OUTSIDE_CALL GetText(int32_t code, char* buffer, int32_t* size) {
  return Guarded("GetText", [&]() -> int32_t {
    // *size is the buffer's capacity on entry and the length written on return; a longer text is
    // cut to fit, and the shorter length is returned. No shared state is read, so no lock or
    // Initialize is needed.
    if (buffer == NULL || size == NULL || *size <= 0) return kCdBadArgument;
    const char* text = CodeText(code);
    char unknown[64];
    if (text == NULL) {
      snprintf(unknown, sizeof unknown, "unknown error %d", static_cast<int>(code));
      text = unknown;
    }
    snprintf(buffer, static_cast<size_t>(*size), "%s", text);
    *size = static_cast<int32_t>(strlen(buffer));
    StandinTrace(kLib, "GetText(%d) -> \"%s\"", static_cast<int>(code), buffer);
    return kCdOk;
  });
}

// The exports keep the interface's types.
static_assert(std::is_same<decltype(&Initialize), CdInitializeFn>::value, "Initialize");
static_assert(std::is_same<decltype(&GetDevices), CdGetDevicesFn>::value, "GetDevices");
static_assert(std::is_same<decltype(&SetOptions), CdSetOptionsFn>::value, "SetOptions");
static_assert(std::is_same<decltype(&AddFile), CdAddFileFn>::value, "AddFile");
static_assert(std::is_same<decltype(&SetProcessEventCallback), CdSetProcessEventCallbackFn>::value, "callbacks");
static_assert(std::is_same<decltype(&SetVideoScanDoneEventCallback), CdSetVideoScanDoneEventCallbackFn>::value,
              "scanner");
static_assert(std::is_same<decltype(&GetText), CdGetTextFn>::value, "GetText");
