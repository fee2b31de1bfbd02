// The formats people bring (make-formats-fixtures.sh), each converted for
// a VCD and a DVD and multiplexed; what a player sees of the result is read
// back: the whole length, every picture, the sound, and the marker's flash
// and beep together. Run natively and in the Windows build, each with the
// FFmpeg it links, which is what the control reads files with.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <string>

#include "standins/convctl/media_convert.h"
#include "standins/convctl/tests/clip_test_support.h"
#include "standins/convctl/tests/player_view.h"
#include "standins/mux/mux.h"

using namespace convctl;
using namespace convctl_test;

namespace {

struct SourceFormat {
  const char* name;
  double length;  // seconds; a flash and a beep at 1 s
};

const SourceFormat kFormats[] = {
    {"dv.avi", 2},   {"dv.mov", 2},        {"dv.dv", 2},      {"prores.mov", 3}, {"av1.webm", 3},
    {"av1.mp4", 3},  {"real.rm", 3},       {"phone.3gp", 3},  {"vp9.webm", 3},   {"wmv.wmv", 3},
    {"xvid.avi", 3}, {"dvd.vob", 3},       {"cam.m2ts", 3},   {"mjpeg.avi", 3},  {"theora.ogv", 3},
};

// A VCD (MPEG-1, layer II) and a DVD of the other TV system (MPEG-2, AC-3).
const Profile kDiscs[] = {kEveryDisc[0], kEveryDisc[3]};

class Formats : public ::testing::TestWithParam<SourceFormat> {};

TEST_P(Formats, MakeTheirDiscs) {
  const SourceFormat& f = GetParam();
  const std::string input = FormatSample(f.name);
  if (input.empty()) GTEST_SKIP() << "QUORBEL_CONVCTL_FORMATS not set";
  for (const Profile& p : kDiscs) {
    SCOPED_TRACE(p.name);
    const bool dvd = p.muxFormat == 8;
    ConvertRequest request;
    request.input = input.c_str();
    request.videoOutput = "formats_vid.mpg";
    request.audioOutput = "formats_aud.mpg";
    ASSERT_TRUE(TargetForProfile(p.number, 0, 0, false, false, &request.target));
    Recorder recorder;
    std::string reason;
    ConvertReport report;
    ASSERT_EQ(kClipOk, ConvertClip(request, &recorder, &report, &reason)) << reason;
    EXPECT_NEAR(f.length, report.seconds, 0.05);

    MuxJob mux;
    mux.formatCode = p.muxFormat;
    mux.video = request.videoOutput;
    mux.audio = request.audioOutput;
    mux.output = "formats.mpg";
    MuxOutcome muxed;
    ASSERT_EQ(0, RunMux(mux, &muxed)) << muxed.message;
    Seen seen = Watch(mux.output);
    EXPECT_EQ(p.width, seen.width);
    EXPECT_EQ(p.height, seen.height);
    EXPECT_EQ(dvd ? "ac3" : "mp2", seen.audioCodec);
    EXPECT_NEAR(f.length * p.rate, seen.pictures, 1.5);
    EXPECT_NEAR(f.length, seen.soundSeconds, 0.08);
    double flash = Nearest(seen.flashes, 1.0), beep = Nearest(seen.beeps, 1.0);
    EXPECT_NEAR(1.0, flash, 1.0 / p.rate + 0.01) << "the marker's flash";
    EXPECT_NEAR(flash, beep, 0.040) << "the marker's beep: flash at " << flash << " s";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, Formats, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<SourceFormat>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

// AMR, the sound of old phones' 3GP files, has no encoder to make a sample
// with; its decoders are there.
TEST(FormatDecoders, AmrSoundOfOldPhones) {
  EXPECT_NE(nullptr, avcodec_find_decoder(AV_CODEC_ID_AMR_NB)) << "amrnb";
  EXPECT_NE(nullptr, avcodec_find_decoder(AV_CODEC_ID_AMR_WB)) << "amrwb";
}

}  // namespace
