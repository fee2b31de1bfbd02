// The whole road of a job through the stand-ins with real data: ffmpeg's
// elementary streams joined by muxTools.dll; for a CD, the image builder
// makes a cue/bin of the joined files, CdScribe's video scanner accepts them
// and CdScribe burns the image; for a DVD, DVDAuthorDLL makes VIDEO_TS and
// DvdScribe writes it. Each disc folder ends up byte for byte what was made.
// Every road is walked with plain names and with names of letters outside
// ASCII, as the programs hand them over: in their code page.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <tuple>

#include "discimage/run/build_vcd_image.h"
#include "discimage/xml/vcd_xml_names.h"
#include "standins/calls/cdscribe_calls.h"
#include "standins/calls/dvdauthor_calls.h"
#include "standins/calls/dvdscribe_calls.h"
#include "standins/calls/muxtools_calls.h"
#include "standins/common/path_text.h"
#include "standins/tests/es_fixtures.h"
#include "standins/tests/video_ts_check.h"
#include "standins/tests/win_test_util.h"
#include "testing/gui/gui_test.h"

using namespace standin_test;

namespace {

// Drive list in INI form for UseOwnDrives: drive E writes only CD and holds a blank CD-R, while
// drive F writes CD and DVD and holds a blank DVD-R. The CD burn picks E by its letter, and the
// DVD check reads back from the discs\F folder.
const char kDrives[] =
    "[drives]\r\nletters=EF\r\n"
    "[E]\r\nproduct=CD Writer\r\nwrites=cd\r\nmedium=CD-R\r\nblank=1\r\n"
    "[F]\r\nproduct=DVD Writer\r\nwrites=cd,dvd\r\nmedium=DVD-R\r\nblank=1\r\n";

// The callbacks bump these counters. A test reads a count before it starts the work and then waits
// for the count to rise, so calls from earlier runs in the same process cannot satisfy the wait.
// g_notCompatible starts at -1 so that a scan that never reported cannot pass for 0.
std::atomic<int> g_burnDone{0}, g_scanDone{0}, g_notCompatible{-1};
// Written before g_burnDone is incremented and read only after the wait sees that increment.
std::string g_burnText;
// Stays -1 until JobWindow sees a final authoring code. The DVD test resets it before each Run.
int g_authorCode = -1;

// A null text is stored as an empty string, so the test's expectation of "" covers both cases.
int32_t OUTSIDE_CALL OnBurnDone(const char* text, void*) {
  g_burnText = text != nullptr ? text : "";
  g_burnDone++;
  return 0;
}
// Only the not-compatible flag is kept; the test ignores the scan's other figures.
int32_t OUTSIDE_CALL OnScanDone(const char*, int32_t, int32_t notCompatible, int32_t, int32_t, int32_t, int32_t,
                                double, int32_t, int32_t, void*) {
  g_notCompatible = notCompatible;
  g_scanDone++;
  return 0;
}

// Only the two final authoring codes are recorded, and any other wParam leaves g_authorCode alone.
// Every message still goes on to DefWindowProcA.
LRESULT CALLBACK JobWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kAuthorDvdMessage && (wParam == kAuthorImageMade || wParam == kAuthorFailed))
    g_authorCode = static_cast<int>(wParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

// What the files and folders of a job are called: plain, Latin-1, and a
// letter of Windows-1252 that Latin-1 does not have.
const wchar_t* const kNames[] = {L"My", L"M\u00fcller", L"\u0152uvre"};

// stream is the fixture base name, format is the multiplexer's code, cls and version go into the
// project XML, and project is CdScribe's project type for the scan.
struct CdCase {
  const char* stream;
  int format;
  const char* cls;
  const char* version;
  int32_t project;
};
const CdCase kCdCases[] = {{"vcd-pal", kMuxFormatVcd, "vcd", "2.0", kCdProjectVcd},
                           {"svcd-pal", kMuxFormatSvcd, "svcd", "1.0", kCdProjectSvcd}};

class Chain : public ::testing::Test {
protected:
  // The test skips when the fixtures are not configured or when AnsiName yields nothing because
  // the code page cannot hold the name. Both skips come before the window exists, so TearDown then
  // finds NULL.
  void StartJob(const wchar_t* jobName) {
    if (EsFixturePath("x").empty()) GTEST_SKIP() << "QUORBEL_ES_FIXTURES is not set";
    name = AnsiName(jobName);
    if (name.empty()) GTEST_SKIP() << "the code page cannot hold the name";
    UseOwnDrives(kDrives);
    window = guitest::CreateReceiverWindow("StandinChainJob", JobWindow);
    ASSERT_NE(nullptr, window);
    ASSERT_EQ(kMplexLoaded, LoadMplexLibrary());
  }
  // The window is destroyed only if StartJob got as far as creating it.
  void TearDown() override {
    if (window != NULL) DestroyWindow(window);
  }
  // The streams, copied under the job's name, joined into a file of its name.
  std::string Mux(const char* stream, int format, const char* suffix) {
    // For example, name "My" with stream "vcd-pal" and suffix "-000.mpg" gives "My vcd-pal.m1v",
    // "My vcd-pal.mp2" and "My vcd-pal-000.mpg" in the current folder. A second call overwrites
    // the copies, because CopyFileA is passed FALSE, and writes only a new output.
    std::string named = CurrentFolder() + name + " " + stream;
    std::string video = named + (format == kMuxFormatVcd ? ".m1v" : ".m2v");
    std::string audio = named + ".mp2";
    std::string output = named + suffix;
    EXPECT_TRUE(CopyFileA(EsFixturePath(std::string(stream) + (format == kMuxFormatVcd ? ".m1v" : ".m2v")).c_str(),
                          video.c_str(), FALSE));
    EXPECT_TRUE(CopyFileA(EsFixturePath(std::string(stream) + ".mp2").c_str(), audio.c_str(), FALSE));
    // EXPECT rather than ASSERT, so the output path is still returned.
    EXPECT_EQ(kMuxResultOk, CallMplex(format, video.c_str(), audio.c_str(), output.c_str())) << output;
    return output;
  }
  HWND window = NULL;
  std::string name;  // the job's name in the code page
};

// The parameter pairs a disc case with an index into kNames.
class CdChain : public Chain, public ::testing::WithParamInterface<std::tuple<CdCase, int>> {
protected:
  void SetUp() override { StartJob(kNames[std::get<1>(GetParam())]); }
};

// The project names the files as XML does, in UTF-8.
TEST_P(CdChain, MultiplexBuildScanAndBurn) {
  const CdCase& c = std::get<0>(GetParam());
  std::string first = Mux(c.stream, c.format, "-000.mpg");
  std::string second = Mux(c.stream, c.format, "-001.mpg");

  // The job's VideoCD project and image.
  std::string folder = CurrentFolder() + name + " " + c.cls + "\\";
  // The result is not checked; the folder may already exist.
  CreateDirectoryA(folder.c_str(), NULL);
  // The XML is UTF-8, so each source path is converted from the code page before it goes into the
  // project.
  std::string xml = std::string("<?xml version=\"1.0\"?>\n<!DOCTYPE videocd PUBLIC \"") + VCD_XML_PUBLIC_ID +
                    "\" \"" + VCD_XML_SYSTEM_ID + "\">\n<videocd xmlns=\"" VCD_XML_NAMESPACE "\" class=\"" + c.cls +
                    "\" version=\"" + c.version + "\">\n<info/><pvd><volume-id>MY DISC</volume-id></pvd>\n"
                    "<sequence-items><sequence-item src=\"" + Utf8FromAnsi(first) +
                    "\" id=\"seq0\"/><sequence-item src=\"" + Utf8FromAnsi(second) +
                    "\" id=\"seq1\"/></sequence-items>\n</videocd>\n";
  ASSERT_TRUE(WriteText(CurrentFolder() + "vcd.xml", xml));
  VcdBuildParams params = {};
  snprintf(params.xmlPath, sizeof params.xmlPath, "%svcd.xml", CurrentFolder().c_str());
  snprintf(params.cuePath, sizeof params.cuePath, "%sVideoCD.cue", folder.c_str());
  snprintf(params.binPath, sizeof params.binPath, "%sVideoCD.bin", folder.c_str());
  params.progress = 1;
  volatile int cancel = 0;
  // The XML is printed on failure. The cancel flag stays 0 for the whole build.
  ASSERT_EQ(kVcdResultOk, BuildVcdImage(window, "msg_zrDiscImage", &params, &cancel)) << xml;

  // The burner's scanner takes the joined files for this disc type.
  CdScribeCalls& cd = CdScribe();
  ASSERT_EQ(kCdOk, cd.Initialize(0, "chain", 1));
  cd.SetVideoScanDoneEventCallback(OnScanDone, nullptr);
  ASSERT_EQ(kCdOk, cd.CreateProject(c.project));
  CdScribeFile file = {};
  snprintf(file.path, sizeof file.path, "%s", first.c_str());
  file.scanVideo = 1;
  // The count is taken before AddFile, because adding a file with scanVideo set is what starts the
  // scan and leads to the callback. Only the first joined file is scanned.
  int scans = g_scanDone;
  ASSERT_EQ(kCdOk, cd.AddFile(file));
  ASSERT_TRUE(WaitFor([&] { return g_scanDone > scans; }));
  EXPECT_EQ(0, g_notCompatible.load());
  // DeleteProject is retried while it reports busy; its final result is not asserted.
  WaitFor([] { return CdScribe().DeleteProject() != kCdBusy; });

  // The creator's burn.
  ASSERT_EQ(kCdOk, cd.CreateProject(kCdProjectImage));
  cd.SetBurnDoneEventCallback(OnBurnDone, nullptr);
  ASSERT_EQ(kCdOk, cd.SetDevice('E'));
  CdScribeOptions options;
  ASSERT_EQ(kCdOk, cd.GetOptions(&options));
  // For example "My vcd": the job's name in the code page plus the disc class.
  snprintf(options.volumeLabel, sizeof options.volumeLabel, "%s %s", name.c_str(), c.cls);
  // 0x800000 bytes, that is 8 MiB.
  options.cacheBytes = 0x800000;
  options.ejectWhenDone = 1;
  ASSERT_EQ(kCdOk, cd.SetOptions(options));
  ASSERT_EQ(kCdOk, cd.ClearAll());
  CdScribeFile image = {};
  snprintf(image.path, sizeof image.path, "%s", params.cuePath);
  snprintf(image.destination, sizeof image.destination, "\\");
  image.kind = kCdFileImage;
  ASSERT_EQ(kCdOk, cd.AddFile(image));
  // Prepare comes before Burn. As with the scan, the count is read before Burn so the wait sees
  // this burn's callback.
  ASSERT_EQ(kCdOk, cd.Prepare());
  int burns = g_burnDone;
  ASSERT_EQ(kCdOk, cd.Burn());
  ASSERT_TRUE(WaitFor([&] { return g_burnDone > burns; }));
  EXPECT_EQ("", g_burnText);
  std::string disc = CurrentFolder() + "discs\\E\\";
  Bytes bin = ReadBytes(params.binPath);
  EXPECT_GT(bin.size(), 0u);
  // The image is made of whole 2352-byte raw CD sectors.
  EXPECT_EQ(0u, bin.size() % 2352);
  EXPECT_TRUE(bin == ReadBytes(disc + "VideoCD.bin")) << "the disc holds the image as built";
  EXPECT_TRUE(ReadBytes(params.cuePath) == ReadBytes(disc + "VideoCD.cue"));
}

// Six cases, named "vcd_name0" through "svcd_name2".
INSTANTIATE_TEST_SUITE_P(Discs, CdChain, ::testing::Combine(::testing::ValuesIn(kCdCases), ::testing::Range(0, 3)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).cls) + "_name" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Progress is ignored; returning 0 lets the burn go on.
int32_t OUTSIDE_CALL OnDvdProgress(int32_t, void*, int64_t, int64_t) { return 0; }

class DvdChain : public Chain, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override { StartJob(kNames[GetParam()]); }
};

