// FFmpeg's demuxers and decoders read the source; its filter graphs
// (media_graphs.h) fit the pictures into the profile's and the sound into
// its rate; FFmpeg's MPEG-1/2 video, MPEG layer II and AC-3 encoders write
// the two elementary streams as raw bytes (no container: the multiplexer
// joins them).
//
// Time: a frame's time is its time stamp less the file's start, so 0 is
// the first moment of the file whatever its container counts from. Every
// picture and every sound frame is laid at its own time: pictures are
// repeated or dropped to the profile's frame rate and the last one is held
// to the clip's end; gaps in the sound become silence, overlaps are cut.
// Long gaps are filled piece by piece, so memory stays flat.
//
// Threads: the caller's thread reads, decodes and converts the sound; the
// pictures' filter graphs and their encoder each run on a thread of their
// own (see "The pictures' threads"). The caller's observer is called on
// the caller's thread only: Continue between any two packets and after
// each picture's progress, so that a stop is seen at once.
#include "standins/convctl/media_convert.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/cpu.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "standins/common/utf8_files.h"
#include "standins/convctl/bounded_queue.h"
#include "standins/convctl/media_graphs.h"
#include "standins/convctl/media_owners.h"
#include "standins/convctl/media_timeline.h"
#include "standins/dvdauthor/dvd_stream_facts.h"

