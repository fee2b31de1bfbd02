// The timeline a file presents, which decides what is converted: where its
// first picture or sound lies on the file's clock and how long it lasts to
// the end of its last one. Neither the container's duration (an MP4 or a
// Matroska file may count from 10 s or from a million) nor a count of
// frames (an edit list hides some) says that; the streams' own times do.
//
// Transport and program streams (and FLV, Ogg) may start their clock again
// where two recordings were joined; a ClockMender keeps their times rising
// across such a jump, so that what comes after it follows what came before.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace convctl {

class ClockMender {
public:
  // Mends only the formats whose clock may jump; others pass unchanged.
  explicit ClockMender(const AVFormatContext* context);
  // Shifts the packet's times (in its stream's time base) onto the mended clock.
  void Mend(AVPacket* packet);
  // Whether a jump has been mended so far.
  bool Jumped() const { return offsets_.size() > 1; }

private:
  struct StreamClock {
    int64_t next = AV_NOPTS_VALUE;  // where its next packet is due, mended microseconds
    size_t era = 0;                 // which offset its packets take
  };
  const AVFormatContext* context_;
  bool active_;
  // Microseconds added to the file's clock: one for each stretch between
  // jumps. The first stream to jump opens the next; the others join it when
  // they reach the jump too.
  std::vector<int64_t> offsets_{0};
  std::vector<StreamClock> streams_;
};

struct Timeline {
  double start = 0;      // seconds of the file's clock where its first picture or sound lies
  double length = 0;     // seconds from there to the end of its last picture or sound
  double announced = 0;  // the length its headers give; 0 when they give none we trust
  bool jumps = false;    // its clock starts again somewhere: read it from the start, mended
};

// Measures the timeline of the chosen streams (audioIndex -1: none) of an
// open file, reading what it needs (the last stretch of the file, or for a
// file whose clock may jump, samples of it and the stretches between
// samples that do not follow on). The context's read position is lost.
// keepGoing, when given, is asked now and then; when it answers false the
// measuring stops.
enum { kTimelineOk = 0, kTimelineUnknown = 1, kTimelineStopped = 2 };
int MeasureTimeline(const char* path, AVFormatContext* context, int videoIndex, int audioIndex, Timeline* timeline,
                    const std::function<bool()>& keepGoing = nullptr);

// Why a file is cut short ("" when it is whole): its streams end well
// before the length its headers give.
std::string CutShort(const Timeline& timeline);

}  // namespace convctl
