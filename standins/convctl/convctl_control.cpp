// The conversion control: a hand-written dispinterface with the programs'
// dispatch ids, the outgoing event interface through one connection point,
// and just enough of the OLE control interfaces to be hosted in a dialog
// as an invisible window.
//
// A conversion runs on a worker thread: an MPEG program stream that already
// fits the profile is cut without re-encoding (CutClip of ps_demux.h), any
// other file is converted through FFmpeg (ConvertClip of media_convert.h).
// The worker
// posts what it has to say to the control's window; the window procedure
// fires the events, so they arrive on the thread that owns the control.
// Every Start begins a new run number; Stop ends the worker, and posts of
// an earlier run are dropped, so a stopped run never reports back.
//
// Texts and paths are UTF-8 inside (what FFmpeg takes), wide at the
// dispatch: a name passes whole, whatever code page the caller has.
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <olectl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "standins/common/entry_guard.h"
#include "standins/common/path_text.h"
#include "standins/common/standin_trace.h"
#include "standins/common/utf8_files.h"
#include "standins/convctl/convctl_control.h"
#include "standins/convctl/media_convert.h"
#include "standins/convctl/ps_demux.h"
#include "standins/include/convctl.h"

namespace convctl {

namespace {

const char kWindowClass[] = "QuorbelConversionControl";
// A private message in the WM_APP range that carries one worker or control event. Whoever receives
// lParam owns the PostedEvent and must delete it, whether or not the event is fired.
const UINT kMsgEvent = WM_APP + 0x51;  // wParam run, lParam PostedEvent*

// An event the worker asks the window to fire.
struct PostedEvent {
  // Which event to fire: finished, error, started or status.
  DISPID id;
  // Error's number: 1 for a refusal, 2 when no thread starts, 99 for a fault in the worker, and
  // 100 plus the clip result otherwise. It reaches sinks only for status and error events.
  long code;
  std::string text;
  // When this is set, OnPosted joins the worker and frees the job before it fires the event.
  bool ends;  // the run is over (finished or failed)
};

// Gives the UTF-8 form of a caller's text; Utf8FromWide does the conversion itself.
std::string ToUtf8(BSTR text) { return Utf8FromWide(text); }

// A text of ours (UTF-8) for the caller; a byte that is not UTF-8 becomes
// U+FFFD rather than losing the text.
BSTR ToBstr(const std::string& text) {
  // With a length of -1 the count includes the terminating zero, so "abc" gives 4 and an empty
  // text gives 1.
  int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, NULL, 0);
  // A failed count (0) still leaves room for one zero, so the result is an empty string rather
  // than none.
  std::wstring w(static_cast<size_t>(n > 0 ? n : 1), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &w[0], n);
  // The returned BSTR belongs to whoever receives it: a result VARIANT, a by-reference argument or
  // Fire's arguments, and each of these frees it.
  return SysAllocString(w.c_str());
}

// Reads a milliseconds switch of the environment (0 when unset).
DWORD PaceFromEnvironment() {
  char value[32] = "";
  // GetEnvironmentVariableA returns the length without the zero, or the size it needs when the
  // buffer is too small. So n of 32 or more means a value too long to read as a number here.
  DWORD n = GetEnvironmentVariableA("QUORBEL_CONVCTL_PACE_MS", value, sizeof value);
  if (n == 0 || n >= sizeof value) return 0;
  long ms = strtol(value, NULL, 10);
  // Only 1 to 9999 ms count. "250" pauses each check for a quarter second, while "0", "-5", "abc"
  // or "20000" turn pacing off.
  return ms > 0 && ms < 10000 ? static_cast<DWORD>(ms) : 0;
}

// One conversion profile: the number set through the Profile property, the name shown in the
// status text and the trace, and its disc kind and TV standard.
struct ProfileInfo {
  int number;
  const char* name;
  int discType;   // 0 VCD, 1 SVCD, 2 DVD
  bool pal;
};
const ProfileInfo kProfiles[] = {
    {kConvProfileVcdNtsc, "VCD NTSC", 0, false},   {kConvProfileVcdPal, "VCD PAL", 0, true},
    {kConvProfileSvcdNtsc, "SVCD NTSC", 1, false}, {kConvProfileSvcdPal, "SVCD PAL", 1, true},
    {kConvProfileDvdNtsc, "DVD NTSC", 2, false},   {kConvProfileDvdPal, "DVD PAL", 2, true},
};

// A linear search over the six entries. It returns NULL for any number not among them, and Start
// turns that into an "Unknown profile" refusal.
const ProfileInfo* FindProfile(long number) {
  for (const ProfileInfo& p : kProfiles)
    if (p.number == number) return &p;
  return NULL;
}

// One run of the worker: its inputs, written before the thread starts, and
// what the two threads share (the cancel flag and the position).
struct Job {
  // These are owned copies, so the worker's request can point into them while the control's own
  // properties change.
  std::string input, videoOutput, audioOutput;
  double start = 0, stop = 0;
  SourceInfo source;
  bool transcode = false;  // through FFmpeg, to target
  TargetFormat target;
  HWND window = NULL;
  // The run number the job was created under. Every Post carries it, and OnPosted drops posts
  // whose number no longer matches run_.
  LONG run = 0;
  // A pause before each Continue answer, taken from PaceFromEnvironment; 0 means no pause.
  DWORD paceMs = 0;
  // StopRun sets this on the control's thread, and the observer reads it on the worker thread.
  std::atomic<bool> cancel{false};
  // The observer writes it; the Position property reads it while a run converts, and StopRun and
  // OnPosted read it when the run ends.
  std::atomic<double> position{0};  // seconds from the clip's start
};

// Connects the cutter or converter to the job: they ask it whether to go on and tell it how far
// they got.
class JobObserver : public ClipObserver {
public:
  explicit JobObserver(Job* job) : job_(job) {}
  // The sleep is skipped once a cancel is seen, and cancel is read again after the sleep. So a
  // Stop during a pause ends the run at this same check.
  bool Continue() override {
    if (job_->paceMs > 0 && !job_->cancel.load()) Sleep(job_->paceMs);
    return !job_->cancel.load();
  }
  // Times are seconds from the clip's start. After 12.5, a later 12.0 is ignored.
  void Progress(double seconds) override {
    // Never backwards.
    if (seconds > job_->position.load()) job_->position.store(seconds);
  }

private:
  Job* job_;
};

// Runs on the worker thread. Ownership of the heap event passes to the message queue; if the post
// fails, for example because the window is gone, the event is freed here and simply lost.
void Post(Job* job, DISPID id, long code, const std::string& text, bool ends) {
  PostedEvent* e = new PostedEvent{id, code, text, ends};
  if (!PostMessageA(job->window, kMsgEvent, static_cast<WPARAM>(job->run), reinterpret_cast<LPARAM>(e)))
    delete e;
}

// Runs on the worker thread. Everything it reads from the control lives in the job, which Start
// copied.
DWORD RunJob(Job* job) {
  // The request points into the job's strings. They outlive this call, because the job is freed
  // only after the thread has been joined.
  ClipRequest request;
  request.input = job->input.c_str();
  request.videoOutput = job->videoOutput.c_str();
  request.audioOutput = job->audioOutput.c_str();
  request.start = job->start;
  request.stop = job->stop;
  JobObserver observer(job);
  int result;
  std::string reason;
  // Start decides this: it is false when the source fits the profile and can be cut as it is.
  if (job->transcode) {
    ConvertRequest convert;
    convert.input = request.input;
    convert.videoOutput = request.videoOutput;
    convert.audioOutput = request.audioOutput;
    convert.start = request.start;
    convert.stop = request.stop;
    convert.target = job->target;
    ConvertReport report;
    result = ConvertClip(convert, &observer, &report, &reason);
    // For a conversion, the trace prefers the converter's own reason, when it gives one, over the
    // generic result text.
    StandinTrace(kTraceName, "worker run %ld: %s (%d pictures, %d audio frames, %.3f s)", static_cast<long>(job->run),
                 reason.empty() ? ClipResultText(result) : reason.c_str(), report.videoFrames, report.audioFrames,
                 report.seconds);
  } else {
    ClipReport report;
    result = CutClip(request, job->source, &observer, &report);
    // The cutter gives no reason of its own, so the result's text becomes the error text.
    reason = ClipResultText(result);
    StandinTrace(kTraceName, "worker run %ld: %s (%d GOPs, %d audio frames, %.3f-%.3f s)", static_cast<long>(job->run),
                 ClipResultText(result), report.gops, report.audioFrames, report.videoStart, report.videoEnd);
  }
  // A cancelled run posts nothing. StopRun cancelled it, has already dropped the run and cleans up
  // after it.
  if (result == kClipOk) {
    Post(job, kConvEventFinished, 0, std::string(), true);
  } else if (result != kClipCancelled) {
    // Clip results are shifted by 100 to keep them apart from the control's own codes: a result of
    // 3 is reported as 103.
    Post(job, kConvEventError, 100 + result, reason, true);
  }
  return 0;
}

// The worker thread: a fault inside ends the run as any failure does.
DWORD WINAPI Worker(LPVOID parameter) {
  // parameter is the Job that Start created. It stays alive until this thread has been joined.
  Job* job = static_cast<Job*>(parameter);
  // GuardedEntry runs the job; should the job fault, it runs the second handler instead.
  return GuardedEntry(kTraceName, "Worker", [&] { return RunJob(job); },
                      [&] {
                        // Ends the run as any failure does: code 99 with ends set, so OnPosted
                        // still joins the thread and frees the job.
                        Post(job, kConvEventError, 99, "The conversion failed inside the control", true);
                        return DWORD{1};
                      });
}

class ConnectionPoint;

// ---- The control ---------------------------------------------------------------

class Control : public IDispatch,
                public IOleObject,
                public IOleInPlaceObject,
                public IViewObject,
                public IConnectionPointContainer,
                public IProvideClassInfo2,
                public IPersistStreamInit {
public:
  Control();
  virtual ~Control();

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    LONG n = InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }

