// Conversion benchmark: the stand-ins' road for a PAL DVD (conversion,
// multiplexing and DVD authoring, quorbel_sample_job profile 7) against
// ffmpeg's own command line (-target pal-dvd) on the same clip. Both are
// whole processes, timed the same way from start to exit, in turns within
// each round (the one that goes first alternates), so that load from
// elsewhere falls on both alike. It reports the medians and the spread of
// each round's wall-clock and processor-time ratios; it does not judge. The
// exit status is non-zero only when either side fails.
//
//   convctl_convert_bench <quorbel_sample_job> <clip> <output folder> [rounds]
//
// Both sides use every core they are given: run it under taskset to
// measure on fewer.
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/bench/whole_process.h"

using bench::Median;
using bench::ProcessRun;
using bench::RunWholeProcess;

namespace {

int Cores() {
  cpu_set_t set;
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: %s <quorbel_sample_job> <clip> <output folder> [rounds]\n", argv[0]);
    return 2;
  }
  const std::string job = argv[1], clip = argv[2], out = argv[3];
  const int rounds = argc > 4 ? std::max(1, atoi(argv[4])) : 5;
  const std::string road = out + "/road", theirs = out + "/bench_ffmpeg.mpg";
  const std::vector<std::string> roadCommand = {job, clip, "7", road};
  const std::vector<std::string> ffmpegCommand = {"ffmpeg", "-nostdin", "-v",          "error", "-y", "-i",
                                                  clip,     "-target",  "pal-dvd", theirs};
  std::vector<double> roadWall, roadCpu, ffWall, ffCpu, wallRatio, cpuRatio;
  printf("%s on %d core(s), %d round(s)\n", clip.c_str(), Cores(), rounds);
  for (int round = 0; round < rounds; ++round) {
    ProcessRun ours, cli;
    bool ok = true;
    for (int turn = 0; turn < 2 && ok; ++turn) {
      if ((turn + round) % 2 == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(road, ignored);  // the authoring wants a new disc folder
        std::filesystem::create_directories(road, ignored);
        if (!(ok = (ours = RunWholeProcess(roadCommand, "/dev/null")).ok))
          fprintf(stderr, "the road failed: %s %s 7 %s\n", job.c_str(), clip.c_str(), road.c_str());
      } else if (!(ok = (cli = RunWholeProcess(ffmpegCommand, "/dev/null")).ok)) {
        fprintf(stderr, "ffmpeg -target pal-dvd failed on %s\n", clip.c_str());
      }
    }
    if (!ok) return 1;
    roadWall.push_back(ours.wall);
    roadCpu.push_back(ours.processor);
    ffWall.push_back(cli.wall);
    ffCpu.push_back(cli.processor);
    wallRatio.push_back(ours.wall / cli.wall);
    cpuRatio.push_back(ours.processor / cli.processor);
    printf("round %d: road %.2f s wall, %.2f s processor; ffmpeg %.2f s wall, %.2f s processor; ratios %.2f wall, "
           "%.2f processor\n",
           round + 1, ours.wall, ours.processor, cli.wall, cli.processor, wallRatio.back(), cpuRatio.back());
  }
  auto spread = [](const std::vector<double>& v) {
    char text[32];
    snprintf(text, sizeof text, "%.2f-%.2f", *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    return std::string(text);
  };
  printf("medians: road %.2f s wall, %.2f s processor; ffmpeg -target pal-dvd %.2f s wall, %.2f s processor\n",
         Median(roadWall), Median(roadCpu), Median(ffWall), Median(ffCpu));
  printf("road / ffmpeg: wall %.2f (rounds %s), processor %.2f (rounds %s); target: wall at most 0.8 on 4 cores\n",
         Median(wallRatio), spread(wallRatio).c_str(), Median(cpuRatio), spread(cpuRatio).c_str());
  std::error_code ignored;
  std::filesystem::remove_all(road, ignored);
  std::filesystem::remove(theirs, ignored);
  return 0;
}
