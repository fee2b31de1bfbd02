// The conversion road on the kinds of files people have (make-kinds-
// fixtures.sh): each is converted for VCD PAL, SVCD NTSC, DVD NTSC and DVD
// PAL, multiplexed, and for DVD authored; then what a player would see is
// read back with FFmpeg: the flash and the beep of each marker together,
// the picture upright and of its own shape, fields kept where they can be,
// the DVD's sound AC-3, the video within the disc's rate. Then Stop on a
// file with an hour between two pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "discimage/tests/test_paths.h"
#include "discimage/tests/test_support.h"
#include "standins/convctl/media_convert.h"
#include "standins/convctl/tests/clip_test_support.h"
#include "standins/convctl/tests/player_view.h"
#include "standins/dvdauthor/author_core.h"
#include "standins/mux/mux.h"

using namespace convctl;
using namespace convctl_test;
using namespace test_support;

namespace {

// Pictures of an MPEG video stream that would reach the decoder after their
// decoding time: its buffer ran dry. Bits arrive at the rate while the
// buffer has room; each picture is decoded a picture time after the one
// before (in stream order). A constant-rate stream names when its first
// picture is decoded (vbv_delay); a variable-rate one (vbv_delay 0xFFFF)
// starts with a full buffer, so no stretch of its pictures may carry more
// than the rate times their time plus the buffer.
int LatePictures(const std::string& path, double rate, double bufferBits, double fps) {
  Bytes data = ReadBytes(path);
  std::vector<size_t> starts;  // where each picture's headers begin
  std::vector<size_t> pictures;
  size_t headers = std::string::npos;
  for (size_t i = 0; i + 8 <= data.size(); ++i) {
    if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1) continue;
    int code = data[i + 3];
    if ((code == 0xB3 || code == 0xB8) && headers == std::string::npos) headers = i;
    if (code == 0x00) {
      starts.push_back(headers != std::string::npos ? headers : i);
      pictures.push_back(i);
      headers = std::string::npos;
    }
  }
  if (pictures.empty()) return -1;
  const uint8_t* h = &data[pictures[0] + 4];
  int vbvDelay = ((h[1] & 7) << 13) | (h[2] << 5) | (h[3] >> 3);
  int late = 0;
  if (vbvDelay != 0xFFFF) {
    double first = vbvDelay / 90000.0 + pictures[0] * 8.0 / rate;
    for (size_t n = 0; n < pictures.size(); ++n) {
      size_t end = n + 1 < starts.size() ? starts[n + 1] : data.size();
      if (end * 8.0 / rate > first + n / fps + 1e-6) ++late;
    }
    return late;
  }
  double fullness = bufferBits;
  for (size_t n = 0; n < pictures.size(); ++n) {
    size_t end = n + 1 < starts.size() ? starts[n + 1] : data.size();
    double bits = (end - (n == 0 ? 0 : starts[n])) * 8.0;
    if (bits > fullness + 1e-6) ++late;
    fullness = std::min(bufferBits, std::max(0.0, fullness - bits) + rate / fps);
  }
  return late;
}

const Profile kProfiles[] = {
    {2, "VCD PAL", 1, 352, 288, 25, 1150000, 40 * 1024 * 8},
    {4, "SVCD NTSC", 4, 480, 480, 30000.0 / 1001, 2500000, 224 * 1024 * 8},
    {6, "DVD NTSC", 8, 720, 480, 30000.0 / 1001, 8000000, 224 * 1024 * 8},
    {7, "DVD PAL", 8, 720, 576, 25, 8000000, 224 * 1024 * 8},
};

struct FileKind {
  const char* name;
  double start, stop;            // the clip; stop 0: to the end
  double length;                 // the clip's length
  std::vector<double> markers;   // source seconds with both a flash and a beep in the clip
  double aspect;                 // the shown picture's width / height; 0: not checked
  bool marked;                   // the light box shows which way is up
  int fields;                    // interlaced source: 1 top first, 2 bottom first; field rate 25 or 29.97
  double fieldRate;
  bool silent = false;           // no sound: the disc's is silence
  double fieldsFrom = 0;         // interlaced source: the clip's second from which it is
};