  // IDispatch
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    // Reports zero type infos, so callers must use GetIDsOfNames and the dispatch ids.
    if (count == NULL) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != NULL) *info = NULL;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  // The locale and exception info are ignored. A fault inside becomes E_UNEXPECTED instead of
  // leaving the call.
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argError) override {
    return GuardedEntry(kTraceName, "Invoke", [&] { return InvokeMember(id, flags, params, result, argError); },
                        [] { return E_UNEXPECTED; });
  }

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override;
  STDMETHODIMP GetClientSite(IOleClientSite** site) override;
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP Close(DWORD) override;
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** m) override {
    if (m != NULL) *m = NULL;
    return E_NOTIMPL;
  }
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject** d) override {
    if (d != NULL) *d = NULL;
    return E_NOTIMPL;
  }
  STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT rect) override;
  STDMETHODIMP EnumVerbs(IEnumOLEVERB** e) override {
    if (e != NULL) *e = NULL;
    return E_NOTIMPL;
  }
  STDMETHODIMP Update() override { return S_OK; }
  STDMETHODIMP IsUpToDate() override { return S_OK; }
  STDMETHODIMP GetUserClassID(CLSID* clsid) override {
    if (clsid == NULL) return E_POINTER;
    *clsid = CLSID_ConversionControl;
    return S_OK;
  }
  STDMETHODIMP GetUserType(DWORD, LPOLESTR* type) override {
    if (type != NULL) *type = NULL;
    return E_NOTIMPL;
  }
  // The extent is only stored and reported back. It never resizes the window; SetObjectRects and
  // DoVerb place that.
  STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override {
    if (size == NULL) return E_POINTER;
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    extent_ = *size;
    return S_OK;
  }
  STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override {
    if (size == NULL) return E_POINTER;
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    *size = extent_;
    return S_OK;
  }
  STDMETHODIMP Advise(IAdviseSink*, DWORD* cookie) override {
    if (cookie != NULL) *cookie = 0;
    return OLE_E_ADVISENOTSUPPORTED;
  }
  STDMETHODIMP Unadvise(DWORD) override { return OLE_E_NOCONNECTION; }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA** e) override {
    if (e != NULL) *e = NULL;
    return OLE_E_ADVISENOTSUPPORTED;
  }
  // These bits tell the container that the control is invisible at run time, wants its client site
  // first and is activated inside-out. Any other aspect gets no bits.
  STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override {
    if (status == NULL) return E_POINTER;
    *status = aspect == DVASPECT_CONTENT
                  ? OLEMISC_INVISIBLEATRUNTIME | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST |
                        OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE
                  : 0;
    return S_OK;
  }
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleWindow / IOleInPlaceObject
  STDMETHODIMP GetWindow(HWND* window) override {
    // *window is written even when there is no window, so the caller sees NULL along with E_FAIL.
    if (window == NULL) return E_POINTER;
    *window = window_;
    return window_ != NULL ? S_OK : E_FAIL;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP InPlaceDeactivate() override;
  STDMETHODIMP UIDeactivate() override { return S_OK; }
  STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT) override {
    if (position == NULL) return E_POINTER;
    // Before the first DoVerb there is no window, so the rectangle is dropped; DoVerb places the
    // window itself later.
    if (window_ != NULL)
      MoveWindow(window_, position->left, position->top, position->right - position->left,
                 position->bottom - position->top, TRUE);
    return S_OK;
  }
  STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

  // IViewObject: an invisible control draws a plain frame where it sits.
  STDMETHODIMP Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC hdc, LPCRECTL bounds, LPCRECTL,
                    BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override {
    // Only the content aspect is drawn: a gray one-pixel frame that shows where the control sits.
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (hdc == NULL || bounds == NULL) return E_INVALIDARG;
    RECT r = {bounds->left, bounds->top, bounds->right, bounds->bottom};
    FrameRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    return S_OK;
  }
  STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** set) override {
    if (set != NULL) *set = NULL;
    // S_FALSE with a NULL set says the control uses no particular palette.
    return S_FALSE;
  }
  STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP SetAdvise(DWORD, DWORD, IAdviseSink*) override { return S_OK; }
  STDMETHODIMP GetAdvise(DWORD*, DWORD*, IAdviseSink** sink) override {
    if (sink != NULL) *sink = NULL;
    return S_OK;
  }

  // IConnectionPointContainer
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** e) override {
    if (e != NULL) *e = NULL;
    return E_NOTIMPL;
  }
  STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

  // IProvideClassInfo2
  STDMETHODIMP GetClassInfo(ITypeInfo** info) override {
    if (info != NULL) *info = NULL;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override {
    if (guid == NULL) return E_POINTER;
    // The only GUID given is the outgoing event dispinterface, which a host uses to learn which
    // events it can hook.
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    *guid = DIID_ConversionControlEvents;
    return S_OK;
  }

  // IPersistStreamInit: no state to keep.
  STDMETHODIMP GetClassID(CLSID* clsid) override { return GetUserClassID(clsid); }
  // Nothing is ever dirty, and Load and Save touch no stream. So properties set in a form are not
  // kept, and the host must set them on each use.
  STDMETHODIMP IsDirty() override { return S_FALSE; }
  STDMETHODIMP Load(LPSTREAM) override { return S_OK; }
  STDMETHODIMP Save(LPSTREAM, BOOL) override { return S_OK; }
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override {
    if (size == NULL) return E_POINTER;
    size->QuadPart = 0;
    return S_OK;
  }
  STDMETHODIMP InitNew() override { return S_OK; }

  // Sinks of the event interface (kept by the connection point).
  std::vector<std::pair<DWORD, IDispatch*>> sinks_;
  // Cookies start at 1 and only grow. So 0, which AddSink writes on failure, never names a sink,
  // and no cookie is reused after Unadvise.
  DWORD nextCookie_ = 1;

  // Static because Windows calls it without an object. It finds the control through the window's
  // GWLP_USERDATA, which EnsureWindow sets.
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
  bool EnsureWindow(HWND parent, const RECT* rect);
  void DestroyOwnWindow();
  void Fire(DISPID id, long code, const std::string& text, bool hasArguments);
  void PostToSelf(DISPID id, long code, const std::string& text, bool ends);
  void OnPosted(WPARAM run, PostedEvent* e);

  HRESULT InvokeMember(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argError);
  HRESULT GetFileInfo(DISPPARAMS* params);
  BOOL Start();
  void StopRun(const char* why);

  // Starts at 1 for the creator, who must Release it (see CreateConversionControl). The connection
  // point's references are counted here too.
  LONG refs_ = 1;
  IOleClientSite* site_ = NULL;   // held
  HWND window_ = NULL;            // the control's window (child, or message-only)
  // HIMETRIC units are hundredths of a millimetre, so the default is a 10 mm square.
  SIZEL extent_ = {1000, 1000};   // HIMETRIC
  // Created in the constructor and deleted in the destructor. Its AddRef and Release count on this
  // control.
  ConnectionPoint* point_;        // the one connection point, owned
  // Properties.
  std::string input_, output_;
  // Looked up in kProfiles at Start. Properties are read only at Start, so changes made during a
  // run affect only the next one.
  long profile_ = 0;
  // Passed to TargetForProfile only when a conversion is needed; a cut leaves them aside.
  long audioBitRate_ = 0, videoBitRate_ = 0;
  // Index 3 (Flag26) asks for a 16:9 picture and index 2 (Flag18) for cropping; both matter only
  // when converting.
  BOOL flags_[4] = {FALSE, FALSE, FALSE, FALSE};  // dispids 2, 16, 18, 26
  // Seconds from the file's start. A stop that is not after the start means "to the end of the
  // file".
  double start_ = 0, stop_ = 0;
  // The current run.
  Job* job_ = NULL;               // the worker's block while a run exists
  HANDLE thread_ = NULL;          // the worker, until it is joined
  LONG run_ = 0;                  // number of the current run
  bool running_ = false;          // a run is converting (until its end event)
  double total_ = 0;              // clip length of the current run, seconds
  double finalPosition_ = 0;      // position of the last ended run
};

