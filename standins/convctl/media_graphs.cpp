/*
 * Builds and runs FFmpeg filter graphs for the converter's picture and sound paths.
 * FilterGraph::Build makes a buffer source and sink, parses the chain text between them and
 * configures the graph. Push and Close feed it, and Pull drains it one frame at a time.
 * PictureGraph and SoundGraph only compose the chain text and source arguments from the decoded
 * input and the target. Each Build frees any earlier graph first, so rebuilding is how a change of
 * input is followed.
 */
#include "standins/convctl/media_graphs.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
}

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace convctl {

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text longer than 511 characters is cut short by vsnprintf rather than overflowing the buffer.
std::string Format(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

}  // namespace

void FilterGraph::Free() {
  avfilter_graph_free(&graph_);
  source_ = sink_ = nullptr;
}

bool FilterGraph::Build(const char* sourceName, const std::string& sourceArgs, const char* sinkName,
                        const std::string& chain, std::string* error) {
  // Frees the previous graph first, so after a failed build Built() is false and no earlier graph
  // lingers.
  Free();
  graph_ = avfilter_graph_alloc();
  if (graph_ == nullptr) {
    *error = "out of memory";
    return false;
  }
  // One thread: the encoder uses the machine, and a graph per frame is cheap.
  graph_->nb_threads = 1;
  AVFilterInOut* outputs = avfilter_inout_alloc();
  AVFilterInOut* inputs = avfilter_inout_alloc();
  // Each later step runs only while result is still non-negative. An unknown filter name gives a
  // null filter, which makes avfilter_graph_create_filter fail.
  int result = outputs != nullptr && inputs != nullptr ? 0 : AVERROR(ENOMEM);
  if (result >= 0)
    result = avfilter_graph_create_filter(&source_, avfilter_get_by_name(sourceName), "in", sourceArgs.c_str(),
                                          nullptr, graph_);
  if (result >= 0)
    result = avfilter_graph_create_filter(&sink_, avfilter_get_by_name(sinkName), "out", nullptr, nullptr, graph_);
  if (result >= 0) {
    // The source's open output is labelled "in" and the sink's open input "out", matching the
    // chain's unlabelled ends as avfilter_graph_parse_ptr expects.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    result = avfilter_graph_parse_ptr(graph_, chain.c_str(), &inputs, &outputs, nullptr);
  }
  if (result >= 0) result = avfilter_graph_config(graph_, nullptr);
  // Both lists are freed on every path, whatever the parse left in them.
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);
  if (result < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = "";
    av_strerror(result, text, sizeof text);
    *error = std::string(text) + " (" + chain + ")";
    Free();
    return false;
  }
  return true;
}

bool FilterGraph::Push(AVFrame* frame) {
  // With KEEP_REF the caller's frame stays intact; the graph adds its own reference.
  return av_buffersrc_add_frame_flags(source_, frame, AV_BUFFERSRC_FLAG_KEEP_REF) >= 0;
}

bool FilterGraph::Close(int64_t endPts) { return av_buffersrc_close(source_, endPts, 0) >= 0; }

int FilterGraph::Pull(AVFrame* frame) {
  int result = av_buffersink_get_frame(sink_, frame);
  // Only EAGAIN and EOF are renamed; other negative errors pass through to the caller unchanged.
  if (result == AVERROR(EAGAIN)) return kGraphNeedsInput;
  if (result == AVERROR_EOF) return kGraphEnded;
  return result;
}

AVRational FilterGraph::OutputTimeBase() const { return av_buffersink_get_time_base(sink_); }

