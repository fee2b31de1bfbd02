#include "standins/convctl/media_timeline.h"

#include "standins/convctl/media_owners.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace convctl {

namespace {

// A clock that moves on by more than this, or back by more than a tenth of
// a second, has jumped; a gap shorter than this is a gap (a lost signal).
constexpr int64_t kJump = 10 * int64_t{AV_TIME_BASE};
constexpr int64_t kBack = AV_TIME_BASE / 10;

// Files up to this size whose clock may jump are read whole; larger ones
// are sampled, and only the stretches between samples that do not follow
// on are read.
constexpr int64_t kReadWhole = 64 << 20;
constexpr int kSamples = 32;

int64_t Micro(int64_t ts, AVRational timeBase) { return av_rescale_q(ts, timeBase, AV_TIME_BASE_Q); }

// Times come from the file: sums and differences of them stop at the ends
// of the range instead of wrapping.
int64_t Sum(int64_t a, int64_t b) {
  int64_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? INT64_MAX : INT64_MIN + 1;
}
int64_t Difference(int64_t a, int64_t b) {
  int64_t difference;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? INT64_MAX : INT64_MIN + 1;
}

double Seconds(int64_t micro) { return micro / static_cast<double>(AV_TIME_BASE); }

bool ClockMayJump(const AVFormatContext* context) { return (context->iformat->flags & AVFMT_TS_DISCONT) != 0; }

// Where the chosen streams' packets end, on the mended clock, microseconds.
class EndWatch {
public:
  EndWatch(const AVFormatContext* context, int video, int audio) : context_(context), video_(video), audio_(audio) {}

  bool Chosen(int index) const { return index == video_ || (audio_ >= 0 && index == audio_); }

  void See(const AVPacket* p) {
    if (!Chosen(p->stream_index) || (p->flags & AV_PKT_FLAG_DISCARD) != 0) return;
    const AVStream* s = context_->streams[p->stream_index];
    int64_t at = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
    if (at == AV_NOPTS_VALUE) return;
    int64_t end = Sum(Micro(at, s->time_base), p->duration > 0 ? Micro(p->duration, s->time_base) : Lasting(s));
    end_ = end_ == AV_NOPTS_VALUE ? end : std::max(end_, end);
  }
  int64_t End() const { return end_; }

private:
  // A packet that does not say how long it lasts: a picture or a sound
  // frame of the stream's usual length.
  int64_t Lasting(const AVStream* s) const {
    const AVCodecParameters* p = s->codecpar;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO && s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0)
      return av_rescale(AV_TIME_BASE, s->avg_frame_rate.den, s->avg_frame_rate.num);
    if (p->codec_type == AVMEDIA_TYPE_AUDIO && p->frame_size > 0 && p->sample_rate > 0)
      return av_rescale(AV_TIME_BASE, p->frame_size, p->sample_rate);
    return 0;
  }

  const AVFormatContext* context_;
  int video_, audio_;
  int64_t end_ = AV_NOPTS_VALUE;
};

// Reads what the measuring needs of one open file, asking now and then
// whether to go on (a conversion can be stopped while it measures).
class TimelineReader {
public:
  TimelineReader(const char* path, AVFormatContext* context, int video, int audio,
                 const std::function<bool()>& keepGoing)
      : path_(path), context_(context), video_(video), audio_(audio), keepGoing_(keepGoing) {}

  bool Stopped() const { return stopped_; }

  // The end of a file whose clock runs on: from its last key picture (or,
  // where it cannot seek or finds nothing there, from its start) to its
  // end. Microseconds; NOPTS when no time stamp can be read.
  int64_t EndOfSteadyFile(int64_t lastClaim) {
    const AVStream* s = context_->streams[video_];
    int64_t target = av_rescale_q(Sum(lastClaim, 60 * int64_t{AV_TIME_BASE}), AV_TIME_BASE_Q, s->time_base);
    if (av_seek_frame(context_, video_, target, AVSEEK_FLAG_BACKWARD) >= 0) {
      int64_t end = ReadToEnd(context_);
      if (end != AV_NOPTS_VALUE || stopped_) return end;
    }
    FormatInput reopened;
    if (avformat_open_input(&reopened.context, path_, nullptr, nullptr) < 0 ||
        avformat_find_stream_info(reopened.context, nullptr) < 0 ||
        reopened.context->nb_streams != context_->nb_streams)
      return AV_NOPTS_VALUE;
    return ReadToEnd(reopened.context);
  }