// ---- The connection point -----------------------------------------------------------

class ConnectionPoint : public IConnectionPoint {
public:
  explicit ConnectionPoint(Control* owner) : owner_(owner) {}
  virtual ~ConnectionPoint() = default;
  // Answers only for itself. The control's interfaces are reached through
  // GetConnectionPointContainer.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == NULL) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IConnectionPoint)) {
      *ppv = static_cast<IConnectionPoint*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
  }
  // Lives as long as its control: references go to the control.
  STDMETHODIMP_(ULONG) AddRef() override { return owner_->AddRef(); }
  // Release can therefore delete the control, and this point with it.
  STDMETHODIMP_(ULONG) Release() override { return owner_->Release(); }
  STDMETHODIMP GetConnectionInterface(IID* iid) override {
    if (iid == NULL) return E_POINTER;
    *iid = DIID_ConversionControlEvents;
    return S_OK;
  }
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override {
    if (container == NULL) return E_POINTER;
    *container = static_cast<IConnectionPointContainer*>(owner_);
    owner_->AddRef();
    return S_OK;
  }
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
    // A fault inside, such as a failed allocation in push_back, becomes E_OUTOFMEMORY.
    return GuardedEntry(kTraceName, "Advise", [&] { return AddSink(sink, cookie); }, [] { return E_OUTOFMEMORY; });
  }
  HRESULT AddSink(IUnknown* sink, DWORD* cookie) {
    if (sink == NULL || cookie == NULL) return E_POINTER;
    *cookie = 0;
    IDispatch* dispatch = NULL;
    // Asks for the event interface first, then plain IDispatch. Plain IDispatch is enough, because
    // events are fired only through Invoke with dispatch ids.
    if (FAILED(sink->QueryInterface(DIID_ConversionControlEvents, reinterpret_cast<void**>(&dispatch))) &&
        FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
      return CONNECT_E_CANNOTCONNECT;
    *cookie = owner_->nextCookie_++;
    // The reference from QueryInterface is kept as the sink's own, and Unadvise or the destructor
    // releases it.
    owner_->sinks_.push_back({*cookie, dispatch});
    StandinTrace(kTraceName, "Advise -> %lu", static_cast<unsigned long>(*cookie));
    return S_OK;
  }
  STDMETHODIMP Unadvise(DWORD cookie) override {
    // Cookies are unique, so the first match is the only one.
    for (size_t i = 0; i < owner_->sinks_.size(); ++i) {
      if (owner_->sinks_[i].first == cookie) {
        IDispatch* sink = owner_->sinks_[i].second;
        // The entry is removed before Release, so a sink that re-enters the control while it is
        // being released does not find itself still listed.
        owner_->sinks_.erase(owner_->sinks_.begin() + static_cast<long>(i));
        sink->Release();
        StandinTrace(kTraceName, "Unadvise %lu", static_cast<unsigned long>(cookie));
        return S_OK;
      }
    }
    // Returned for an unknown or already removed cookie.
    return CONNECT_E_NOCONNECTION;
  }
  STDMETHODIMP EnumConnections(IEnumConnections** e) override {
    if (e != NULL) *e = NULL;
    return E_NOTIMPL;
  }

private:
  Control* owner_;
};

