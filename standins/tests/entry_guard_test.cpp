// A fault inside a stand-in never ends the program that called it: every
// entry - exported by name or ordinal, a COM method, a thread the library
// started - answers it with its own failure (a result code, a failed
// HRESULT, a failure message or callback) and a line in its trace. The
// fault is asked for with QUORBEL_STANDIN_FAULT.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "standins/calls/cdscribe_calls.h"
#include "standins/calls/dvdauthor_calls.h"
#include "standins/calls/dvdscribe_calls.h"
#include "standins/calls/muxtools_calls.h"
#include "standins/include/convctl.h"
#include "standins/tests/es_fixtures.h"
#include "standins/tests/win_test_util.h"
#include "testing/gui/gui_test.h"

using namespace standin_test;

namespace {

// Counts the failure messages that reach the receiver window. RunAuthor zeroes it before each run,
// so a report left over from an earlier case cannot count.
std::atomic<int> g_authorFailed{0};
// Holds -1 until OnScanDone stores a scan result. The ScanThread case resets it to -1 before
// AddFile and then waits for a value of at least 0; it is atomic because that wait reads it while
// the callback writes it.
std::atomic<int> g_scanResult{-1};

// Counts only kAuthorDvdMessage messages whose wParam is kAuthorFailed. Every message, counted or
// not, still goes on to DefWindowProcA, so the window otherwise behaves as an ordinary window.
LRESULT CALLBACK AuthorReports(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kAuthorDvdMessage && wParam == kAuthorFailed) g_authorFailed++;
  return DefWindowProcA(window, message, wParam, lParam);
}

// Keeps only the result argument of the scan-done callback and ignores the rest; it always answers
// 0.
int32_t OUTSIDE_CALL OnScanDone(const char*, int32_t result, int32_t, int32_t, int32_t, int32_t, int32_t, double,
                                int32_t, int32_t, void*) {
  g_scanResult = result;
  return 0;
}

// What a call did, as a test failure's text: "" when the entry failed as
// it should.
std::string Expect(bool failedAsItShould, const std::string& what) { return failedAsItShould ? "" : what; }

// Serves both the AuthorDVD and AuthorThread cases; QUORBEL_STANDIN_FAULT decides which entry
// faults. Each run uses one input, stream.mpg, and an output folder under the current folder. The
// value Run returns only appears in the failure text. The case passes only if a failure message is
// posted to the window within the wait.
std::string RunAuthor(HWND window, const char* folder) {
  DvdAuthorCall& author = DvdAuthor();
  author.SetWindow(window);
  author.ClearFiles();
  author.AddFile(CurrentFolder() + "stream.mpg");
  author.SetOutputFolder(CurrentFolder() + folder);
  g_authorFailed = 0;
  int32_t result = author.Run();
  bool reported = WaitFor([] { return g_authorFailed > 0; }, 10000);
  return Expect(reported, "AuthorDVD returned " + std::to_string(result) + " and posted no failure");
}

// The conversion control's class object straight from its library.
HRESULT ControlClass(IClassFactory** factory) {
  // Loads MPEGCreator.dll and calls its DllGetClassObject directly, so the COM registry is never
  // consulted. A missing library or a missing export gives E_FAIL; otherwise the export's own
  // HRESULT is returned. On success the caller owns the factory and must Release it.
  HMODULE module = LoadLibraryA("MPEGCreator.dll");
  if (module == NULL) return E_FAIL;
  typedef HRESULT(WINAPI * GetClassObjectFn)(REFCLSID, REFIID, void**);
  GetClassObjectFn get = reinterpret_cast<GetClassObjectFn>(GetProcAddress(module, "DllGetClassObject"));
  if (get == NULL) return E_FAIL;
  return get(CLSID_ConversionControl, IID_IClassFactory, reinterpret_cast<void**>(factory));
}

// Expects DllRegisterServer to fail. A library without that export leaves hr at S_OK, so the case
// reports it as "registered".
std::string RegisterLibrary(const char* dll) {
  HMODULE module = LoadLibraryA(dll);
  if (module == NULL) return std::string("cannot load ") + dll;
  typedef HRESULT(WINAPI * RegisterFn)();
  RegisterFn registerServer = reinterpret_cast<RegisterFn>(GetProcAddress(module, "DllRegisterServer"));
  HRESULT hr = registerServer != NULL ? registerServer() : S_OK;
  return Expect(FAILED(hr), std::string(dll) + " registered");
}