  // The end of a file whose clock may jump, on the mended clock: a file up
  // to kReadWhole is read whole; a larger one is sampled at kSamples byte
  // positions, and a stretch between two samples is read whole only where
  // its time does not follow from its bytes as the others' do.
  int64_t EndOfJumpingFile(bool* jumps) {
    int64_t size = avio_size(context_->pb);
    if (size <= 0 || size <= kReadWhole) {
      Stretch whole = ReadStretch(0, -1);
      *jumps = whole.jumped;
      return whole.end;
    }
    std::vector<Sample> samples;
    for (int k = 0; k < kSamples && !stopped_; ++k) {
      Sample s;
      if (!SampleAt(size / kSamples * k, &s)) break;
      if (samples.empty() || s.at > samples.back().at) samples.push_back(s);
    }
    if (samples.empty() || stopped_) return AV_NOPTS_VALUE;
    const double rate = MedianBytesPerSecond(samples);
    int64_t mended = samples[0].clock;  // the mended clock at the sample in hand
    for (size_t k = 1; k < samples.size(); ++k) {
      int64_t step = Difference(samples[k].clock, samples[k - 1].clock);
      double expected = rate > 0 ? (samples[k].at - samples[k - 1].at) / rate : 0;
      bool follows = rate > 0 && step >= 0 && Seconds(step) <= expected * 4 + Seconds(kJump) &&
                     Seconds(step) >= expected / 4 - Seconds(kJump);
      if (!follows) {
        Stretch between = ReadStretch(samples[k - 1].at, samples[k].at);
        if (between.reached == AV_NOPTS_VALUE) return AV_NOPTS_VALUE;
        step = Difference(between.reached, samples[k - 1].clock);
        *jumps = *jumps || between.jumped;
      }
      mended = Sum(mended, step);
    }
    Stretch last = ReadStretch(samples.back().at, -1);
    if (last.end == AV_NOPTS_VALUE) return AV_NOPTS_VALUE;
    *jumps = *jumps || last.jumped;
    return Sum(mended, Difference(last.end, samples.back().clock));
  }

private:
  struct Sample {
    int64_t clock;  // the video's first decoding time there, raw clock, microseconds
    int64_t at;     // where its packet lies
  };
  // What reading a stretch found: the mended time reached at its end, the
  // mended end of the chosen streams, and whether the clock jumped.
  struct Stretch {
    int64_t reached = AV_NOPTS_VALUE;
    int64_t end = AV_NOPTS_VALUE;
    bool jumped = false;
  };

  bool Read(AVFormatContext* context, AVPacket* packet) {
    if (keepGoing_ && ++reads_ % 1024 == 0 && !keepGoing_()) stopped_ = true;
    return !stopped_ && av_read_frame(context, packet) >= 0;
  }

  int64_t ReadToEnd(AVFormatContext* context) {
    Packet packet;
    EndWatch watch(context, video_, audio_);
    while (Read(context, packet.packet)) {
      watch.See(packet.packet);
      av_packet_unref(packet.packet);
    }
    return stopped_ ? AV_NOPTS_VALUE : watch.End();
  }

  // The video's first decoding time at or after a byte position; false at
  // the end of the file.
  bool SampleAt(int64_t position, Sample* sample) {
    if (av_seek_frame(context_, -1, position, AVSEEK_FLAG_BYTE) < 0) return false;
    Packet packet;
    for (int read = 0; read < 4096 && Read(context_, packet.packet); ++read) {
      const AVPacket* p = packet.packet;
      int64_t stamp = p->dts != AV_NOPTS_VALUE ? p->dts : p->pts;
      bool found = p->stream_index == video_ && stamp != AV_NOPTS_VALUE && p->pos >= 0;
      if (found) {
        sample->clock = Micro(stamp, context_->streams[video_]->time_base);
        sample->at = p->pos;
      }
      av_packet_unref(packet.packet);
      if (found) return true;
    }
    return false;
  }

  // Bytes per second of the stretches between samples that run forward,
  // the median; 0 when none does.
  static double MedianBytesPerSecond(const std::vector<Sample>& samples) {
    std::vector<double> rates;
    for (size_t k = 1; k < samples.size(); ++k)
      if (samples[k].clock > samples[k - 1].clock)
        rates.push_back(static_cast<double>(samples[k].at - samples[k - 1].at) /
                        Seconds(Difference(samples[k].clock, samples[k - 1].clock)));
    std::sort(rates.begin(), rates.end());
    return rates.empty() ? 0 : rates[rates.size() / 2];
  }

  // Reads from a byte position to the end of the file (until < 0), or to
  // the video's first decoding time at or after `until`, mending the clock.
  Stretch ReadStretch(int64_t from, int64_t until) {
    Stretch stretch;
    if (av_seek_frame(context_, -1, from, AVSEEK_FLAG_BYTE) < 0) return stretch;
    ClockMender mender(context_);
    EndWatch watch(context_, video_, audio_);
    Packet packet;
    while (Read(context_, packet.packet)) {
      AVPacket* p = packet.packet;
      bool done = false;
      if (watch.Chosen(p->stream_index)) {
        mender.Mend(p);
        watch.See(p);
        if (until >= 0 && p->stream_index == video_ && p->pos >= until && p->dts != AV_NOPTS_VALUE) {
          stretch.reached = Micro(p->dts, context_->streams[video_]->time_base);
          done = true;
        }
      }
      av_packet_unref(p);
      if (done) break;
    }
    if (stopped_) return Stretch();
    stretch.end = watch.End();
    stretch.jumped = mender.Jumped();
    return stretch;
  }