Control::Control() : point_(new ConnectionPoint(this)) {
  // g_objects counts the module's live controls.
  InterlockedIncrement(&g_objects);
  StandinTrace(kTraceName, "control created");
}

Control::~Control() {
  // The worker is joined first, while the window it posts to still exists. Its outputs are removed
  // if it was still converting.
  StopRun("release");
  // Destroying the window also frees the events still queued for it.
  DestroyOwnWindow();
  for (auto& s : sinks_) s.second->Release();
  sinks_.clear();
  if (site_ != NULL) site_->Release();
  // point_ holds no count of its own: its references were this object's, and that count is now
  // zero.
  delete point_;
  InterlockedDecrement(&g_objects);
  StandinTrace(kTraceName, "control released");
}

STDMETHODIMP Control::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == NULL) return E_POINTER;
  *ppv = NULL;
  // IUnknown and the control's own dispinterface both answer with the IDispatch base, so a caller
  // always sees one identity for IUnknown.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, DIID_ConversionControl))
    *ppv = static_cast<IDispatch*>(this);
  else if (IsEqualIID(riid, IID_IOleObject))
    *ppv = static_cast<IOleObject*>(this);
  else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceObject))
    *ppv = static_cast<IOleInPlaceObject*>(this);
  else if (IsEqualIID(riid, IID_IViewObject))
    *ppv = static_cast<IViewObject*>(this);
  else if (IsEqualIID(riid, IID_IConnectionPointContainer))
    *ppv = static_cast<IConnectionPointContainer*>(this);
  else if (IsEqualIID(riid, IID_IProvideClassInfo) || IsEqualIID(riid, IID_IProvideClassInfo2))
    *ppv = static_cast<IProvideClassInfo2*>(this);
  else if (IsEqualIID(riid, IID_IPersistStreamInit))
    *ppv = static_cast<IPersistStreamInit*>(this);
  // Every success AddRefs the returned pointer, as COM requires.
  if (*ppv == NULL) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP Control::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
  if (point == NULL) return E_POINTER;
  *point = NULL;
  // Only the events dispinterface has a point.
  if (!IsEqualIID(riid, DIID_ConversionControlEvents)) return CONNECT_E_NOCONNECTION;
  *point = point_;
  point_->AddRef();
  return S_OK;
}

// ---- Window ------------------------------------------------------------------------------