namespace convctl {

namespace {

// A short FFmpeg error text.
std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = "";
  av_strerror(error, text, sizeof text);
  return text;
}

// FFmpeg reports on stderr unless told not to; the control has no console.
void QuietFfmpeg() {
  static bool once = [] {
    av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  (void)once;
}

int OpenInput(const char* path, FormatInput* input, std::string* reason) {
  QuietFfmpeg();
  int error = avformat_open_input(&input->context, path, nullptr, nullptr);
  if (error < 0) {
    *reason = error == AVERROR(ENOENT) ? "The file cannot be opened"
                                      : "The file is no video file that can be read (" + ErrorText(error) + ")";
    return error;
  }
  error = avformat_find_stream_info(input->context, nullptr);
  if (error < 0) *reason = "The file's streams cannot be read (" + ErrorText(error) + ")";
  return error;
}

// A music file's cover art is a picture, not a video.
bool IsCoverArt(const AVStream* s) { return (s->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0; }

// The best stream of the type that has a decoder, or -1.
int BestStream(AVFormatContext* context, AVMediaType type, const AVCodec** decoder) {
  *decoder = nullptr;
  if (type == AVMEDIA_TYPE_VIDEO) {
    // Only the moving pictures compete.
    for (unsigned i = 0; i < context->nb_streams; ++i)
      if (IsCoverArt(context->streams[i])) context->streams[i]->discard = AVDISCARD_ALL;
  }
  int index = av_find_best_stream(context, type, -1, -1, decoder, 0);
  if (index < 0 || *decoder == nullptr || IsCoverArt(context->streams[index])) return -1;
  const AVCodecParameters* p = context->streams[index]->codecpar;
  if (type == AVMEDIA_TYPE_VIDEO && (p->width <= 0 || p->height <= 0)) return -1;
  if (type == AVMEDIA_TYPE_AUDIO && (p->sample_rate <= 0 || p->ch_layout.nb_channels <= 0)) return -1;
  return index;
}

bool OnlyCoverArt(const AVFormatContext* context) {
  bool art = false;
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    const AVStream* s = context->streams[i];
    if (s->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
    if (!IsCoverArt(s)) return false;
    art = true;
  }
  return art;
}

bool HasStream(const AVFormatContext* context, AVMediaType type) {
  for (unsigned i = 0; i < context->nb_streams; ++i)
    if (context->streams[i]->codecpar->codec_type == type) return true;
  return false;
}

// Why the file cannot be converted: "" when it can. A file without sound
// gets silence; sound that cannot be decoded is not silently dropped.
std::string Unusable(const AVFormatContext* context, int videoIndex, int audioIndex) {
  if (videoIndex < 0 && OnlyCoverArt(context))
    return "The file holds no video, only a still picture (cover art)";
  if (videoIndex < 0) return "The file holds no video that can be decoded";
  const AVCodecParameters* picture = context->streams[videoIndex]->codecpar;
  if (picture->width < 2 || picture->height < 2) {
    char text[96];
    snprintf(text, sizeof text, "The video's pictures are %dx%d pixels, too small to convert", picture->width,
             picture->height);
    return text;
  }
  if (audioIndex < 0 && HasStream(context, AVMEDIA_TYPE_AUDIO)) return "The file holds no audio that can be decoded";
  return std::string();
}

const char* CodecName(const AVCodecParameters* p) {
  const AVCodecDescriptor* d = avcodec_descriptor_get(p->codec_id);
  return d != nullptr ? d->name : "unknown";
}

// The streams a file is converted from and the timeline they present:
// kClipOk, or why not in *reason with kClipUnsupported (no usable streams
// or length) or kClipCannotRead (cut short).
struct Probed {
  int video = -1, audio = -1;
  Timeline timeline;
};
int ProbeStreams(const char* path, AVFormatContext* fc, Probed* probed, std::string* reason,
                 const std::function<bool()>& keepGoing = nullptr) {
  const AVCodec* unused = nullptr;
  probed->video = BestStream(fc, AVMEDIA_TYPE_VIDEO, &unused);
  probed->audio = BestStream(fc, AVMEDIA_TYPE_AUDIO, &unused);
  *reason = Unusable(fc, probed->video, probed->audio);
  if (!reason->empty()) return kClipUnsupported;
  const int measured = MeasureTimeline(path, fc, probed->video, probed->audio, &probed->timeline, keepGoing);
  if (measured == kTimelineStopped) return kClipCancelled;
  if (measured != kTimelineOk || !(probed->timeline.length > 0)) {
    *reason = "The file's length is 0 or unknown";
    return kClipUnsupported;
  }
  *reason = CutShort(probed->timeline);
  return reason->empty() ? kClipOk : kClipCannotRead;
}

}  // namespace

bool ProbeMedia(const char* path, MediaInfo* info) {
  *info = MediaInfo();
  FormatInput input;
  if (OpenInput(path, &input, &info->reason) < 0) return false;
  AVFormatContext* fc = input.context;
  const AVCodec* videoCodec = nullptr;
  const AVCodec* audioCodec = nullptr;
  int v = BestStream(fc, AVMEDIA_TYPE_VIDEO, &videoCodec);
  int a = BestStream(fc, AVMEDIA_TYPE_AUDIO, &audioCodec);
  char text[256];
  int n = snprintf(text, sizeof text, "%s:", fc->iformat->name);
  if (v >= 0) {
    AVStream* s = fc->streams[v];
    AVRational rate = av_guess_frame_rate(fc, s, nullptr);
    info->frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    info->width = s->codecpar->width;
    info->height = s->codecpar->height;
    info->videoBitRate = s->codecpar->bit_rate > 0 && s->codecpar->bit_rate < INT32_MAX
                             ? static_cast<int>(s->codecpar->bit_rate) : 0;
    n += snprintf(text + n, sizeof text - n, " %s %dx%d %.2f fps,", CodecName(s->codecpar), info->width,
                  info->height, info->frameRate);
  } else {
    n += snprintf(text + n, sizeof text - n, " no video,");
  }
  if (a >= 0) {
    const AVCodecParameters* p = fc->streams[a]->codecpar;
    snprintf(text + n, sizeof text - n, " %s %d Hz %d channel(s)", CodecName(p), p->sample_rate,
             p->ch_layout.nb_channels);
  } else {
    snprintf(text + n, sizeof text - n, " no audio");
  }
  info->description = text;
  Probed probed;
  if (ProbeStreams(path, fc, &probed, &info->reason) != kClipOk) return false;
  info->video = info->audio = true;
  info->silent = a < 0;
  info->clockJumps = probed.timeline.jumps;
  info->duration = probed.timeline.length;
  return true;
}

bool TargetForProfile(long profile, long videoKbit, long audioKbit, bool wide, bool crop, TargetFormat* t) {
  bool pal = profile == 2 || profile == 5 || profile == 7;
  *t = TargetFormat();
  t->rateNum = pal ? 25 : 30000;
  t->rateDen = pal ? 1 : 1001;
  t->gop = pal ? 15 : 18;
  t->crop = crop;
  switch (profile) {
    case 1:
    case 2:  // VideoCD: MPEG-1 at a constant rate, 4:3 only
      t->mpegVersion = 1;
      t->width = 352;
      t->height = pal ? 288 : 240;
      return true;
    case 4:
    case 5:
      t->mpegVersion = 2;
      t->width = 480;
      t->height = pal ? 576 : 480;
      t->videoBitRate = 2040000;
      t->videoMaxRate = 2500000;
      t->videoMinRate = 0;
      t->vbvBits = 224 * 1024 * 8;
      t->wide = wide;
      return true;
    case 6:
    case 7:
      t->mpegVersion = 2;
      t->width = 720;
      t->height = pal ? 576 : 480;
      t->videoMaxRate = 8000000;
      t->videoBitRate = videoKbit > 0 ? std::min<long>(videoKbit * 1000, t->videoMaxRate) : 6000000;
      t->videoMinRate = 0;
      t->vbvBits = 224 * 1024 * 8;
      t->wide = wide;
      t->ac3 = true;  // what every DVD player plays, 525-line ones included
      t->sampleRate = 48000;
      if (audioKbit > 0) t->audioBitRate = static_cast<int>(std::min(audioKbit, 448L) * 1000);
      return true;
    default:
      return false;
  }
}

namespace {
int Even(double x) { return std::max(2, static_cast<int>(std::lround(x / 2)) * 2); }
}  // namespace

PictureFit FitPicture(int srcW, int srcH, double sar, const TargetFormat& t) {
  PictureFit f;
  f.srcW = srcW & ~1;
  f.srcH = srcH & ~1;
  f.dstW = t.width;
  f.dstH = t.height;
  if (!(sar > 0)) sar = 1;
  double source = srcW * sar / srcH;
  double target = t.wide ? 16.0 / 9 : 4.0 / 3;
  if (std::fabs(source - target) < 0.01 * target) return f;
  if (t.crop) {
    if (source > target) f.srcW = std::min(f.srcW, Even(srcW * target / source));
    else f.srcH = std::min(f.srcH, Even(srcH * source / target));
    f.srcX = ((srcW - f.srcW) / 2) & ~1;
    f.srcY = ((srcH - f.srcH) / 2) & ~1;
  } else {
    if (source > target) f.dstH = std::min(t.height, Even(t.height * target / source));
    else f.dstW = std::min(t.width, Even(t.width * source / target));
    f.dstX = ((t.width - f.dstW) / 2) & ~1;
    f.dstY = ((t.height - f.dstH) / 2) & ~1;
  }
  return f;
}

std::string CopyMismatch(const SourceInfo& s, long profile) {
  TargetFormat t;
  if (!TargetForProfile(profile, 0, 0, false, false, &t)) return "Unknown profile";
  const bool vcd = t.mpegVersion == 1, dvd = t.width == 720;
  const bool pal = t.rateNum == 25;
  char text[200];
  if (!s.hasVideo) return "The file holds no video";
  if (s.videoVersion != t.mpegVersion)
    return vcd ? "The video is MPEG-2; a VCD needs MPEG-1 video" : "The video is MPEG-1; an SVCD or DVD needs MPEG-2 video";
  bool size = vcd ? s.width == 352 && s.height == t.height
              : dvd ? DvdPictureSizeCode(s.width, s.height) >= 0 && (s.height == t.height || s.height == t.height / 2)
                    : s.width == 480 && s.height == t.height;
  if (!size || std::fabs(s.frameRate - static_cast<double>(t.rateNum) / t.rateDen) > 0.01) {
    snprintf(text, sizeof text, "The picture (%dx%d, %.2f fps) is not the profile's", s.width, s.height, s.frameRate);
    return text;
  }
  // The most video the disc's players read: a VCD's constant rate, an
  // SVCD's and a DVD's peak.
  const int maxVideo = vcd ? 1150000 : dvd ? 9800000 : 2600000;
  if (s.videoBitRate <= 0 || s.videoBitRate > maxVideo) {
    snprintf(text, sizeof text, "The video's rate (%d kbit/s) is above the profile's %d kbit/s", s.videoBitRate / 1000,
             maxVideo / 1000);
    return text;
  }
  if (s.audio == kAudioAc3 ? !dvd : s.audio != kAudioMpeg || s.audioLayer != 2 || (dvd && !pal))
    return dvd ? (pal ? "The audio is neither AC-3 nor MPEG layer II" : "The audio is no AC-3, which an NTSC DVD needs")
               : "The audio is no MPEG layer II, which a VCD or SVCD needs";
  const int maxAudio = s.audio == kAudioAc3 ? 448000 : vcd ? 224000 : 384000;
  if (s.sampleRate != t.sampleRate || s.audioChannels < 1 || s.audioChannels > (s.audio == kAudioAc3 ? 5 : 2) ||
      s.audioBitRate > maxAudio) {
    snprintf(text, sizeof text, "The audio (%d Hz, %d channel(s), %d kbit/s) is not the profile's", s.sampleRate,
             s.audioChannels, s.audioBitRate / 1000);
    return text;
  }
  return std::string();
}

namespace {

// One of the two output files, removed unless kept.
class OutputFile {
public:
  explicit OutputFile(const char* path) : path_(path), file_(OpenUtf8File(path_, "wb")) {}
  ~OutputFile() {
    if (file_ != nullptr) fclose(file_);
    if (!kept_) RemoveUtf8File(path_);
  }
  bool Open() const { return file_ != nullptr; }
  bool Write(const AVPacket* p) { return Write(p->data, static_cast<size_t>(p->size)); }
  bool Write(const uint8_t* data, size_t size) {
    if (file_ != nullptr && fwrite(data, 1, size, file_) != size) failed_ = true;
    return !failed_;
  }
  bool Keep() {
    if (fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    kept_ = !failed_;
    return kept_;
  }

private:
  std::string path_;
  FILE* file_;
  bool failed_ = false;
  bool kept_ = false;
};

// The video encoder's slices: half the cores the process may use. It is one
// of three stages that overlap; more slices only take turns from the
// decoder on a busy machine, each picture waiting for its slowest slice
// (measured slower with one slice a core).
int EncoderThreads() { return std::max(1, std::min(8, av_cpu_count() / 2)); }

// The MPEG-1 default intra matrix, in raster order.
const uint16_t kMpeg1Intra[64] = {8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37,
                                  19, 22, 26, 27, 29, 34, 34, 38, 22, 22, 26, 27, 29, 34, 37, 40,
                                  22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32, 35, 40, 48, 58,
                                  26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

// The decoder's buffer as the encoder's rate control counts it: filled at
// the rate while there is room, emptied by each coded picture. An encoder
// started anew mid-stream begins where the one before left it.
class DecoderBuffer {
public:
  bool Started() const { return size_ > 0; }
  void Start(double bits, double size, double perPicture) {
    fullness_ = bits;
    size_ = size;
    perPicture_ = perPicture;
  }
  void Take(int bytes) { fullness_ = std::min(size_, std::max(0.0, fullness_ - bytes * 8.0) + perPicture_); }
  double Fullness() const { return fullness_; }

private:
  double fullness_ = 0, size_ = 0, perPicture_ = 0;  // bits
};

// The first reason a part of the conversion gives for failing.
class FirstReason {
public:
  int Fail(int result, const std::string& why) {
    if (why_.empty()) why_ = why;
    return result;
  }
  const std::string& Why() const { return why_; }

private:
  std::string why_;
};

// Writes the packets the encoder has ready (a video's sizes also leave its
// decoder buffer): kClipOk, or a failure given to failure.
int WritePackets(AVCodecContext* encoder, OutputFile* file, DecoderBuffer* buffer, FirstReason* failure) {
  Packet packet;
  while (true) {
    int error = avcodec_receive_packet(encoder, packet.packet);
    if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return kClipOk;
    if (error < 0) return failure->Fail(kClipCannotWrite, "The encoder failed (" + ErrorText(error) + ")");
    if (buffer != nullptr) buffer->Take(packet.packet->size);
    bool ok = file->Write(packet.packet);
    av_packet_unref(packet.packet);
    if (!ok) return failure->Fail(kClipCannotWrite, "The stream cannot be written");
  }
}

// ---- The pictures' threads -----------------------------------------------------
//
// Decoding (on the caller's thread), the picture path and the MPEG video
// encoder overlap, each on a thread of its own, with a short queue between
// them, so that memory stays flat however far one stage could run ahead.

// A decoded picture for the picture path, its pts in the source's time
// base from the clip's start.
struct PictureJob {
  Frame picture;
  double time = 0;  // seconds from the clip's start
  PictureInput input;
};

// The picture path's output for the encoder: the next picture, or the end
// of the sequence so far.
struct EncoderJob {
  Frame picture;
  bool endSequence = false;
  bool fields = false;  // the path that made it keeps the source's fields
  bool topFieldFirst = true;
};

// The pictures through filter graphs into the profile's size, shape and
// rate: a graph for the pictures' layout, made anew when it changes; the
// one before shows its last picture up to the new one's time.
class PicturePath : public FirstReason {
public:
  PicturePath(const TargetFormat& t, double clipLength, double timeBase)
      : t_(t), fps_(static_cast<double>(t.rateNum) / t.rateDen), clipLength_(clipLength), timeBase_(timeBase) {}
  // Until the pictures end (the last lasts to the clip's end): kClipOk,
  // kClipCancelled when a queue was stopped, or a failure.
  int Run(BoundedQueue<PictureJob>* pictures, BoundedQueue<EncoderJob>* encoder);

private:
  int Take(PictureJob* job);
  int Start(const PictureInput& input, double boundary);
  int Drain();
  int Send(EncoderJob&& job) { return encoder_->Push(std::move(job)) ? kClipOk : kClipCancelled; }

  const TargetFormat& t_;
  const double fps_, clipLength_, timeBase_;
  BoundedQueue<EncoderJob>* encoder_ = nullptr;
  PictureGraph graph_;
  PictureInput input_;
  int64_t made_ = 0;             // pictures sent to the encoder
  bool sequenceOpen_ = false;    // the encoder has a sequence going,
  bool sequenceFields_ = false;  // one that codes fields
};

int PicturePath::Run(BoundedQueue<PictureJob>* pictures, BoundedQueue<EncoderJob>* encoder) {
  encoder_ = encoder;
  PictureJob job;
  while (pictures->Pop(&job)) {
    int result = Take(&job);
    if (result != kClipOk) return result;
  }
  if (pictures->Stopped()) return kClipCancelled;
  if (graph_.Built()) {
    if (!graph_.Close(std::llround(clipLength_ / timeBase_))) return Fail(kClipCannotRead, "The pictures cannot be converted");
    int result = Drain();
    if (result != kClipOk) return result;
  }
  encoder->Close();
  return kClipOk;
}

int PicturePath::Take(PictureJob* job) {
  if (!graph_.Built() || !(job->input == input_)) {
    int result = Start(job->input, job->time);
    if (result != kClipOk) return result;
  }
  if (!graph_.Push(job->picture.frame)) return Fail(kClipCannotRead, "A picture of the video cannot be converted");
  return Drain();
}

int PicturePath::Start(const PictureInput& input, double boundary) {
  if (graph_.Built()) {
    if (!graph_.Close(std::llround(boundary / timeBase_))) return Fail(kClipCannotRead, "The pictures cannot be converted");
    int result = Drain();
    if (result != kClipOk) return result;
  }
  std::string error;
  if (!graph_.Build(input, t_, made_ / fps_, &error))
    return Fail(kClipCannotRead, "The pictures cannot be converted: " + error);
  input_ = input;
  // Fields from here on that the encoder, started progressive, cannot
  // flag: it ends its sequence and the next begins one that codes fields.
  if (sequenceOpen_ && graph_.KeepsFields() && !sequenceFields_) {
    sequenceOpen_ = false;
    EncoderJob end;
    end.endSequence = true;
    return Send(std::move(end));
  }
  return kClipOk;
}

int PicturePath::Drain() {
  while (true) {
    EncoderJob job;
    int got = graph_.Pull(job.picture.frame);
    if (got == kGraphNeedsInput || got == kGraphEnded) return kClipOk;
    if (got < 0) return Fail(kClipCannotRead, "The pictures cannot be converted");
    job.fields = graph_.KeepsFields();
    job.topFieldFirst = graph_.TopFieldFirst();
    if (!sequenceOpen_) {  // the encoder opens for this picture
      sequenceOpen_ = true;
      sequenceFields_ = job.fields;
    }
    ++made_;
    int result = Send(std::move(job));
    if (result != kClipOk) return result;
  }
}

// The MPEG video encoder and the stream it writes: each picture takes the
// next slot of the profile's frame rate.
class VideoEncoder : public FirstReason {
public:
  // encoded hears the count of pictures encoded after each one.
  VideoEncoder(const TargetFormat& t, OutputFile* file, std::function<void(int64_t)> encoded)
      : t_(t), fps_(static_cast<double>(t.rateNum) / t.rateDen), file_(file), encoded_(std::move(encoded)) {}
  // Until the picture path ends, then the encoder's last pictures: kClipOk,
  // kClipCancelled when the queue was stopped, or a failure.
  int Run(BoundedQueue<EncoderJob>* jobs);
  int64_t Pictures() const { return nextSlot_; }

private:
  bool Open(bool interlaced, bool topFieldFirst);
  int Encode(AVFrame* picture, bool fields, bool topFieldFirst);
  int EndSequence();

  const TargetFormat& t_;
  const double fps_;
  OutputFile* file_;
  std::function<void(int64_t)> encoded_;
  Codec codec_;
  bool fields_ = false;   // the open encoder codes fields
  DecoderBuffer buffer_;  // the decoder's buffer as the video so far leaves it
  int64_t nextSlot_ = 0;  // next output picture number
};

int VideoEncoder::Run(BoundedQueue<EncoderJob>* jobs) {
  EncoderJob job;
  while (jobs->Pop(&job)) {
    int result = job.endSequence ? EndSequence() : Encode(job.picture.frame, job.fields, job.topFieldFirst);
    if (result != kClipOk) return result;
  }
  if (jobs->Stopped()) return kClipCancelled;
  if (codec_.context == nullptr) return kClipOk;
  avcodec_send_frame(codec_.context, nullptr);
  return WritePackets(codec_.context, file_, &buffer_, this);
}

bool VideoEncoder::Open(bool interlaced, bool topFieldFirst) {
  const AVCodec* venc = avcodec_find_encoder(t_.mpegVersion == 1 ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_MPEG2VIDEO);
  if (venc == nullptr) return false;
  AVCodecContext* v = codec_.context = avcodec_alloc_context3(venc);
  if (v == nullptr) return false;
  const bool constant = t_.videoMinRate > 0 && t_.videoMinRate == t_.videoMaxRate;
  v->width = t_.width;
  v->height = t_.height;
  v->pix_fmt = AV_PIX_FMT_YUV420P;
  v->time_base = AVRational{t_.rateDen, t_.rateNum};
  v->framerate = AVRational{t_.rateNum, t_.rateDen};
  v->gop_size = t_.gop;
  v->max_b_frames = 2;
  v->bit_rate = t_.videoBitRate;
  v->rc_max_rate = t_.videoMaxRate;
  v->rc_min_rate = t_.videoMinRate;
  v->rc_buffer_size = t_.vbvBits;
  // A constant rate starts with little in the decoder's buffer: what the
  // stream borrows there at the start is more than the rate, and the
  // multiplexer, counting the whole clip, finds no room for it in a short one.
  // A sequence after another starts from what the one before left there.
  if (!buffer_.Started()) {
    const double perPicture = (constant ? t_.videoMinRate : t_.videoMaxRate) / fps_;
    buffer_.Start(constant ? t_.vbvBits / 8 : t_.vbvBits * 3 / 4, t_.vbvBits, perPicture);
  }
  v->rc_initial_buffer_occupancy = std::max(1, static_cast<int>(buffer_.Fullness()));
  double display = t_.wide ? 16.0 / 9 : 4.0 / 3;
  av_reduce(&v->sample_aspect_ratio.num, &v->sample_aspect_ratio.den,
            static_cast<int64_t>(std::lround(display * t_.height * 1000)), static_cast<int64_t>(t_.width) * 1000,
            255);
  v->thread_count = EncoderThreads();
  v->thread_type = FF_THREAD_SLICE;
  if (interlaced) {
    v->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
    v->field_order = topFieldFirst ? AV_FIELD_TT : AV_FIELD_BB;
  }
  // Twice the default steps: at the coarsest scale the encoder has, busy
  // pictures (noise, scene changes) still fit the rate and the decoder's
  // buffer. Ordinary pictures lose nothing: the encoder picks a finer scale.
  v->intra_matrix = static_cast<uint16_t*>(av_malloc(64 * sizeof(uint16_t)));
  v->inter_matrix = static_cast<uint16_t*>(av_malloc(64 * sizeof(uint16_t)));
  if (v->intra_matrix == nullptr || v->inter_matrix == nullptr) return false;
  for (int i = 0; i < 64; ++i) {
    v->intra_matrix[i] = static_cast<uint16_t>(kMpeg1Intra[i] * 2);
    v->inter_matrix[i] = 32;
  }
  if (t_.mpegVersion == 2) {
    // MPEG-2's non-linear scale reaches 112 where the linear one stops at
    // 62, and is finer at the low end (index 1 is a step of 1).
    av_opt_set_int(v->priv_data, "non_linear_quant", 1, 0);
    v->qmin = 1;
    v->qmax = 28;  // the most FFmpeg allows it; its buffer check goes on to 31
  }
  if (t_.mpegVersion == 2 && t_.width == 480) av_opt_set_int(v->priv_data, "scan_offset", 1, 0);  // SVCD
  if (nextSlot_ > 0) {
    // A later sequence's GOP time codes go on from the pictures before it.
    const int64_t perSecond = (t_.rateNum + t_.rateDen / 2) / t_.rateDen;
    char timecode[32];
    snprintf(timecode, sizeof timecode, "%02d:%02d:%02d:%02d", static_cast<int>(nextSlot_ / (perSecond * 3600) % 24),
             static_cast<int>(nextSlot_ / (perSecond * 60) % 60), static_cast<int>(nextSlot_ / perSecond % 60),
             static_cast<int>(nextSlot_ % perSecond));
    av_opt_set(v->priv_data, "timecode", timecode, 0);
  }
  if (avcodec_open2(v, venc, nullptr) < 0) return false;
  fields_ = interlaced;
  return true;
}

int VideoEncoder::Encode(AVFrame* picture, bool fields, bool topFieldFirst) {
  if (codec_.context == nullptr && !Open(fields, topFieldFirst))
    return Fail(kClipCannotWrite, "The MPEG video encoder cannot be set up");
  picture->pts = nextSlot_;
  picture->pict_type = AV_PICTURE_TYPE_NONE;
  int error = avcodec_send_frame(codec_.context, picture);
  if (error < 0) return Fail(kClipCannotWrite, "The video encoder failed (" + ErrorText(error) + ")");
  int result = WritePackets(codec_.context, file_, &buffer_, this);
  encoded_(++nextSlot_);
  return result;
}

// The encoder's last pictures, a sequence end code, and the encoder gone:
// the next picture starts a new sequence with its own header.
int VideoEncoder::EndSequence() {
  avcodec_send_frame(codec_.context, nullptr);
  int result = WritePackets(codec_.context, file_, &buffer_, this);
  if (result != kClipOk) return result;
  static const uint8_t kSequenceEnd[4] = {0, 0, 1, 0xB7};
  if (!file_->Write(kSequenceEnd, sizeof kSequenceEnd)) return Fail(kClipCannotWrite, "The stream cannot be written");
  avcodec_free_context(&codec_.context);
  return kClipOk;
}

// The picture path and the encoder on their threads. A failure in either,
// and Stop, stop both queues, so that each thread ends within a picture's
// work; an exception either lets out ends both and is thrown again on the
// caller's thread by Join.
class VideoPipeline {
public:
  // Pictures in the queue before each stage: enough to even out the
  // stages' pace, few enough that a stop is quick and memory stays small.
  static constexpr size_t kQueued = 4;

  VideoPipeline(const TargetFormat& t, double clipLength, double timeBase, OutputFile* video)
      : path_(t, clipLength, timeBase), encoder_(t, video, [this](int64_t n) { Encoded(n); }) {}
  ~VideoPipeline() {
    Stop();
    JoinThreads();
  }
  VideoPipeline(const VideoPipeline&) = delete;
  VideoPipeline& operator=(const VideoPipeline&) = delete;

  void Start() {
    pathThread_ = std::thread([this] { RunStage([this] { return path_.Run(&pictures_, &encoding_); }, &pathResult_); });
    encoderThread_ = std::thread([this] {
      RunStage([this] { return encoder_.Run(&encoding_); }, &encoderResult_);
      std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
      changed_.notify_all();
    });
  }
  // A decoded picture in, waiting no longer than wait for room; the job is
  // left with the caller unless taken.
  BoundedQueue<PictureJob>::PushResult Offer(PictureJob* job, std::chrono::milliseconds wait) {
    return pictures_.PushFor(std::move(*job), wait);
  }
  // No more pictures: the last lasts to the clip's end, then the encoder ends.
  void Close() { pictures_.Close(); }
  void Stop() {
    pictures_.Stop();
    encoding_.Stop();
  }
  // Pictures encoded so far.
  int64_t Encoded() {
    std::lock_guard<std::mutex> lock(mutex_);
    return encoded_;
  }
  // Waits up to wait for more than seen pictures encoded, or for the
  // encoder's end: whether it ended.
  bool Wait(int64_t seen, std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, wait, [&] { return encoded_ > seen || ended_; });
    return ended_;
  }
  // Waits for both threads: kClipOk, kClipCancelled when stopped, or a
  // failure with its reason given to failure.
  int Join(FirstReason* failure) {
    JoinThreads();
    if (fault_) std::rethrow_exception(fault_);
    if (pathResult_ != kClipOk && pathResult_ != kClipCancelled) return failure->Fail(pathResult_, path_.Why());
    if (encoderResult_ != kClipOk && encoderResult_ != kClipCancelled)
      return failure->Fail(encoderResult_, encoder_.Why());
    return pathResult_ == kClipOk && encoderResult_ == kClipOk ? kClipOk : kClipCancelled;
  }
  // After Join: the pictures written.
  int64_t Pictures() const { return encoder_.Pictures(); }

private:
  void RunStage(const std::function<int()>& stage, int* result) {
    try {
      *result = stage();
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!fault_) fault_ = std::current_exception();
      *result = kClipCannotRead;
    }
    if (*result != kClipOk) Stop();
  }
  void Encoded(int64_t n) {
    std::lock_guard<std::mutex> lock(mutex_);
    encoded_ = n;
    changed_.notify_all();
  }
  void JoinThreads() {
    if (pathThread_.joinable()) pathThread_.join();
    if (encoderThread_.joinable()) encoderThread_.join();
  }

  PicturePath path_;
  VideoEncoder encoder_;
  BoundedQueue<PictureJob> pictures_{kQueued};
  BoundedQueue<EncoderJob> encoding_{kQueued};
  std::thread pathThread_, encoderThread_;
  int pathResult_ = kClipOk, encoderResult_ = kClipOk;
  std::mutex mutex_;
  std::condition_variable changed_;
  int64_t encoded_ = 0;
  bool ended_ = false;
  std::exception_ptr fault_;
};

class Converter : public FirstReason {
public:
  Converter(const ConvertRequest& r, ClipObserver* observer)
      : r_(r), t_(r.target), observer_(observer), video_(r.videoOutput), audio_(r.audioOutput) {}
  ~Converter() {
    pictures_.reset();  // its threads end before anything they use goes
    if (fifo_ != nullptr) av_audio_fifo_free(fifo_);
    ReleaseHeld();
  }

  int Run(ConvertReport* report);

private:
  bool OpenDecoder(int index, Codec* codec);
  bool OpenAudioEncoder();
  void Seek();
  int PassOver(AVPacket* packet, bool* passed);
  void ReleaseHeld();
  void ReadOrientation();
  // Feeds one packet (or the flush, packet nullptr) through a decoder.
  int Decode(Codec* codec, const AVPacket* packet, bool isVideo);
  double FrameTime(const AVFrame* frame, const AVStream* stream) const;
  double ClipLength() const { return clipEnd_ - r_.start; }
  // Reports the pictures encoded since the last report, asking Continue
  // after each (once when there is none): false when the caller stops.
  bool Report();
  // Pictures.
  int OnPicture(AVFrame* frame);
  int SendPicture(AVFrame* frame, double time);
  int EndPictures();
  // Sound.
  int OnSound(AVFrame* frame);
  int PushSound(AVFrame* frame, int64_t pts);
  int FillSilence(double until);
  int DrainSound();
  int TakeSound(AVFrame* frame);
  int EncodeSound(bool flush);
  int EndSound();

  const ConvertRequest& r_;
  const TargetFormat& t_;
  ClipObserver* observer_;
  OutputFile video_, audio_;
  FormatInput input_;
  int vIndex_ = -1, aIndex_ = -1;
  Codec vDec_, aDec_, aEnc_;
  double zero_ = 0;     // the file's start, seconds of its clock
  double clipEnd_ = 0;  // seconds from the file's start
  double fps_ = 25;
  double reached_ = 0;  // the furthest any stream got, seconds from the clip's start
  std::unique_ptr<ClockMender> mender_;
  // Passing over what comes before the clip in a file whose clock jumps.
  static constexpr size_t kMostHeld = 256u << 20;
  bool skipping_ = false;
  std::vector<AVPacket*> held_;  // the video's packets since its last key picture
  size_t heldBytes_ = 0;
  // Pictures.
  int rotation_ = 0;
  bool mirrored_ = false;
  std::unique_ptr<VideoPipeline> pictures_;  // uses video_
  bool fieldsSeen_ = false;    // the source has shown an interlaced picture
  bool topFieldFirst_ = true;  // the first one's field order
  Frame before_;               // the latest picture before the clip, not yet shown
  bool haveBefore_ = false;
  double beforeTime_ = 0;
  int64_t reported_ = 0;  // pictures encoded whose progress was reported
  int64_t nextSlot_ = 0;  // output pictures, once they are all encoded
  bool videoDone_ = false;
  // Sound.
  SoundGraph sound_;
  SoundInput soundInput_;
  double soundEnd_ = 0;     // where the sound pushed so far ends, seconds of the clip
  double soundStamp_ = NAN; // the last sound frame's own time, seconds of the file
  double soundNext_ = NAN;  // where the last sound frame ends, seconds of the file
  AVAudioFifo* fifo_ = nullptr;
  int64_t samplesTaken_ = 0;  // output samples into the fifo
  int64_t samplesLimit_ = 0;  // no more than these (the pictures' length)
  int64_t samplesOut_ = 0;    // samples encoded
  bool audioDone_ = false;
  int audioFrames_ = 0;
};

bool Converter::OpenDecoder(int index, Codec* codec) {
  const AVStream* s = input_.context->streams[index];
  const AVCodec* decoder = avcodec_find_decoder(s->codecpar->codec_id);
  codec->context = decoder != nullptr ? avcodec_alloc_context3(decoder) : nullptr;
  if (codec->context == nullptr || avcodec_parameters_to_context(codec->context, s->codecpar) < 0) return false;
  codec->context->thread_count = 0;  // as many as the machine has
  codec->context->pkt_timebase = s->time_base;
  return avcodec_open2(codec->context, decoder, nullptr) >= 0;
}

bool Converter::OpenAudioEncoder() {
  const AVCodec* aenc = avcodec_find_encoder(t_.ac3 ? AV_CODEC_ID_AC3 : AV_CODEC_ID_MP2);
  if (aenc == nullptr || aenc->sample_fmts == nullptr) return false;
  AVCodecContext* a = aEnc_.context = avcodec_alloc_context3(aenc);
  if (a == nullptr) return false;
  a->sample_rate = t_.sampleRate;
  a->sample_fmt = aenc->sample_fmts[0];
  av_channel_layout_default(&a->ch_layout, 2);
  a->bit_rate = t_.audioBitRate;
  a->time_base = AVRational{1, t_.sampleRate};
  if (avcodec_open2(a, aenc, nullptr) < 0) return false;
  fifo_ = av_audio_fifo_alloc(a->sample_fmt, 2, a->frame_size * 4);
  return fifo_ != nullptr;
}

void Converter::Seek() {
  if (r_.start <= 0) return;
  // A little before: the pictures up to the start are decoded and dropped.
  int64_t target = static_cast<int64_t>((zero_ + std::max(0.0, r_.start - 1.0)) * AV_TIME_BASE);
  if (av_seek_frame(input_.context, -1, target, AVSEEK_FLAG_BACKWARD) < 0) {
    // Some files cannot seek: read from the start and drop what comes before.
    av_seek_frame(input_.context, -1, static_cast<int64_t>(zero_ * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
  }
}

// Up to where the clip's decoding begins (a second before its start),
// packets are passed over undecoded: the sound's dropped, the video's held
// from its last key picture on, to be decoded from there. *passed says
// whether this packet was taken so.
int Converter::PassOver(AVPacket* packet, bool* passed) {
  const AVStream* s = input_.context->streams[packet->stream_index];
  int64_t stamp = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
  bool early = stamp == AV_NOPTS_VALUE || stamp * av_q2d(s->time_base) - zero_ < r_.start - 1.0;
  if (early) {
    *passed = true;
    if (packet->stream_index != vIndex_) return kClipOk;
    if ((packet->flags & AV_PKT_FLAG_KEY) != 0) ReleaseHeld();
    // A file without key pictures for very long is decoded from wherever
    // the held packets could start.
    if (heldBytes_ > kMostHeld) ReleaseHeld();
    AVPacket* held = av_packet_clone(packet);
    if (held == nullptr) return Fail(kClipCannotRead, "Out of memory");
    held_.push_back(held);
    heldBytes_ += static_cast<size_t>(packet->size);
    return kClipOk;
  }
  *passed = false;
  skipping_ = false;
  int result = kClipOk;
  for (AVPacket* held : held_)
    if (result == kClipOk) result = Decode(&vDec_, held, true);
  ReleaseHeld();
  return result;
}

void Converter::ReleaseHeld() {
  for (AVPacket* held : held_) av_packet_free(&held);
  held_.clear();
  heldBytes_ = 0;
}

// The display matrix stored with the video (phones): turned by a multiple
// of 90 degrees, and perhaps mirrored.
void Converter::ReadOrientation() {
  size_t size = 0;
  const uint8_t* data = av_stream_get_side_data(input_.context->streams[vIndex_], AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (data == nullptr || size < 9 * sizeof(int32_t)) return;
  int32_t m[9];
  memcpy(m, data, sizeof m);
  mirrored_ = static_cast<double>(m[0]) * m[4] - static_cast<double>(m[1]) * m[3] < 0;
  if (mirrored_) av_display_matrix_flip(m, 1, 0);
  double counterClockwise = av_display_rotation_get(m);
  if (std::isnan(counterClockwise)) return;
  int quarter = static_cast<int>(std::lround(-counterClockwise / 90.0));
  rotation_ = ((quarter % 4) + 4) % 4 * 90;
}

double Converter::FrameTime(const AVFrame* frame, const AVStream* stream) const {
  int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
  if (ts == AV_NOPTS_VALUE) return NAN;
  return ts * av_q2d(stream->time_base) - zero_;
}

int Converter::Decode(Codec* codec, const AVPacket* packet, bool isVideo) {
  int error = avcodec_send_packet(codec->context, packet);
  // A damaged packet is skipped, as players do; the rest of the file goes on.
  if (error < 0 && error != AVERROR(EAGAIN) && error != AVERROR_EOF && packet != nullptr) return kClipOk;
  Frame frame;
  while (true) {
    error = avcodec_receive_frame(codec->context, frame.frame);
    if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return kClipOk;
    if (error < 0) return kClipOk;  // a picture or sound frame that cannot be decoded
    int result = isVideo ? OnPicture(frame.frame) : OnSound(frame.frame);
    av_frame_unref(frame.frame);
    if (result != kClipOk) return result;
  }
}

// ---- Pictures ------------------------------------------------------------------

int Converter::OnPicture(AVFrame* frame) {
  if (videoDone_) return kClipOk;
  const AVStream* stream = input_.context->streams[vIndex_];
  double time = FrameTime(frame, stream);
  if (std::isnan(time)) return kClipOk;  // no time, no place
  double inClip = time - r_.start;
  reached_ = std::max(reached_, inClip);
  const double half = 0.5 / fps_;
  if (inClip < -half) {  // before the clip: only the latest one may be shown
    av_frame_unref(before_.frame);
    haveBefore_ = av_frame_ref(before_.frame, frame) >= 0;
    beforeTime_ = inClip;
    return kClipOk;
  }
  if (inClip >= ClipLength() - half) {
    videoDone_ = true;
    return kClipOk;
  }
  if (haveBefore_) {
    int result = SendPicture(before_.frame, beforeTime_);
    haveBefore_ = false;
    av_frame_unref(before_.frame);
    if (result != kClipOk) return result;
  }
  return SendPicture(frame, inClip);
}

// The picture, at its time, to the picture path's thread.
int Converter::SendPicture(AVFrame* frame, double time) {
  const AVStream* stream = input_.context->streams[vIndex_];
  PictureJob job;
  PictureInput& input = job.input;
  input.width = frame->width;
  input.height = frame->height;
  input.format = frame->format;
  input.sampleAspect = av_guess_sample_aspect_ratio(input_.context, const_cast<AVStream*>(stream), frame);
  input.timeBase = stream->time_base;
  // Once the source has shown fields its pictures go the interlaced way: a
  // path made anew whenever a broadcast's flags flicker would cost the
  // deinterlacer its neighbours, and progressive pictures lose nothing there.
  if (frame->interlaced_frame && !fieldsSeen_) {
    fieldsSeen_ = true;
    topFieldFirst_ = frame->top_field_first != 0;
  }
  input.interlaced = fieldsSeen_;
  input.topFieldFirst = topFieldFirst_;
  AVRational rate = av_guess_frame_rate(input_.context, const_cast<AVStream*>(stream), nullptr);
  input.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
  input.rotation = rotation_;
  input.mirrored = mirrored_;
  if (av_frame_ref(job.picture.frame, frame) < 0) return Fail(kClipCannotRead, "Out of memory");
  job.picture.frame->pts = std::llround(time / av_q2d(stream->time_base));
  job.time = time;
  // While the path is busy the caller still hears how far it got, and may stop.
  while (true) {
    switch (pictures_->Offer(&job, std::chrono::milliseconds(50))) {
      case BoundedQueue<PictureJob>::kPushed:
        return kClipOk;
      case BoundedQueue<PictureJob>::kStopped:  // it failed
        return pictures_->Join(this);
      case BoundedQueue<PictureJob>::kFull:
        if (!Report()) return kClipCancelled;
        break;
    }
  }
}

bool Converter::Report() {
  const int64_t encoded = pictures_->Encoded();
  if (reported_ == encoded) return observer_->Continue();
  while (reported_ < encoded) {
    ++reported_;
    observer_->Progress(std::min(ClipLength(), reported_ / fps_));
    if (!observer_->Continue()) return false;
  }
  return true;
}

// The last picture lasts to the clip's end; then the encoder's last ones.
int Converter::EndPictures() {
  if (haveBefore_) {  // the clip lies wholly between two pictures
    int result = SendPicture(before_.frame, beforeTime_);
    haveBefore_ = false;
    if (result != kClipOk) return result;
  }
  pictures_->Close();
  for (bool ended = false; !ended;) {
    ended = pictures_->Wait(reported_, std::chrono::milliseconds(50));
    if (!Report()) return kClipCancelled;
  }
  int result = pictures_->Join(this);
  nextSlot_ = pictures_->Pictures();
  return result;
}

// ---- Sound --------------------------------------------------------------------

int Converter::OnSound(AVFrame* frame) {
  if (audioDone_) return kClipOk;
  // A frame stamped as the one before it has no time of its own (FFmpeg's
  // RealMedia writer stamps all of a stream's sound 0): it follows on, as
  // one without a time does.
  const double stamp = FrameTime(frame, input_.context->streams[aIndex_]);
  double time = stamp == soundStamp_ ? NAN : stamp;
  soundStamp_ = stamp;
  if (std::isnan(time)) time = std::isnan(soundNext_) ? r_.start + soundEnd_ : soundNext_;
  double inClip = time - r_.start;
  double length = static_cast<double>(frame->nb_samples) / frame->sample_rate;
  soundNext_ = time + length;
  reached_ = std::max(reached_, inClip + length);
  if (inClip + length <= 0) return kClipOk;  // wholly before the clip
  if (inClip >= ClipLength()) {
    audioDone_ = true;
    return kClipOk;
  }
  SoundInput input;
  input.sampleRate = frame->sample_rate;
  input.format = frame->format;
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&input.layout, frame->ch_layout.nb_channels);
  else av_channel_layout_copy(&input.layout, &frame->ch_layout);
  if (!sound_.Built() || !(input == soundInput_)) {
    // The shape of the sound changed (or it begins): the frames so far go
    // out through the old graph, the new one takes over where they end.
    if (sound_.Built()) {
      if (!sound_.Close(std::llround(soundEnd_ * soundInput_.sampleRate)))
        return Fail(kClipCannotRead, "The audio cannot be converted");
      int result = DrainSound();
      if (result != kClipOk) return result;
    }
    std::string error;
    // Where the new graph's sound begins, in the input's samples.
    int64_t first = av_rescale(samplesTaken_, input.sampleRate, t_.sampleRate);
    if (!sound_.Build(input, t_.sampleRate, aEnc_.context->sample_fmt, first, &error))
      return Fail(kClipCannotRead, "The audio cannot be converted: " + error);
    soundInput_ = input;
  }
  // A long hole (or a late start) is filled here, a piece at a time; the
  // graph fills short ones.
  if (inClip - soundEnd_ > 0.5) {
    int result = FillSilence(inClip);
    if (result != kClipOk) return result;
  }
  int result = PushSound(frame, std::llround(inClip * frame->sample_rate));
  soundEnd_ = std::max(soundEnd_, inClip + length);
  return result;
}

int Converter::PushSound(AVFrame* frame, int64_t pts) {
  frame->pts = pts;
  if (!sound_.Push(frame)) return Fail(kClipCannotRead, "The audio cannot be converted");
  return DrainSound();
}

// Silence in the graph's input format from where the sound ends to until.
int Converter::FillSilence(double until) {
  const int rate = soundInput_.sampleRate;
  int64_t from = std::llround(soundEnd_ * rate), to = std::llround(until * rate);
  Frame silence;
  while (from < to) {
    if (!observer_->Continue()) return kClipCancelled;
    int n = static_cast<int>(std::min<int64_t>(to - from, rate / 10));
    av_frame_unref(silence.frame);
    silence.frame->format = soundInput_.format;
    silence.frame->sample_rate = rate;
    silence.frame->nb_samples = n;
    if (av_channel_layout_copy(&silence.frame->ch_layout, &soundInput_.layout) < 0 ||
        av_frame_get_buffer(silence.frame, 0) < 0)
      return Fail(kClipCannotRead, "Out of memory");
    av_samples_set_silence(silence.frame->extended_data, 0, n, soundInput_.layout.nb_channels,
                           static_cast<AVSampleFormat>(soundInput_.format));
    int result = PushSound(silence.frame, from);
    if (result != kClipOk) return result;
    from += n;
  }
  soundEnd_ = std::max(soundEnd_, until);
  return kClipOk;
}

int Converter::DrainSound() {
  Frame sound;
  while (true) {
    if (!observer_->Continue()) return kClipCancelled;
    int got = sound_.Pull(sound.frame);
    if (got == kGraphNeedsInput || got == kGraphEnded) return kClipOk;
    if (got < 0) return Fail(kClipCannotRead, "The audio cannot be converted");
    int result = TakeSound(sound.frame);
    av_frame_unref(sound.frame);
    if (result != kClipOk) return result;
  }
}

// Converted sound into the encoder's queue, no further than the pictures go.
int Converter::TakeSound(AVFrame* frame) {
  int n = static_cast<int>(std::min<int64_t>(frame->nb_samples, samplesLimit_ - samplesTaken_));
  if (n <= 0) return kClipOk;
  if (av_audio_fifo_write(fifo_, reinterpret_cast<void**>(frame->extended_data), n) < n)
    return Fail(kClipCannotRead, "Out of memory");
  samplesTaken_ += n;
  return EncodeSound(false);
}

int Converter::EncodeSound(bool flush) {
  AVCodecContext* a = aEnc_.context;
  const int size = a->frame_size;
  Frame frame;
  while (av_audio_fifo_size(fifo_) >= size || (flush && av_audio_fifo_size(fifo_) > 0)) {
    av_frame_unref(frame.frame);
    frame.frame->format = a->sample_fmt;
    frame.frame->sample_rate = a->sample_rate;
    frame.frame->nb_samples = size;
    if (av_channel_layout_copy(&frame.frame->ch_layout, &a->ch_layout) < 0 || av_frame_get_buffer(frame.frame, 0) < 0)
      return Fail(kClipCannotWrite, "Out of memory");
    int n = av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame.frame->extended_data), size);
    if (n < size)  // the last frame is filled with silence
      av_samples_set_silence(frame.frame->extended_data, n, size - n, 2, a->sample_fmt);
    frame.frame->pts = samplesOut_;
    samplesOut_ += size;
    ++audioFrames_;
    int error = avcodec_send_frame(a, frame.frame);
    if (error < 0) return Fail(kClipCannotWrite, "The audio encoder failed (" + ErrorText(error) + ")");
    int result = WritePackets(a, &audio_, nullptr, this);
    if (result != kClipOk) return result;
  }
  if (!flush) return kClipOk;
  avcodec_send_frame(a, nullptr);
  return WritePackets(a, &audio_, nullptr, this);
}

// The sound lasts as long as the pictures: what the graph still holds,
// then silence, a frame at a time.
int Converter::EndSound() {
  if (sound_.Built()) {
    if (!sound_.Close(std::llround(soundEnd_ * soundInput_.sampleRate)))
      return Fail(kClipCannotRead, "The audio cannot be converted");
    int result = DrainSound();
    if (result != kClipOk) return result;
  }
  samplesLimit_ = std::llround(nextSlot_ / fps_ * t_.sampleRate);
  const int size = aEnc_.context->frame_size;
  std::vector<uint8_t> zeros;
  Frame silence;
  silence.frame->format = aEnc_.context->sample_fmt;
  silence.frame->sample_rate = t_.sampleRate;
  silence.frame->nb_samples = size;
  if (av_channel_layout_copy(&silence.frame->ch_layout, &aEnc_.context->ch_layout) < 0 ||
      av_frame_get_buffer(silence.frame, 0) < 0)
    return Fail(kClipCannotWrite, "Out of memory");
  av_samples_set_silence(silence.frame->extended_data, 0, size, 2, aEnc_.context->sample_fmt);
  while (samplesTaken_ < samplesLimit_) {
    if (!observer_->Continue()) return kClipCancelled;
    silence.frame->nb_samples = static_cast<int>(std::min<int64_t>(size, samplesLimit_ - samplesTaken_));
    int result = TakeSound(silence.frame);
    if (result != kClipOk) return result;
  }
  return EncodeSound(true);
}

int Converter::Run(ConvertReport* report) {
  if (!video_.Open() || !audio_.Open()) return Fail(kClipCannotWrite, "The output streams cannot be created");
  // The timeline is measured on a file of its own (measuring reads where it
  // needs); the conversion reads it afresh from its start.
  Probed probed;
  {
    FormatInput measured;
    std::string why;
    if (OpenInput(r_.input, &measured, &why) < 0) return Fail(kClipCannotRead, why);
    int result = ProbeStreams(r_.input, measured.context, &probed, &why, [this] { return observer_->Continue(); });
    if (result == kClipCancelled) return result;
    if (result != kClipOk) return Fail(result, why);
  }
  std::string why;
  if (OpenInput(r_.input, &input_, &why) < 0) return Fail(kClipCannotRead, why);
  AVFormatContext* fc = input_.context;
  const AVCodec* unused = nullptr;
  vIndex_ = BestStream(fc, AVMEDIA_TYPE_VIDEO, &unused);
  aIndex_ = BestStream(fc, AVMEDIA_TYPE_AUDIO, &unused);
  if (vIndex_ != probed.video || aIndex_ != probed.audio) return Fail(kClipCannotRead, "The file changed while it was read");
  mender_.reset(new ClockMender(fc));
  const double duration = probed.timeline.length;
  if (!OpenDecoder(vIndex_, &vDec_) || (aIndex_ >= 0 && !OpenDecoder(aIndex_, &aDec_)))
    return Fail(kClipUnsupported, "The file's streams cannot be decoded");
  audioDone_ = aIndex_ < 0;  // no sound: silence for the pictures' length
  if (!OpenAudioEncoder()) return Fail(kClipCannotWrite, "The audio encoder cannot be set up");
  zero_ = probed.timeline.start;
  fps_ = static_cast<double>(t_.rateNum) / t_.rateDen;
  clipEnd_ = r_.stop > r_.start ? std::min(r_.stop, duration) : duration;
  if (r_.start >= clipEnd_) return Fail(kClipNothingInRange, "The clip starts after the end of the file");
  samplesLimit_ = std::llround(std::llround(ClipLength() * fps_) / fps_ * t_.sampleRate);
  for (unsigned i = 0; i < fc->nb_streams; ++i)
    fc->streams[i]->discard = static_cast<int>(i) == vIndex_ || static_cast<int>(i) == aIndex_ ? AVDISCARD_DEFAULT
                                                                                                 : AVDISCARD_ALL;
  ReadOrientation();
  pictures_.reset(new VideoPipeline(t_, ClipLength(), av_q2d(fc->streams[vIndex_]->time_base), &video_));
  pictures_->Start();
  // A clock that starts again cannot be sought by time: the packets before
  // the clip are passed over instead.
  if (probed.timeline.jumps) skipping_ = r_.start > 0;
  else Seek();

  Packet packet;
  int result = kClipOk;
  while (result == kClipOk && !(videoDone_ && audioDone_)) {
    if (!Report()) return kClipCancelled;
    int error = av_read_frame(fc, packet.packet);
    if (error == AVERROR_EOF || error == AVERROR(EIO)) break;
    if (error < 0) {
      // A damaged stretch: go on after it; a file that yields nothing more ends.
      if (error == AVERROR(EAGAIN)) continue;
      break;
    }
    const int index = packet.packet->stream_index;
    if (index == vIndex_ || index == aIndex_) {
      mender_->Mend(packet.packet);
      bool passed = false;
      if (skipping_) result = PassOver(packet.packet, &passed);
      if (result == kClipOk && !passed) result = Decode(index == vIndex_ ? &vDec_ : &aDec_, packet.packet, index == vIndex_);
    }
    av_packet_unref(packet.packet);
  }
  if (result == kClipOk && !videoDone_) result = Decode(&vDec_, nullptr, true);
  if (result == kClipOk && !audioDone_) result = Decode(&aDec_, nullptr, false);
  if (result != kClipOk) return result;
  // A file whose streams both end well before its own length is cut short
  // or damaged; a video that ends before its sound is held.
  if (!videoDone_ && (aIndex_ < 0 || !audioDone_) && reached_ < ClipLength() - 1.0)
    return Fail(kClipCannotRead, "The file ends after " + std::to_string(static_cast<int>(r_.start + reached_)) +
                                     " s of " + std::to_string(static_cast<int>(clipEnd_)) +
                                     " s: the file is cut short or damaged");
  if ((result = EndPictures()) != kClipOk) return result;
  if (nextSlot_ == 0) return Fail(kClipNothingInRange, "No picture of the video lies in the clip");
  if ((result = EndSound()) != kClipOk) return result;
  if (!video_.Keep() || !audio_.Keep()) return Fail(kClipCannotWrite, "The output streams cannot be written");
  observer_->Progress(ClipLength());
  report->videoFrames = static_cast<int>(nextSlot_);
  report->audioFrames = audioFrames_;
  report->seconds = nextSlot_ / fps_;
  return kClipOk;
}

}  // namespace

int ConvertClip(const ConvertRequest& request, ClipObserver* observer, ConvertReport* report, std::string* reason) {
  ConvertReport ignored;
  std::string why;
  if (report == nullptr) report = &ignored;
  if (reason == nullptr) reason = &why;
  *report = ConvertReport();
  reason->clear();
  Converter converter(request, observer);
  int result = converter.Run(report);
  *reason = converter.Why();
  if (result == kClipCancelled) reason->assign("The conversion was stopped");
  if (result != kClipOk && reason->empty()) reason->assign(ClipResultText(result));
  return result;
}

}  // namespace convctl