// Describes one guarded entry. Library is both the trace file's name and the prefix of the fault
// request, which takes the form "library.entry". Call returns "" when the entry failed as it
// should; otherwise it returns what went wrong.
struct FaultCase {
  const char* library;  // its trace's name
  const char* entry;
  std::function<std::string(HWND)> call;
};

class EntryGuard : public ::testing::TestWithParam<FaultCase> {
protected:
  // Runs once for the whole suite. It sets the trace folder before any library traces, sets up one
  // drive, E, that writes CD and DVD and holds a blank CD-R, and initializes OLE for the COM
  // cases.
  static void SetUpTestSuite() {
    // Each library reads the trace folder once, when it first traces.
    SetEnvironmentVariableA("QUORBEL_TRACE_DIR", CurrentFolder().c_str());
    UseOwnDrives("[drives]\r\nletters=E\r\n[E]\r\nwrites=cd,dvd\r\nmedium=CD-R\r\nblank=1\r\n");
    OleInitialize(NULL);
  }
  void SetUp() override {
    window = guitest::CreateReceiverWindow("StandinFaultReports", AuthorReports);
    ASSERT_NE(nullptr, window);
  }
  // Clears the fault request here as well, because a failed ASSERT can leave the test body before
  // it clears it.
  void TearDown() override {
    SetEnvironmentVariableA("QUORBEL_STANDIN_FAULT", NULL);
    DestroyWindow(window);
  }
  HWND window = NULL;
};

// Deletes the old trace so the search only sees this run, and asks for the fault only around the
// call. For example, the DvdScribe StartUp case sets QUORBEL_STANDIN_FAULT=DvdScribe.StartUp,
// reads DvdScribe.trace and looks for "StartUp failed inside the library".
TEST_P(EntryGuard, AFaultInsideIsTheEntrysOwnFailure) {
  const FaultCase& c = GetParam();
  std::string trace = CurrentFolder() + c.library + ".trace";
  DeleteFileA(trace.c_str());
  SetEnvironmentVariableA("QUORBEL_STANDIN_FAULT", (std::string(c.library) + "." + c.entry).c_str());
  EXPECT_EQ("", c.call(window));
  SetEnvironmentVariableA("QUORBEL_STANDIN_FAULT", NULL);
  Bytes bytes = ReadBytes(trace);
  std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(std::string::npos, text.find(std::string(c.entry) + " failed inside the library")) << text;
}