const FileKind kKinds[] = {
    {"rot90.mp4", 0, 0, 4, {1, 3}, 9.0 / 16, true, 0, 0},
    {"rot180.mp4", 0, 0, 4, {1, 3}, 9.0 / 16, true, 0, 0},
    {"rot270.mp4", 0, 0, 4, {1, 3}, 9.0 / 16, true, 0, 0},
    {"mirror.mp4", 0, 0, 4, {1, 3}, 9.0 / 16, true, 0, 0},
    {"holed.mkv", 0, 0, 6, {1, 3, 5}, 16.0 / 9, true, 0, 0},
    {"holed.mkv", 2.3, 0, 3.7, {3, 5}, 16.0 / 9, true, 0, 0},  // a clip that starts mid-file, after the hole
    {"late.mkv", 0, 0, 14, {11, 13}, 16.0 / 9, true, 0, 0},
    {"layout.ts", 0, 0, 6, {1, 3, 5}, 352.0 / 288, true, 0, 0},
    {"vfr.mkv", 0, 0, 6, {1, 3, 5}, 16.0 / 9, true, 0, 0},
    {"vfr.mkv", 1.5, 4.5, 3, {3}, 16.0 / 9, true, 0, 0},
    {"short-video.mp4", 0, 0, 4, {1}, 16.0 / 9, true, 0, 0},
    {"editlist.mp4", 0, 0, 3.48, {3 - 2.52, 5 - 2.52}, 16.0 / 9, true, 0, 0},
    {"interlaced.ts", 0, 0, 3, {}, 0, false, 1, 25},
    {"interlaced480.ts", 0, 0, 3, {}, 0, false, 2, 30000.0 / 1001},
    // Progressive for 2 s, then interlaced: a white bar that moves by more
    // than its width from one field to the next.
    {"mixed.ts", 0, 0, 4, {}, 0, false, 1, 25, false, 2.0},
    {"busy.mp4", 0, 0, 8, {}, 0, false, 0, 0},
    {"silent.mp4", 0, 0, 4, {}, 16.0 / 9, true, 0, 0, true},
    // Each whole, by the timeline it presents.
    {"offset.mp4", 0, 0, 6, {1, 3, 5}, 16.0 / 9, true, 0, 0},
    {"longgop.mp4", 0, 0, 4.68, {7 - 5.32, 9 - 5.32}, 16.0 / 9, true, 0, 0},
    {"million.mkv", 0, 0, 6, {1, 3, 5}, 16.0 / 9, true, 0, 0},
    {"million.mkv", 2.5, 0, 3.5, {3, 5}, 16.0 / 9, true, 0, 0},
    {"joined.ts", 0, 0, 6, {1, 4}, 352.0 / 288, true, 0, 0},
    {"joined.ts", 3.5, 0, 2.5, {4}, 352.0 / 288, true, 0, 0},  // a clip after the clock started again
};

class Road : public ::testing::TestWithParam<Profile> {
protected:
  void SetUp() override {
    if (Kind("x").empty()) GTEST_SKIP() << "QUORBEL_CONVCTL_KINDS not set";
  }
};