TEST_P(DvdChain, MultiplexAuthorAndWrite) {
  // For example "My DVD\" in the current folder.
  std::string disc = CurrentFolder() + name + " DVD\\";
  DvdAuthorCall& author = DvdAuthor();
  author.SetWindow(window);
  author.ClearFiles();
  author.AddFile(Mux("dvd-ntsc", kMuxFormatDvd, "-000.mpg"));
  author.AddFile(Mux("dvd-ntsc", kMuxFormatDvd, "-001.mpg"));
  author.SetOutputFolder(disc);
  author.SetVideoOptions(0, 1, 0);
  g_authorCode = -1;
  // Run only starts the job; its end arrives as a window message, which the test waits up to 60000
  // for.
  ASSERT_EQ(0, author.Run());
  ASSERT_TRUE(WaitFor([] { return g_authorCode >= 0; }, 60000));
  ASSERT_EQ(kAuthorImageMade, g_authorCode);
  // Two inputs, six seconds in all.
  EXPECT_EQ("", CheckVideoTs(disc, "chain-ntsc-" + std::to_string(GetParam()), 2, 6.0));

  // The burn thread's tree of the disc folder, written to the DVD-R in F:.
  DvdScribeCalls& dvd = DvdScribe();
  DvdFault fault = {};
  ASSERT_EQ(kDvdExNone, dvd.StartUp(&fault, "chain", 1024));
  DvdTreeNode root = nullptr, videoTs = nullptr, audioTs = nullptr;
  // The root folder has an empty name and no parent. AUDIO_TS is left empty.
  ASSERT_EQ(kDvdExNone, dvd.TreeAddFolder(&fault, nullptr, "", &root));
  ASSERT_EQ(kDvdExNone, dvd.TreeAddFolder(&fault, root, "VIDEO_TS", &videoTs));
  ASSERT_EQ(kDvdExNone, dvd.TreeAddFolder(&fault, root, "AUDIO_TS", &audioTs));
  // Lower-case names still open on Windows because file names there ignore case. The comparison
  // below uses upper case for the written disc.
  const char* names[] = {"video_ts.ifo", "video_ts.bup", "vts_01_0.ifo", "vts_01_1.vob", "vts_01_0.bup"};
  for (const char* name : names)
    ASSERT_EQ(kDvdExNone, dvd.TreeAddFile(&fault, videoTs, (disc + "VIDEO_TS\\" + name).c_str(), nullptr))
        << FormatDvdFault(fault);
  DvdUdfImage image = nullptr;
  ASSERT_EQ(kDvdExNone, dvd.CreateUdf(&fault, root, "MY DVD", &image));
  DvdDeviceAddress address = {8, 0, 0, 1, 0, {0, 0, 0}};
  DvdBurner burner = nullptr;
  ASSERT_EQ(kDvdExNone, dvd.Create(&fault, &burner, &address, OnDvdProgress, nullptr));
  ASSERT_EQ(kDvdExNone, dvd.TrackAtOnceFromTree(&fault, burner, image, 0)) << FormatDvdFault(fault);
  for (const char* name : names) {
    std::string upper = name;
    // The char is cast to unsigned char so that toupper never receives a negative value.
    for (char& ch : upper) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(ReadBytes(disc + "VIDEO_TS\\" + name) ==
                ReadBytes(CurrentFolder() + "discs\\F\\VIDEO_TS\\" + upper))
        << name;
  }
  // Released in the reverse order of creation: burner, image, tree, and then the library.
  dvd.Destroy(burner);
  dvd.FreeUdf(image);
  dvd.FreeTree(root);
  dvd.ShutDown();
}

// One DVD case for each of the three names.
INSTANTIATE_TEST_SUITE_P(Names, DvdChain, ::testing::Range(0, 3));

}  // namespace