const FaultCase kCases[] = {
    {"muxTools", "mplex",
     [](HWND) {
       if (LoadMplexLibrary() != kMplexLoaded) return std::string("muxTools.dll not loaded");
       int result = CallMplex(kMuxFormatVcd, "a.m1v", "a.mp2", "out.mpg");
       return Expect(result == kMuxResultInternal, "mplex result " + std::to_string(result));
     }},
    {"DVDAuthorDLL", "AuthorDVD", [](HWND window) { return RunAuthor(window, "guarded\\"); }},
    {"DVDAuthorDLL", "AuthorThread", [](HWND window) { return RunAuthor(window, "guarded\\"); }},
    {"DvdScribe", "StartUp",
     [](HWND) {
       DvdFault fault = {};
       // Both the returned code and fault.exception must be kDvdExInternal, and the fault must
       // carry some text.
       int32_t result = DvdScribe().StartUp(&fault, "guard", 1024);
       return Expect(result == kDvdExInternal && fault.exception == kDvdExInternal && fault.text[0] != '\0',
                     "StartUp: " + FormatDvdFault(fault));
     }},
    {"DvdScribe", "TreeAddFolder",
     [](HWND) {
       DvdFault fault = {};
       DvdTreeNode root = nullptr;
       // A guarded failure must leave the out-parameter root untouched at nullptr.
       int32_t result = DvdScribe().TreeAddFolder(&fault, nullptr, "", &root);
       return Expect(result == kDvdExInternal && root == nullptr, "TreeAddFolder: " + FormatDvdFault(fault));
     }},
    {"DvdScribe", "TrackAtOnceFromTree",
     [](HWND) {
       DvdFault fault = {};
       int32_t result = DvdScribe().TrackAtOnceFromTree(&fault, nullptr, nullptr, 0);
       return Expect(result == kDvdExInternal, "TrackAtOnceFromTree: " + FormatDvdFault(fault));
     }},
    {"DvdScribe", "ShutDown",
     [](HWND) {
       DvdScribe().ShutDown();  // nothing to answer with: it returns
       return std::string();
     }},
    {"CdScribe", "Initialize",
     [](HWND) {
       int32_t result = CdScribe().Initialize(0, "guard", 1);
       char text[kCdTextBufferSize];
       int32_t size = sizeof text;
       // The internal error must have a text of its own; GetText's answer must not contain
       // "unknown".
       CdScribe().GetText(result, text, &size);
       return Expect(result == kCdInternalError && std::string(text).find("unknown") == std::string::npos,
                     "Initialize: " + std::to_string(result) + " " + text);
     }},
    {"CdScribe", "ScanThread",
     [](HWND) {
       CdScribeCalls& cd = CdScribe();
       // A real project is needed so the fault lands on the library's scan thread rather than on
       // the call itself. AddFile must still succeed, and the failure then arrives through the
       // scan-done callback.
       if (cd.Initialize(0, "guard", 1) != kCdOk || cd.CreateProject(kCdProjectVcd) != kCdOk)
         return std::string("no video project");
       cd.SetVideoScanDoneEventCallback(OnScanDone, nullptr);
       g_scanResult = -1;
       CdScribeFile file = {};
       snprintf(file.path, sizeof file.path, "%s", EsFixturePath("vcd-pal.m1v").c_str());
       file.scanVideo = 1;
       int32_t added = cd.AddFile(file);
       bool done = WaitFor([] { return g_scanResult >= 0; }, 10000);
       // Waits until DeleteProject stops answering kCdBusy, so the project is removed before the
       // next case uses CdScribe.
       WaitFor([] { return CdScribe().DeleteProject() != kCdBusy; });
       return Expect(added == kCdOk && done && g_scanResult == kCdInternalError,
                     "scan result " + std::to_string(g_scanResult.load()));
     }},
    {"MPEGFilter", "DllRegisterServer", [](HWND) { return RegisterLibrary("MPEGFilter.dll"); }},
    {"MPEGCreator", "DllRegisterServer", [](HWND) { return RegisterLibrary("MPEGCreator.dll"); }},
    {"MPEGCreator", "CreateInstance",
     [](HWND) {
       IClassFactory* factory = NULL;
       if (FAILED(ControlClass(&factory))) return std::string("no class object");
       IDispatch* control = NULL;
       // The factory is released at once. Any control that did get made is released too, so the
       // check relies only on hr and the saved pointer.
       HRESULT hr = factory->CreateInstance(NULL, IID_IDispatch, reinterpret_cast<void**>(&control));
       factory->Release();
       if (control != NULL) control->Release();
       return Expect(FAILED(hr) && control == NULL, "the control was made");
     }},
    {"MPEGCreator", "Invoke",
     [](HWND) {
       IClassFactory* factory = NULL;
       if (FAILED(ControlClass(&factory))) return std::string("no class object");
       IDispatch* control = NULL;
       factory->CreateInstance(NULL, IID_IDispatch, reinterpret_cast<void**>(&control));
       factory->Release();
       if (control == NULL) return std::string("no control");
       DISPPARAMS none = {NULL, NULL, 0, 0};
       // Invokes Stop with no arguments and no result; only the failed HRESULT counts.
       HRESULT hr = control->Invoke(kConvDispStop, IID_NULL, 0, DISPATCH_METHOD, &none, NULL, NULL, NULL);
       control->Release();
       return Expect(FAILED(hr), "Stop succeeded");
     }},
};

// Names each case library_entry, for example DvdScribe_StartUp. The two DllRegisterServer cases
// stay distinct through their library part.
INSTANTIATE_TEST_SUITE_P(Entries, EntryGuard, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           return std::string(info.param.library) + "_" + info.param.entry;
                         });

}  // namespace