TEST_P(Road, EveryKindMakesItsDisc) {
  const Profile& p = GetParam();
  const bool dvd = p.muxFormat == 8;
  for (const FileKind& k : kKinds) {
    SCOPED_TRACE(std::string(k.name) + " from " + std::to_string(k.start) + " s for " + p.name);
    const std::string stem = "road_" + std::to_string(p.number);
    ConvertRequest request;
    const std::string input = Kind(k.name), video = stem + "_vid.mpg", audio = stem + "_aud.mpg";
    request.input = input.c_str();
    request.videoOutput = video.c_str();
    request.audioOutput = audio.c_str();
    request.start = k.start;
    request.stop = k.stop;
    ASSERT_TRUE(TargetForProfile(p.number, dvd ? 6000 : 0, dvd ? 224 : 0, false, false, &request.target));
    Recorder recorder;
    std::string reason;
    ConvertReport report;
    ASSERT_EQ(kClipOk, ConvertClip(request, &recorder, &report, &reason)) << reason;
    EXPECT_NEAR(k.length, report.seconds, 0.05);
    // The video never needs more than the disc's rate (beyond what its
    // decoder buffer holds at the start).
    double videoBits = FileSize(video) * 8.0;
    EXPECT_LE(videoBits, p.maxVideoBits * report.seconds + p.bufferBits) << "video rate";
    EXPECT_EQ(0, LatePictures(video, p.maxVideoBits, p.bufferBits, p.rate)) << "the decoder's buffer ran dry";

    MuxJob mux;
    mux.formatCode = p.muxFormat;
    mux.video = video;
    mux.audio = audio;
    mux.output = stem + ".mpg";
    MuxOutcome muxed;
    ASSERT_EQ(0, RunMux(mux, &muxed)) << muxed.message;
    std::string watched = mux.output;
    if (dvd) {
      AuthorJob author;
      author.inputs.push_back(mux.output);
      author.discFolder = stem + "_disc";
      author.tvType = p.number == 7 ? 1 : 0;
      AuthorListener quiet;
      AuthorOutcome authored;
      ASSERT_TRUE(AuthorDvd(author, &quiet, &authored)) << authored.error;
      watched = author.discFolder + "/VIDEO_TS/VTS_01_1.VOB";
    }
    Seen seen = Watch(watched);
    EXPECT_EQ(p.width, seen.width);
    EXPECT_EQ(p.height, seen.height);
    EXPECT_EQ(dvd ? "ac3" : "mp2", seen.audioCodec);
    EXPECT_NEAR(k.length * p.rate, seen.pictures, 1.5);
    EXPECT_NEAR(k.length, seen.soundSeconds, 0.08);
    if (k.silent) {
      EXPECT_TRUE(seen.beeps.empty()) << "silence";
    }
    for (double m : k.markers) {
      double at = m - k.start;
      double flash = Nearest(seen.flashes, at), beep = Nearest(seen.beeps, at);
      EXPECT_NEAR(at, flash, 1.0 / p.rate + 0.01) << "the flash of the marker at " << m << " s";
      EXPECT_NEAR(flash, beep, 0.040) << "the beep of the marker at " << m << " s: flash at " << flash << " s";
    }
    if (k.aspect > 0) {
      // The content's shape on the screen: its pixels times their shape.
      ASSERT_GT(seen.right, seen.left);
      double shown = (seen.right - seen.left + 1) * av_q2d(seen.sar) / (seen.bottom - seen.top + 1);
      EXPECT_NEAR(k.aspect, shown, k.aspect * 0.04) << "the picture's shape";
    }
    if (k.marked) {
      EXPECT_LT(seen.boxX, 0.5) << "the picture is upright and not mirrored";
      EXPECT_LT(seen.boxY, 0.5) << "the picture is upright";
      EXPECT_GE(seen.boxX, 0);
    }
    if (k.fields != 0) {
      bool keep = p.number != 2 && p.height == (k.fields == 1 ? 576 : 480) && std::fabs(p.rate - k.fieldRate) < 0.01;
      const int fielded = static_cast<int>(std::lround((k.length - k.fieldsFrom) * p.rate));
      EXPECT_NEAR(keep ? fielded : 0, seen.interlaced, 1) << "pictures coded as fields";
      if (keep) {
        EXPECT_EQ(k.fields == 1 ? seen.interlaced : 0, seen.topFirst) << "field order";
      }
      if (!keep && k.fieldsFrom > 0) {
        // Deinterlaced as soon as the fields come: the bar is whole.
        int blended = 0;
        for (size_t n = static_cast<size_t>((k.fieldsFrom + 0.2) * p.rate); n < seen.brightest.size(); ++n)
          if (seen.brightest[n] < 190) ++blended;
        EXPECT_EQ(0, blended) << "pictures whose fields are blended";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, Road, ::testing::ValuesIn(kProfiles),
                         [](const ::testing::TestParamInfo<Profile>& info) {
                           return std::string("profile") + std::to_string(info.param.number);
                         });

// Four seconds of TV snow in a 20 s clip, the hardest pictures there are:
// a VCD's, an SVCD's and a DVD's video still never need more than their
// rate and buffer give.
TEST(RoadBuffer, SnowStaysWithinTheRateAndBuffer) {
  if (Kind("x").empty()) GTEST_SKIP() << "QUORBEL_CONVCTL_KINDS not set";
  for (const Profile& p : kEveryDisc) {
    SCOPED_TRACE(p.name);
    ConvertRequest request;
    const std::string input = Kind("snow.mp4");
    request.input = input.c_str();
    request.videoOutput = "snow_vid.mpg";
    request.audioOutput = "snow_aud.mpg";
    ASSERT_TRUE(TargetForProfile(p.number, p.muxFormat == 8 ? 6000 : 0, 0, false, false, &request.target));
    Recorder recorder;
    std::string reason;
    ASSERT_EQ(kClipOk, ConvertClip(request, &recorder, nullptr, &reason)) << reason;
    EXPECT_EQ(0, LatePictures("snow_vid.mpg", p.maxVideoBits, p.bufferBits, p.rate)) << "the decoder's buffer ran dry";
  }
}

// Splitting leaves clips of a few pictures (a film a little longer than
// the clip length), and users pick short ranges: a clip of any length,
// busy pictures or calm ones, makes streams that multiplex for its disc.
TEST(RoadShortClips, AnyLengthMakesItsDisc) {
  if (Kind("x").empty()) GTEST_SKIP() << "QUORBEL_CONVCTL_KINDS not set";
  const char* sources[] = {"busy.mp4", "holed.mkv"};
  const double lengths[] = {0.04, 0.2, 0.6, 1.0};
  for (const Profile& p : kEveryDisc)
    for (const char* source : sources)
      for (double length : lengths) {
        SCOPED_TRACE(std::string(p.name) + " " + source + " " + std::to_string(length) + " s");
        ConvertRequest request;
        const std::string input = Kind(source);
        request.input = input.c_str();
        request.videoOutput = "short_vid.mpg";
        request.audioOutput = "short_aud.mpg";
        request.start = 2.0;
        request.stop = 2.0 + length;
        ASSERT_TRUE(TargetForProfile(p.number, p.muxFormat == 8 ? 6000 : 0, p.muxFormat == 8 ? 224 : 0, false, false,
                                     &request.target));
        Recorder recorder;
        std::string reason;
        ASSERT_EQ(kClipOk, ConvertClip(request, &recorder, nullptr, &reason)) << reason;
        EXPECT_EQ(0, LatePictures("short_vid.mpg", p.maxVideoBits, p.bufferBits, p.rate)) << "the decoder's buffer ran dry";
        MuxJob mux;
        mux.formatCode = p.muxFormat;
        mux.video = "short_vid.mpg";
        mux.audio = "short_aud.mpg";
        mux.output = "short.mpg";
        MuxOutcome muxed;
        EXPECT_EQ(0, RunMux(mux, &muxed)) << muxed.message;
      }
}

// Stop is seen between any two pictures: on a file whose second picture
// comes an hour after its first, a stop asked for after 5 s of output ends
// the conversion there, not an hour of pictures later.
TEST(RoadStop, EndsBetweenRepeatedPictures) {
  if (Kind("x").empty()) GTEST_SKIP() << "QUORBEL_CONVCTL_KINDS not set";
  class StopAfter : public Recorder {
  public:
    bool Continue() override { return positions.empty() || positions.back() < 5.0; }
  } stopper;
  ConvertRequest request;
  const std::string input = Kind("hourgap.mkv");
  request.input = input.c_str();
  request.videoOutput = "stop_vid.mpg";
  request.audioOutput = "stop_aud.mpg";
  ASSERT_TRUE(TargetForProfile(7, 6000, 224, false, false, &request.target));
  std::string reason;
  EXPECT_EQ(kClipCancelled, ConvertClip(request, &stopper, nullptr, &reason)) << reason;
  ASSERT_FALSE(stopper.positions.empty());
  EXPECT_LT(stopper.positions.back(), 5.1);
  EXPECT_FALSE(FileExists("stop_vid.mpg"));
  EXPECT_FALSE(FileExists("stop_aud.mpg"));
}

}  // namespace