bool Control::EnsureWindow(HWND parent, const RECT* rect) {
  // An existing window is reused. It is reparented when DoVerb brings a different container
  // window, and moved when DoVerb brings a rectangle.
  if (window_ != NULL) {
    if (parent != NULL && GetParent(window_) != parent) SetParent(window_, parent);
    if (rect != NULL)
      MoveWindow(window_, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, FALSE);
    return true;
  }
  WNDCLASSA wc;
  // The class is registered once per module; a later control finds it already there.
  if (!::GetClassInfoA(g_module, kWindowClass, &wc)) {
    wc = WNDCLASSA();
    wc.lpfnWndProc = &Control::WindowProc;
    wc.hInstance = g_module;
    wc.hCursor = LoadCursorA(NULL, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // COLOR_BTNFACE + 1 is the Win32 way to name a system-color brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kWindowClass;
    RegisterClassA(&wc);
  }
  // Without a rectangle the window has zero size, as suits a message-only window.
  RECT r = rect != NULL ? *rect : RECT{0, 0, 0, 0};
  // Without a container window the control still needs one for its
  // events: a message-only window.
  DWORD style = parent != NULL ? WS_CHILD | WS_CLIPSIBLINGS : 0;
  window_ = CreateWindowExA(0, kWindowClass, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                            parent != NULL ? parent : HWND_MESSAGE, NULL, g_module, NULL);
  // On failure window_ stays NULL, and PostToSelf and Start then give up.
  if (window_ == NULL) return false;
  // The window finds its control through this pointer, which must be cleared before the window can
  // outlive the control.
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

void Control::DestroyOwnWindow() {
  if (window_ == NULL) return;
  // window_ and the pointer are cleared first. So the WM_NCDESTROY sent by DestroyWindow sees no
  // control and leaves this object alone.
  HWND window = window_;
  window_ = NULL;
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  // Events posted but not delivered go with it.
  MSG msg;
  // Each queued event owns a heap PostedEvent that would be lost with the window, so they are
  // taken out and freed.
  while (PeekMessageA(&msg, window, kMsgEvent, kMsgEvent, PM_REMOVE))
    delete reinterpret_cast<PostedEvent*>(msg.lParam);
  DestroyWindow(window);
}

LRESULT CALLBACK Control::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // NULL once the window is detached; events then arriving are freed but not fired.
  Control* control = reinterpret_cast<Control*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == kMsgEvent) {
    PostedEvent* e = reinterpret_cast<PostedEvent*>(lParam);
    if (control != NULL) {
      control->AddRef();  // a handler may release the control
      // A fault in a handler stops here instead of unwinding through the message loop.
      GuardedEntry(kTraceName, "WindowProc", [&] { control->OnPosted(wParam, e); }, [] {});
      control->Release();
    }
    // The event is freed on every path; OnPosted only reads it.
    delete e;
    return 0;
  }
  // WM_NCDESTROY is the last message a window gets, so the handle and any pending events are
  // dropped here. The next PostToSelf or Start creates a message-only window.
  if (message == WM_NCDESTROY && control != NULL) {
    // The container destroyed the window (its dialog went): forget it.
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    MSG msg;
    while (PeekMessageA(&msg, window, kMsgEvent, kMsgEvent, PM_REMOVE))
      delete reinterpret_cast<PostedEvent*>(msg.lParam);
    control->window_ = NULL;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Runs on the control's thread for each posted event. A Finished of run 4 that arrives after Stop
// moved run_ to 5 is ignored, so a stopped run stays silent.
void Control::OnPosted(WPARAM run, PostedEvent* e) {
  if (static_cast<LONG>(run) != run_) return;  // from a run that was stopped
  if (e->ends) {
    // The worker's end post is its last act, so this wait returns as soon as the thread has
    // returned.
    if (thread_ != NULL) {
      WaitForSingleObject(thread_, INFINITE);
      CloseHandle(thread_);
      thread_ = NULL;
    }
    // Finished reports the full clip; an error reports how far the worker got. With a total of 50
    // s and an error at 31.2 s, the position is 31.2.
    finalPosition_ = e->id == kConvEventFinished ? total_ : (job_ != NULL ? job_->position.load() : 0);
    // Holds the position to the clip length even if the worker reported times past the requested
    // end.
    if (finalPosition_ > total_) finalPosition_ = total_;
    delete job_;
    job_ = NULL;
    running_ = false;
  }
  StandinTrace(kTraceName, "event %ld (%ld, \"%s\")", static_cast<long>(e->id), e->code, e->text.c_str());
  // Only Status and Error carry a code and a text; Started and Finished are fired with no
  // arguments.
  Fire(e->id, e->code, e->text, e->id == kConvEventStatus || e->id == kConvEventError);
}

void Control::Fire(DISPID id, long code, const std::string& text, bool hasArguments) {
  // A handler may unadvise: call a copy of the list.
  std::vector<IDispatch*> sinks;
  for (auto& s : sinks_) {
    s.second->AddRef();
    sinks.push_back(s.second);
  }
  VARIANT args[2];
  DISPPARAMS params = {NULL, NULL, 0, 0};
  if (hasArguments) {
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[1].vt = VT_I4;  // arguments go last to first
    args[1].lVal = code;
    args[0].vt = VT_BSTR;
    // The BSTR built here is freed once all sinks have been called.
    args[0].bstrVal = ToBstr(text);
    params.rgvarg = args;
    params.cArgs = 2;
  }
  for (IDispatch* sink : sinks) {
    // Each sink's result is ignored, so one failing sink does not stop the others.
    sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, NULL, NULL, NULL);
    sink->Release();
  }
  // Only the text needs freeing; the code is a plain VT_I4.
  if (hasArguments) VariantClear(&args[0]);
}

void Control::PostToSelf(DISPID id, long code, const std::string& text, bool ends) {
  // Creates a message-only window if the control has none yet, so events can fire even for a
  // control never activated in place.
  if (!EnsureWindow(NULL, NULL)) return;
  PostedEvent* e = new PostedEvent{id, code, text, ends};
  // Tagged with the current run, so a later StopRun or Start discards it if it has not yet been
  // delivered.
  if (!PostMessageA(window_, kMsgEvent, static_cast<WPARAM>(run_), reinterpret_cast<LPARAM>(e))) delete e;
}

// ---- OLE object ----------------------------------------------------------------------

STDMETHODIMP Control::SetClientSite(IOleClientSite* site) {
  // AddRef comes before Release, which keeps the site alive when the same site is set again.
  if (site != NULL) site->AddRef();
  if (site_ != NULL) site_->Release();
  site_ = site;
  return S_OK;
}

STDMETHODIMP Control::GetClientSite(IOleClientSite** site) {
  if (site == NULL) return E_POINTER;
  *site = site_;
  if (site_ != NULL) site_->AddRef();
  return S_OK;
}

STDMETHODIMP Control::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT rect) {
  // The show and activate verbs all lead to the same in-place setup. HIDE only hides the window,
  // and any other verb is refused.
  switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE:
      break;
    case OLEIVERB_HIDE:
      if (window_ != NULL) ShowWindow(window_, SW_HIDE);
      return S_OK;
    default:
      return OLEOBJ_S_INVALIDVERB;
  }
  // Falls back to the site given to SetClientSite.
  if (site == NULL) site = site_;
  IOleInPlaceSite* inPlace = NULL;
  if (site != NULL) site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace));
  HWND container = parent;
  RECT position = rect != NULL ? *rect : RECT{0, 0, 0, 0};
  if (inPlace != NULL) {
    // The container can refuse activation for now. The verb is then reported as not done now
    // rather than as failed.
    if (inPlace->CanInPlaceActivate() != S_OK) {
      inPlace->Release();
      return OLEOBJ_S_CANNOT_DOVERB_NOW;
    }
    HWND siteWindow = NULL;
    // The site's window, when it gives one, becomes the parent instead of the window passed in.
    if (SUCCEEDED(inPlace->GetWindow(&siteWindow)) && siteWindow != NULL) container = siteWindow;
    IOleInPlaceFrame* frame = NULL;
    IOleInPlaceUIWindow* document = NULL;
    RECT clip;
    OLEINPLACEFRAMEINFO info = {sizeof info, FALSE, NULL, NULL, 0};
    // GetWindowContext fills position with the site's rectangle, replacing the one passed to
    // DoVerb. The frame and document windows are not needed and are released at once.
    if (SUCCEEDED(inPlace->GetWindowContext(&frame, &document, &position, &clip, &info))) {
      if (frame != NULL) frame->Release();
      if (document != NULL) document->Release();
    }
    // The site is told of activation before the window exists, and its answer is not checked.
    inPlace->OnInPlaceActivate();
  }
  // Creates or moves the window; with no container at all, a message-only window results.
  bool ok = EnsureWindow(container, &position);
  if (inPlace != NULL) inPlace->Release();
  StandinTrace(kTraceName, "DoVerb %ld -> %s", static_cast<long>(verb), ok ? "window" : "no window");
  return ok ? S_OK : E_FAIL;
}

STDMETHODIMP Control::InPlaceDeactivate() {
  // The window goes first, taking its queued events with it; then the site is told the control is
  // no longer active.
  DestroyOwnWindow();
  IOleInPlaceSite* inPlace = NULL;
  if (site_ != NULL && SUCCEEDED(site_->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace)))) {
    inPlace->OnInPlaceDeactivate();
    inPlace->Release();
  }
  return S_OK;
}

STDMETHODIMP Control::Close(DWORD) {
  // A running conversion is cancelled and its outputs removed before the window goes.
  StopRun("close");
  if (window_ != NULL) InPlaceDeactivate();
  StandinTrace(kTraceName, "Close");
  return S_OK;
}

// ---- Dispatch --------------------------------------------------------------------------

struct NamedId {
  const wchar_t* name;
  DISPID id;
};
// The names the dispatch answers to, matched without regard to case.
const NamedId kNames[] = {
    {L"AudioBitRate", kConvDispAudioBitRate}, {L"Flag2", kConvDispFlag2},
    {L"TotalTime", kConvDispTotalTime},       {L"GetFileInfo", kConvDispGetFileInfo},
    {L"OutputFile", kConvDispOutputFile},     {L"Profile", kConvDispProfile},
    {L"Flag16", kConvDispFlag16},             {L"Position", kConvDispPosition},
    {L"Flag18", kConvDispFlag18},             {L"InputFile", kConvDispInputFile},
    {L"Start", kConvDispStart},               {L"StartTime", kConvDispStartTime},
    {L"StopTime", kConvDispStopTime},         {L"Stop", kConvDispStop},
    {L"Flag26", kConvDispFlag26},             {L"VideoBitRate", kConvDispVideoBitRate},
};