  const char* path_;
  AVFormatContext* context_;
  int video_, audio_;
  const std::function<bool()>& keepGoing_;
  int64_t reads_ = 0;
  bool stopped_ = false;
};

}  // namespace

ClockMender::ClockMender(const AVFormatContext* context)
    : context_(context), active_(ClockMayJump(context)) {}

void ClockMender::Mend(AVPacket* p) {
  if (!active_ || p->stream_index < 0 || static_cast<unsigned>(p->stream_index) >= context_->nb_streams) return;
  if (streams_.size() < context_->nb_streams) streams_.resize(context_->nb_streams);
  const AVRational tb = context_->streams[p->stream_index]->time_base;
  StreamClock& c = streams_[p->stream_index];
  if (p->dts != AV_NOPTS_VALUE) {
    const int64_t raw = Micro(p->dts, tb);
    int64_t at = Sum(raw, offsets_[c.era]);
    if (c.next != AV_NOPTS_VALUE && (at < Difference(c.next, kBack) || at > Sum(c.next, kJump))) {
      // Another stream may have jumped here already: join it when it puts
      // this packet near where this stream had got to.
      size_t era = c.era + 1;
      while (era < offsets_.size() && std::llabs(Difference(Sum(raw, offsets_[era]), c.next)) > kJump) ++era;
      if (era == offsets_.size()) offsets_.push_back(Difference(c.next, raw));
      c.era = era;
      at = Sum(raw, offsets_[era]);
    }
    c.next = Sum(at, p->duration > 0 ? Micro(p->duration, tb) : 0);
  }
  const int64_t shift = av_rescale_q(offsets_[c.era], AV_TIME_BASE_Q, tb);
  if (p->pts != AV_NOPTS_VALUE) p->pts += shift;
  if (p->dts != AV_NOPTS_VALUE) p->dts += shift;
}

int MeasureTimeline(const char* path, AVFormatContext* context, int video, int audio, Timeline* timeline,
                    const std::function<bool()>& keepGoing) {
  *timeline = Timeline();
  // Where the chosen streams start, on the file's clock.
  int64_t first = AV_NOPTS_VALUE;
  for (int index : {video, audio}) {
    if (index < 0) continue;
    const AVStream* s = context->streams[index];
    if (s->start_time == AV_NOPTS_VALUE) continue;
    int64_t start = Micro(s->start_time, s->time_base);
    first = first == AV_NOPTS_VALUE ? start : std::min(first, start);
  }
  if (first == AV_NOPTS_VALUE) first = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;

  // What the headers say: the video stream's own length, else the
  // container's, which some count from the clock's zero and some from the
  // file's start (the earlier end is taken). An AVI's header also counts
  // its pictures; an MP4's count holds the pictures its edit list hides too,
  // so there the track's length alone speaks. A file whose clock may jump
  // is a stream: it says nothing of its end.
  int64_t claim = AV_NOPTS_VALUE;
  if (!ClockMayJump(context)) {
    const AVStream* s = context->streams[video];
    if (s->duration > 0 && s->start_time != AV_NOPTS_VALUE)
      claim = Sum(Micro(s->start_time, s->time_base), Micro(s->duration, s->time_base));
    else if (context->duration > 0)
      claim = std::min(context->duration, Sum(first, context->duration));
    const bool edits = strstr(context->iformat->name, "mp4") != nullptr;
    if (!edits && s->nb_frames > 0 && s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0) {
      int64_t counted = Sum(first, av_rescale_q(s->nb_frames, av_inv_q(s->avg_frame_rate), AV_TIME_BASE_Q));
      claim = claim == AV_NOPTS_VALUE ? counted : std::max(claim, counted);
    }
  }

  TimelineReader reader(path, context, video, audio, keepGoing);
  const int64_t end = ClockMayJump(context) ? reader.EndOfJumpingFile(&timeline->jumps)
                                            : reader.EndOfSteadyFile(claim != AV_NOPTS_VALUE ? claim : first);
  if (reader.Stopped()) return kTimelineStopped;
  if (end == AV_NOPTS_VALUE || end <= first) return kTimelineUnknown;
  timeline->start = Seconds(first);
  timeline->length = Seconds(Difference(end, first));
  if (claim != AV_NOPTS_VALUE && claim > first) timeline->announced = Seconds(Difference(claim, first));
  return kTimelineOk;
}

std::string CutShort(const Timeline& timeline) {
  if (timeline.announced <= timeline.length + 1.0) return std::string();
  char text[160];
  snprintf(text, sizeof text, "The video ends after %.1f s of the %.1f s its header gives: the file is cut short or damaged",
           timeline.length, timeline.announced);
  return text;
}

}  // namespace convctl