bool PictureGraph::Build(const PictureInput& in, const TargetFormat& t, double startSeconds, std::string* error) {
  // A sample aspect with a zero or negative part is taken as square.
  AVRational sar = in.sampleAspect.num > 0 && in.sampleAspect.den > 0 ? in.sampleAspect : AVRational{1, 1};
  const char* format = av_get_pix_fmt_name(static_cast<AVPixelFormat>(in.format));
  if (format == nullptr) {
    *error = "unknown picture format";
    return false;
  }
  std::string source = Format("video_size=%dx%d:pix_fmt=%s:time_base=%d/%d:pixel_aspect=%d/%d", in.width,
                              in.height, format, in.timeBase.num, in.timeBase.den, sar.num, sar.den);

  // The picture as it is shown: mirrored first, then turned clockwise.
  std::string orient = in.mirrored ? "hflip," : "";
  const bool across = in.rotation == 90 || in.rotation == 270;
  if (in.rotation == 90) orient += "transpose=clock,";
  else if (in.rotation == 180) orient += "hflip,vflip,";
  else if (in.rotation == 270) orient += "transpose=cclock,";
  // A quarter turn swaps the sides and inverts the sample aspect. For example, 1920x1080 at 4/3
  // turned 90 degrees is shown as 1080x1920 at 3/4.
  int shownW = across ? in.height : in.width, shownH = across ? in.width : in.height;
  double shownSar = across ? av_q2d(AVRational{sar.den, sar.num}) : av_q2d(sar);
  PictureFit fit = FitPicture(shownW, shownH, shownSar, t);

  // Fields survive only when no line of them moves: the same lines, no
  // crop or pad across them, and one picture for each of the source's.
  double rate = static_cast<double>(t.rateNum) / t.rateDen;
  // The rate test allows 1%, so a 25 fps source fits a 25/1 target but a 29.97 fps source does
  // not.
  keepsFields_ = in.interlaced && !across && t.mpegVersion == 2 && fit.srcH == shownH &&
                 fit.dstH == shownH && fit.dstH == t.height && std::fabs(in.frameRate - rate) < 0.01 * rate;
  topFieldFirst_ = in.topFieldFirst;

  std::string chain;
  // With mode=send_frame one picture comes out per picture in, and deint=interlaced leaves
  // pictures not flagged interlaced untouched.
  if (in.interlaced && !keepsFields_) chain += "yadif=mode=send_frame:parity=auto:deint=interlaced,";
  chain += orient;
  if (fit.srcW != shownW || fit.srcH != shownH)
    chain += Format("crop=w=%d:h=%d:x=%d:y=%d,", fit.srcW, fit.srcH, fit.srcX, fit.srcY);
  // interl=1 makes the scaler treat the picture as interlaced, so the two fields are not blended.
  chain += Format("scale=w=%d:h=%d:flags=bicubic%s,", fit.dstW, fit.dstH, keepsFields_ ? ":interl=1" : "");
  if (fit.dstW != t.width || fit.dstH != t.height)
    chain += Format("pad=w=%d:h=%d:x=%d:y=%d:color=black,", t.width, t.height, fit.dstX, fit.dstY);
  // The whole picture has the display shape asked for.
  AVRational outSar;
  double display = t.wide ? 16.0 / 9 : 4.0 / 3;
  // The sample aspect is display times height over width, reduced with parts up to 255. For
  // 720x576 at 4:3 this is 768000/720000, which reduces to 16/15.
  av_reduce(&outSar.num, &outSar.den, std::lround(display * t.height * 1000), static_cast<int64_t>(t.width) * 1000,
            255);
  chain += Format("setsar=sar=%d/%d,", outSar.num, outSar.den);
  // start_time aligns the first output picture with startSeconds of the clip.
  chain += Format("fps=fps=%d/%d:start_time=%.6f", t.rateNum, t.rateDen, startSeconds);
  if (keepsFields_) chain += topFieldFirst_ ? ",setfield=tff" : ",setfield=bff";
  // The last filter forces 4:2:0 pictures whatever the source was.
  chain += ",format=yuv420p";
  return FilterGraph::Build("buffer", source, "buffersink", chain, error);
}

bool SoundGraph::Build(const SoundInput& in, int outputRate, int outputFormat, int64_t firstSample,
                       std::string* error) {
  char layout[128] = "";
  // The layout is passed as text in the abuffer arguments; the buffer starts empty in case
  // describing fails.
  av_channel_layout_describe(&in.layout, layout, sizeof layout);
  const char* format = av_get_sample_fmt_name(static_cast<AVSampleFormat>(in.format));
  const char* outFormat = av_get_sample_fmt_name(static_cast<AVSampleFormat>(outputFormat));
  if (format == nullptr || outFormat == nullptr) {
    *error = "unknown sample format";
    return false;
  }
  // A time base of 1/sample rate makes each pts a count of samples, which the async resampling
  // relies on.
  std::string source = Format("sample_rate=%d:sample_fmt=%s:channel_layout=%s:time_base=1/%d", in.sampleRate,
                              format, layout, in.sampleRate);
  // Every sound frame at its own time: gaps above 20 ms filled with
  // silence, overlaps trimmed.
  std::string chain = Format(
      "aresample=osr=%d:async=1:min_hard_comp=0.02:first_pts=%lld,"
      "aformat=sample_fmts=%s:sample_rates=%d:channel_layouts=stereo",
      outputRate, static_cast<long long>(firstSample), outFormat, outputRate);
  return FilterGraph::Build("abuffer", source, "abuffersink", chain, error);
}

}  // namespace convctl