STDMETHODIMP Control::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (names == NULL || ids == NULL) return E_POINTER;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) {
    // Every slot is filled, so a caller sees DISPID_UNKNOWN for each name that is not found.
    ids[i] = DISPID_UNKNOWN;
    for (const NamedId& n : kNames)
      if (i == 0 && lstrcmpiW(names[i], n.name) == 0) ids[i] = n.id;
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

// Argument index (from the first) in DISPPARAMS, which stores them last to first.
VARIANT* Arg(DISPPARAMS* params, UINT index) { return &params->rgvarg[params->cArgs - 1 - index]; }

// Converts the argument at index, counted from the first, into out; with 9 arguments, index 0
// reads rgvarg[8]. The caller must VariantClear out after asking for VT_BSTR.
HRESULT ArgAs(DISPPARAMS* params, UINT index, VARTYPE type, VARIANT* out) {
  VariantInit(out);
  return VariantChangeType(out, Arg(params, index), 0, type);
}

// Writes a result through a by-reference argument of the expected kind.
HRESULT PutRef(VARIANT* arg, double value) {
  // Writes through a by-reference double or a by-reference VARIANT. Anything else, such as a value
  // passed by value, gives DISP_E_TYPEMISMATCH.
  if (arg->vt == (VT_R8 | VT_BYREF) && arg->pdblVal != NULL) { *arg->pdblVal = value; return S_OK; }
  if (arg->vt == (VT_VARIANT | VT_BYREF) && arg->pvarVal != NULL) {
    // Whatever the VARIANT held before, for example a string the caller left there, is freed
    // before it becomes a double.
    VariantClear(arg->pvarVal);
    arg->pvarVal->vt = VT_R8;
    arg->pvarVal->dblVal = value;
    return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}
// Works like PutRef, storing a Boolean as VARIANT_TRUE or VARIANT_FALSE.
HRESULT PutRefBool(VARIANT* arg, bool value) {
  VARIANT_BOOL b = value ? VARIANT_TRUE : VARIANT_FALSE;
  if (arg->vt == (VT_BOOL | VT_BYREF) && arg->pboolVal != NULL) { *arg->pboolVal = b; return S_OK; }
  if (arg->vt == (VT_VARIANT | VT_BYREF) && arg->pvarVal != NULL) {
    VariantClear(arg->pvarVal);
    arg->pvarVal->vt = VT_BOOL;
    arg->pvarVal->boolVal = b;
    return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}
HRESULT PutRefLong(VARIANT* arg, long value) {
  if (arg->vt == (VT_I4 | VT_BYREF) && arg->plVal != NULL) { *arg->plVal = value; return S_OK; }
  if (arg->vt == (VT_VARIANT | VT_BYREF) && arg->pvarVal != NULL) {
    VariantClear(arg->pvarVal);
    arg->pvarVal->vt = VT_I4;
    arg->pvarVal->lVal = value;
    return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}
// For text: a by-reference BSTR or a by-reference VARIANT that receives a new BSTR.
HRESULT PutRefText(VARIANT* arg, const std::string& value) {
  if (arg->vt == (VT_BSTR | VT_BYREF) && arg->pbstrVal != NULL) {
    SysFreeString(*arg->pbstrVal);  // the caller's string is ours to replace
    *arg->pbstrVal = ToBstr(value);
    return S_OK;
  }
  if (arg->vt == (VT_VARIANT | VT_BYREF) && arg->pvarVal != NULL) {
    VariantClear(arg->pvarVal);
    arg->pvarVal->vt = VT_BSTR;
    arg->pvarVal->bstrVal = ToBstr(value);
    return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}

const char* AudioName(const SourceInfo& s) {
  // Layers 1 and 3 are named; MPEG audio with any other layer value is described as layer II.
  switch (s.audio) {
    case kAudioMpeg: return s.audioLayer == 1 ? "MPEG audio layer I" : s.audioLayer == 3 ? "MPEG audio layer III"
                                                                                       : "MPEG audio layer II";
    case kAudioAc3: return "AC-3 audio";
    // LPCM is recognized, but GetFileInfo does not count it as usable audio.
    case kAudioLpcm: return "LPCM audio (not supported)";
    default: return "no audio";
  }
}

// GetFileInfo(path, frame rate, duration, video usable, audio usable,
// width, height, video bit rate, description).
HRESULT Control::GetFileInfo(DISPPARAMS* params) {
  // The path and eight by-reference results must all be given, nine arguments in all.
  if (params->cArgs != 9) return DISP_E_BADPARAMCOUNT;
  VARIANT path;
  HRESULT hr = ArgAs(params, 0, VT_BSTR, &path);
  if (FAILED(hr)) return hr;
  std::string file = ToUtf8(path.bstrVal);
  // The path's BSTR is freed once it has been copied as UTF-8.
  VariantClear(&path);
  // A program stream the control can cut answers for itself, unless its
  // clock starts again (recordings joined), which only FFmpeg's reading
  // follows; any other file is what FFmpeg makes of it.
  SourceInfo info;
  // The control's own program-stream reader answers first. Video counts only when present, and
  // audio only when it is MPEG or AC-3.
  int probe = ProbeSource(file.c_str(), &info);
  bool video = probe == kProbeOk && info.hasVideo;
  bool audio = probe == kProbeOk && (info.audio == kAudioMpeg || info.audio == kAudioAc3);
  double duration = probe == kProbeOk ? info.duration : 0;
  char text[256];
  if (probe == kProbeOk)
    snprintf(text, sizeof text, "MPEG-%d program stream: %s %dx%d %.2f fps, %s", info.packVersion,
             info.hasVideo ? (info.videoVersion == 2 ? "MPEG-2 video" : "MPEG-1 video") : "no video", info.width,
             info.height, info.frameRate, AudioName(info));
  else
    snprintf(text, sizeof text, "%s", ProbeResultText(probe));
  MediaInfo media;
  const bool readable = ProbeMedia(file.c_str(), &media);
  // FFmpeg's view takes over when the program stream lacks usable video or audio, or when FFmpeg
  // sees the clock start again; both are then reported usable. So a program stream with LPCM audio
  // that FFmpeg can read gets audio usable and FFmpeg's description.
  if (!(video && audio) || (readable && media.clockJumps)) {
    if (readable) {
      video = audio = true;
      duration = media.duration;
      info.frameRate = media.frameRate;
      info.width = media.width;
      info.height = media.height;
      info.videoBitRate = media.videoBitRate;
      snprintf(text, sizeof text, "%s", media.description.c_str());
    } else if (probe != kProbeOk) {
      snprintf(text, sizeof text, "%s", media.reason.c_str());
    }
  }
  StandinTrace(kTraceName, "GetFileInfo \"%s\" -> %.3f s, video %d, audio %d: %s", file.c_str(), duration, video,
               audio, text);
  // All eight outputs are written before any result is checked, so one type mismatch does not keep
  // the others from being filled. The first failure is returned.
  HRESULT results[8] = {
      PutRef(Arg(params, 1), info.frameRate), PutRef(Arg(params, 2), duration),
      PutRefBool(Arg(params, 3), video),      PutRefBool(Arg(params, 4), audio),
      PutRefLong(Arg(params, 5), info.width), PutRefLong(Arg(params, 6), info.height),
      PutRefLong(Arg(params, 7), info.videoBitRate), PutRefText(Arg(params, 8), text)};
  for (HRESULT r : results)
    if (FAILED(r)) return r;
  return S_OK;
}

HRESULT Control::InvokeMember(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argError) {
  // A call with no DISPPARAMS is treated as a call with no arguments.
  static DISPPARAMS none = {NULL, NULL, 0, 0};
  if (params == NULL) params = &none;
  if (argError != NULL) *argError = 0;
  // A put wins when a caller sets both kinds of flag. DISPATCH_METHOD counts as a get, so a
  // property can also be read with a method call.
  bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  bool get = (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) != 0 && !put;
  // Every property put takes exactly one value.
  if (put && params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
  VARIANT value;
  VariantInit(&value);
  // Converts the value to the property's type, so the string "192" given for a bit rate becomes
  // 192.
  auto putAs = [&](VARTYPE type) -> HRESULT { return ArgAs(params, 0, type, &value); };
  // Builds the return VARIANT from one number, or from text for VT_BSTR. A caller that wants no
  // result passes NULL.
  auto give = [&](VARTYPE type, double number, const std::string* text) {
    if (result == NULL) return;
    VariantInit(result);
    result->vt = type;
    if (type == VT_R8) result->dblVal = number;
    if (type == VT_I4) result->lVal = static_cast<long>(number);
    if (type == VT_BOOL) result->boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    if (type == VT_BSTR) result->bstrVal = ToBstr(*text);
  };
  HRESULT hr = S_OK;
  switch (id) {
    case kConvDispAudioBitRate:
    case kConvDispVideoBitRate:
    case kConvDispProfile: {
      // The three long properties share one path through a pointer to their field.
      long* field = id == kConvDispAudioBitRate ? &audioBitRate_ : id == kConvDispVideoBitRate ? &videoBitRate_ : &profile_;
      if (put) {
        if (FAILED(hr = putAs(VT_I4))) return hr;
        *field = value.lVal;
        StandinTrace(kTraceName, "put %ld = %ld", static_cast<long>(id), *field);
      } else if (get) {
        give(VT_I4, *field, NULL);
      }
      break;
    }
    case kConvDispFlag2:
    case kConvDispFlag16:
    case kConvDispFlag18:
    case kConvDispFlag26: {
      // Maps dispid 2 to slot 0, 16 to 1, 18 to 2 and 26 to 3.
      BOOL* field = &flags_[id == kConvDispFlag2 ? 0 : id == kConvDispFlag16 ? 1 : id == kConvDispFlag18 ? 2 : 3];
      if (put) {
        if (FAILED(hr = putAs(VT_BOOL))) return hr;
        *field = value.boolVal != VARIANT_FALSE;
        StandinTrace(kTraceName, "put %ld = %d", static_cast<long>(id), *field);
      } else if (get) {
        give(VT_BOOL, *field, NULL);
      }
      break;
    }
    case kConvDispStartTime:
    case kConvDispStopTime: {
      double* field = id == kConvDispStartTime ? &start_ : &stop_;
      if (put) {
        if (FAILED(hr = putAs(VT_R8))) return hr;
        *field = value.dblVal;
        StandinTrace(kTraceName, "put %ld = %.3f", static_cast<long>(id), *field);
      } else if (get) {
        give(VT_R8, *field, NULL);
      }
      break;
    }
    case kConvDispInputFile:
    case kConvDispOutputFile: {
      std::string* field = id == kConvDispInputFile ? &input_ : &output_;
      if (put) {
        if (FAILED(hr = putAs(VT_BSTR))) return hr;
        *field = ToUtf8(value.bstrVal);
        // Frees the converted BSTR once it has been copied as UTF-8.
        VariantClear(&value);
        StandinTrace(kTraceName, "put %ld = \"%s\"", static_cast<long>(id), field->c_str());
      } else if (get) {
        give(VT_BSTR, 0, field);
      }
      break;
    }
    case kConvDispTotalTime:
    case kConvDispPosition: {
      if (put) return DISP_E_MEMBERNOTFOUND;  // read-only
      // While a run converts, the worker's live position is read; otherwise, where the last run
      // ended. Either is held to total_: with total_ at 50 and a reported 52, Position reads 50.
      double position = running_ && job_ != NULL ? job_->position.load() : finalPosition_;
      if (position > total_) position = total_;
      give(VT_R8, id == kConvDispTotalTime ? total_ : position, NULL);
      break;
    }
    case kConvDispGetFileInfo:
      if (put) return DISP_E_MEMBERNOTFOUND;
      // GetFileInfo checks its own arguments and writes its results through them; its HRESULT is
      // returned as is.
      return GetFileInfo(params);
    case kConvDispStart:
      if (put) return DISP_E_MEMBERNOTFOUND;
      // Start's BOOL becomes VARIANT_TRUE or VARIANT_FALSE.
      give(VT_BOOL, Start(), NULL);
      break;
    case kConvDispStop:
      if (put) return DISP_E_MEMBERNOTFOUND;
      // Stop also works with nothing running; it still drops events not yet delivered.
      StopRun("Stop");
      break;
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
  return S_OK;
}

// ---- Runs ------------------------------------------------------------------------------

BOOL Control::Start() {
  // Only one run at a time: the caller must Stop, or wait for Finished or Error, before starting
  // again.
  if (running_) {
    StandinTrace(kTraceName, "Start -> refused: a conversion is running");
    return FALSE;
  }
  StopRun("Start");  // a new run number; joins a worker that is still ending
  // Both are reset, so a refused start reports 0 for TotalTime and Position.
  total_ = 0;
  finalPosition_ = 0;
  // The output name X ".mpg" gives X "_vid.mpg" and X "_aud.mpg".
  std::string stem = output_;
  // The match ignores case: "D:\out\clip.MPG" gives the stem "D:\out\clip". Any other extension
  // stays, so "clip.avi" gives "clip.avi_vid.mpg".
  if (stem.size() >= 4 && lstrcmpiA(stem.c_str() + stem.size() - 4, ".mpg") == 0) stem.resize(stem.size() - 4);
  const ProfileInfo* profile = FindProfile(profile_);
  std::string refusal;
  SourceInfo source;
  // Checked in this order, and only the first refusal is reported.
  if (input_.empty()) refusal = "No input file is set";
  else if (stem.empty()) refusal = "No output file is set";
  else if (profile == NULL) refusal = "Unknown profile " + std::to_string(profile_);
  // An MPEG program stream that already fits is cut as it is; anything
  // else is converted.
  bool fits = false;
  MediaInfo media;
  TargetFormat target;
  if (refusal.empty()) {
    const bool readable = ProbeMedia(input_.c_str(), &media);
    // The reason used when the own reader does not recognize a program stream. CopyMismatch
    // returns an empty text when the streams fit the profile.
    std::string mismatch = "not a program stream";
    if (ProbeSource(input_.c_str(), &source) == kProbeOk) mismatch = CopyMismatch(source, profile_);
    // Cut by its times, a stream whose clock starts again would lose what follows.
    if (mismatch.empty() && readable && media.clockJumps) mismatch = "its clock starts again (recordings joined)";
    fits = mismatch.empty();
    StandinTrace(kTraceName, "Start: %s", fits ? "the streams fit the profile as they are"
                                                : ("converted: " + mismatch).c_str());
    if (!fits) {
      // A file that must be converted but that FFmpeg cannot read is refused with FFmpeg's reason.
      // A file that fits is cut even when FFmpeg cannot read it.
      if (!readable) refusal = media.reason;
      // 26: a 16:9 picture (else 4:3); 18: fill it by cropping (else pad).
      TargetForProfile(profile_, videoBitRate_, audioBitRate_, flags_[3] != FALSE, flags_[2] != FALSE, &target);
    }
  }
  if (!refusal.empty()) {
    StandinTrace(kTraceName, "Start \"%s\" -> error: %s", input_.c_str(), refusal.c_str());
    // Error code 1 without ends: no run exists, so nothing is joined or freed when this event
    // fires.
    PostToSelf(kConvEventError, 1, refusal, false);
    return FALSE;
  }
  // The length comes from whichever reader will do the work.
  double length = fits ? source.duration : media.duration;
  // With a length of 60 and a start of 10: a stop of 0 gives end 60 and total 50, and a stop of 30
  // gives 20. A stop of 90 is held to 60, giving 50, and a start of 70 gives 0.
  double end = stop_ > start_ ? std::min(stop_, length) : length;
  total_ = end > start_ ? end - start_ : 0;

  Job* job = new Job;
  job->input = input_;
  job->videoOutput = stem + "_vid.mpg";
  job->audioOutput = stem + "_aud.mpg";
  job->start = start_;
  // 0 tells the worker to go on to the end, as a stop not after the start means here.
  job->stop = stop_ > start_ ? stop_ : 0;
  job->source = source;
  job->transcode = !fits;
  job->target = target;
  // StopRun has just advanced run_, so this run's posts carry the number that OnPosted expects.
  job->run = run_;
  job->paceMs = PaceFromEnvironment();
  // The worker needs a window to post to, so the window must exist before the thread starts.
  if (!EnsureWindow(NULL, NULL)) {
    delete job;
    return FALSE;
  }
  job->window = window_;
  job_ = job;
  running_ = true;

  char status[256];
  // The frame rate is shown as a fraction, so 30000 over 1001 prints 29.97 fps.
  if (fits)
    snprintf(status, sizeof status, "Converting (streams copied, not transcoded)");
  else
    snprintf(status, sizeof status, "Converting to %s: MPEG-%d video %dx%d %.2f fps, %s audio %d Hz", profile->name,
             target.mpegVersion, target.width, target.height, static_cast<double>(target.rateNum) / target.rateDen,
             target.ac3 ? "AC-3" : "MPEG", target.sampleRate);
  // Posted before the thread exists, these two are queued ahead of anything the worker posts.
  PostToSelf(kConvEventStarted, 0, std::string(), false);
  PostToSelf(kConvEventStatus, 0, status, false);
  thread_ = CreateThread(NULL, 0, &Worker, job, 0, NULL);
  // When the thread cannot be created, the run is undone and error code 2 is reported without
  // ends, as no worker will post.
  if (thread_ == NULL) {
    running_ = false;
    job_ = NULL;
    delete job;
    PostToSelf(kConvEventError, 2, "The conversion cannot start", false);
    return FALSE;
  }
  StandinTrace(kTraceName, "Start \"%s\" %s %.3f-%.3f -> \"%s\" (run %ld)", input_.c_str(), profile->name, start_,
               stop_, stem.c_str(), static_cast<long>(run_));
  return TRUE;
}

void Control::StopRun(const char* why) {
  // Done on every call, even with no run, so queued events of the current run, such as a refusal
  // not yet fired, are dropped.
  ++run_;  // whatever was posted for the run so far is dropped
  if (thread_ == NULL && job_ == NULL) return;
  bool wasRunning = running_;
  // The worker sees the flag at its next Continue. Anything it still posts after this carries the
  // old run number and is dropped by OnPosted.
  if (job_ != NULL) job_->cancel.store(true);
  if (thread_ != NULL) {
    // Blocks the control's thread until the worker returns; a long step between two Continue
    // checks delays it.
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = NULL;
  }
  if (job_ != NULL) {
    // The position reached is kept for the Position property.
    finalPosition_ = std::min(job_->position.load(), total_);
    // A run stopped before it reported its end leaves nothing behind, not
    // even streams it may just have finished.
    if (wasRunning) {
      RemoveUtf8File(job_->videoOutput);
      RemoveUtf8File(job_->audioOutput);
    }
  }
  delete job_;
  job_ = NULL;
  running_ = false;
  if (wasRunning) StandinTrace(kTraceName, "%s: the running conversion is stopped", why);
}

}  // namespace

// UnregisterClassA fails while any window of the class still exists, so this call must come after
// every control's window is gone.
void UnregisterControlWindowClass() { UnregisterClassA(kWindowClass, g_module); }

// Creates a control for a class factory and gives up the creating reference after QueryInterface.
// For an unknown interface the control is therefore deleted at once and *ppv is NULL.
HRESULT CreateConversionControl(REFIID riid, void** ppv) {
  return GuardedEntry(kTraceName, "CreateInstance",
                      [&] {
                        // A failed allocation or a fault during construction becomes
                        // E_OUTOFMEMORY.
                        Control* control = new Control;
                        HRESULT hr = control->QueryInterface(riid, ppv);
                        control->Release();
                        return hr;
                      },
                      [] { return E_OUTOFMEMORY; });
}

}  // namespace convctl
