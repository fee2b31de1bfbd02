// Memory of the conversion road on the file with an hour between two
// pictures: each conversion runs in a child process whose peak is read
// back (fork and wait4, so natively only).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "standins/convctl/media_convert.h"
#include "standins/convctl/tests/clip_test_support.h"

using namespace convctl;
using namespace convctl_test;

namespace {

// Peak memory of a conversion in a child process, kilobytes.
long PeakKilobytes(const std::string& input, long profile, double stop) {
  pid_t child = fork();
  if (child == 0) {
    ConvertRequest request;
    request.input = input.c_str();
    request.videoOutput = "memory_vid.mpg";
    request.audioOutput = "memory_aud.mpg";
    request.stop = stop;
    TargetForProfile(profile, 6000, 224, false, false, &request.target);
    Recorder recorder;
    _exit(ConvertClip(request, &recorder, nullptr, nullptr));
  }
  int status = 0;
  struct rusage usage;
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

// Memory stays flat: ten times the length of held picture and missing
// sound takes no more memory than the short clip.
TEST(RoadMemory, HeldPicturesAndSilenceStayFlat) {
  if (Kind("x").empty()) GTEST_SKIP() << "QUORBEL_CONVCTL_KINDS not set";
  long shortClip = PeakKilobytes(Kind("hourgap.mkv"), 2, 12);
  long longClip = PeakKilobytes(Kind("hourgap.mkv"), 2, 120);
  ASSERT_GT(shortClip, 0);
  ASSERT_GT(longClip, 0);
  EXPECT_LT(longClip, shortClip * 1.2) << "peak " << shortClip << " kB for 12 s, " << longClip << " kB for 120 s";
}

}  // namespace
