/*
 * Opens a file with FFmpeg, decodes its best video and best audio stream, and measures each
 * picture and sound frame as the decoders release them. Pictures give flash onsets from their
 * middle brightness, each one's brightest column, interlace counts, and the eighth picture's
 * content edges and box centre. Sound frames give total seconds and beep onsets after a quiet
 * stretch. Flash and beep times are shifted to count from the first picture, or the first sound
 * when there are no pictures, only after all decoding ends, so Nearest can match them against
 * expected seconds.
 */
#include "standins/convctl/tests/player_view.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>

namespace convctl_test {
namespace {

// Rows of a still picture: the content (brighter than the black bars) and
// the light box in it.
void LookAtPicture(const AVFrame* f, Seen* seen) {
  // Only the luma plane is read, and rows step by linesize rather than width because a plane may
  // be padded.
  const uint8_t* y = f->data[0];
  int left = f->width, top = f->height, right = -1, bottom = -1;
  double bx = 0, by = 0, bn = 0;
  for (int row = 0; row < f->height; ++row)
    for (int col = 0; col < f->width; ++col) {
      int v = y[row * f->linesize[0] + col];
      // Above 40 counts as content and above 140 as the box, so every box pixel also widens the
      // content bounds.
      if (v > 40) {
        left = std::min(left, col);
        right = std::max(right, col);
        top = std::min(top, row);
        bottom = std::max(bottom, row);
      }
      if (v > 140) {
        bx += col;
        by += row;
        ++bn;
      }
    }
  seen->left = left;
  seen->top = top;
  seen->right = right;
  seen->bottom = bottom;
  // The centre is a fraction of the content span: for content columns 80 to 559 (480 wide) and a
  // mean box column of 320, boxX is (320-80)/480 = 0.5.
  if (bn > 0 && right > left && bottom > top) {
    seen->boxX = (bx / bn - left) / (right - left + 1);
    seen->boxY = (by / bn - top) / (bottom - top + 1);
  }
}

// The middle of the picture, which the content covers whatever its shape.
double MiddleLuma(const AVFrame* f) {
  double sum = 0;
  int n = 0;
  // The middle fifth each way: for 576 rows that is rows 230 to 345.
  for (int row = f->height * 2 / 5; row < f->height * 3 / 5; ++row)
    for (int col = f->width * 2 / 5; col < f->width * 3 / 5; ++col, ++n) sum += f->data[0][row * f->linesize[0] + col];
  return n > 0 ? sum / n : 0;
}

// A white bar on black shows whole where this is near white; where two
// fields of a moving bar were blended it shows twice, at half the light.
double BrightestColumn(const AVFrame* f) {
  double best = 0;
  // Only the middle rows are averaged, so bars above and below cannot dim a column.
  const int top = f->height * 2 / 5, bottom = f->height * 3 / 5;
  for (int col = 0; col < f->width; ++col) {
    double sum = 0;
    for (int row = top; row < bottom; ++row) sum += f->data[0][row * f->linesize[0] + col];
    best = std::max(best, sum / (bottom - top));
  }
  return best;
}

}  // namespace

Seen Watch(const std::string& path) {
  Seen seen;
  AVFormatContext* fc = nullptr;
  if (avformat_open_input(&fc, path.c_str(), nullptr, nullptr) < 0) return seen;
  // Its result is ignored, so the packets are still read when stream info is incomplete.
  avformat_find_stream_info(fc, nullptr);
  int vi = av_find_best_stream(fc, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  int ai = av_find_best_stream(fc, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  AVCodecContext* dec[2] = {nullptr, nullptr};
  // Slot 0 is video and slot 1 is audio; a missing stream leaves its decoder null, and every later
  // loop skips it.
  int index[2] = {vi, ai};
  for (int k = 0; k < 2; ++k) {
    if (index[k] < 0) continue;
    const AVCodecParameters* p = fc->streams[index[k]]->codecpar;
    (k == 0 ? seen.videoCodec : seen.audioCodec) = avcodec_get_name(p->codec_id);
    const AVCodec* codec = avcodec_find_decoder(p->codec_id);
    dec[k] = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec[k], p);
    // With this set, best_effort_timestamp is in the stream's time base, which t then converts to
    // seconds.
    dec[k]->pkt_timebase = fc->streams[index[k]]->time_base;
    avcodec_open2(dec[k], codec, nullptr);
  }
  double firstPicture = NAN;
  std::vector<double> flashTimes, beepTimes;
  bool inFlash = false;
  double quietSince = -1;  // seconds of sound below the threshold so far
  double soundStart = NAN;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // Drains every frame the decoder has ready; it runs after each accepted packet and once more
  // after the flush.
  auto take = [&](int k) {
    while (avcodec_receive_frame(dec[k], frame) >= 0) {
      double t = frame->best_effort_timestamp * av_q2d(fc->streams[index[k]]->time_base);
      if (k == 0) {
        if (std::isnan(firstPicture)) firstPicture = t;
        ++seen.pictures;
        seen.width = frame->width;
        seen.height = frame->height;
        seen.sar = frame->sample_aspect_ratio;
        if (frame->interlaced_frame) {
          ++seen.interlaced;
          if (frame->top_field_first) ++seen.topFirst;
        }
        bool flash = MiddleLuma(frame) > 150;
        // Only a rising edge is recorded, so a flash held over several pictures counts once.
        if (flash && !inFlash) flashTimes.push_back(t);
        inFlash = flash;
        // The eighth picture alone is measured for layout.
        if (seen.pictures == 8) LookAtPicture(frame, &seen);
        seen.brightest.push_back(BrightestColumn(frame));
      } else {
        if (std::isnan(soundStart)) soundStart = t;
        seen.soundSeconds += static_cast<double>(frame->nb_samples) / frame->sample_rate;
        // The beep's first loud sample after a quiet stretch.
        for (int i = 0; i < frame->nb_samples; ++i) {
          double v = 0;
          // Only the first channel is read: planar formats from their first plane, packed ones by
          // stepping over nb_channels samples.
          if (frame->format == AV_SAMPLE_FMT_FLTP) v = reinterpret_cast<const float*>(frame->extended_data[0])[i];
          else if (frame->format == AV_SAMPLE_FMT_S16P) v = reinterpret_cast<const int16_t*>(frame->extended_data[0])[i] / 32768.0;
          else if (frame->format == AV_SAMPLE_FMT_S16)
            v = reinterpret_cast<const int16_t*>(frame->data[0])[i * frame->ch_layout.nb_channels] / 32768.0;
          else if (frame->format == AV_SAMPLE_FMT_FLT)
            v = reinterpret_cast<const float*>(frame->data[0])[i * frame->ch_layout.nb_channels];
          double at = t + static_cast<double>(i) / frame->sample_rate;
          // A sample above 0.1 is a beep onset only after more than 0.2 s below 0.02; for example,
          // quiet from 0.70 s and loud at 1.00 s gives a beep at 1.00. Levels between 0.02 and 0.1
          // neither start nor end a quiet stretch.
          if (std::fabs(v) > 0.1) {
            if (quietSince >= 0 && at - quietSince > 0.2) beepTimes.push_back(at);
            quietSince = -1;
          } else if (std::fabs(v) < 0.02 && quietSince < 0) {
            quietSince = at;
          }
        }
      }
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(fc, packet) >= 0) {
    for (int k = 0; k < 2; ++k)
      if (dec[k] != nullptr && packet->stream_index == index[k] && avcodec_send_packet(dec[k], packet) >= 0) take(k);
    av_packet_unref(packet);
  }
  for (int k = 0; k < 2; ++k)
    if (dec[k] != nullptr) {
      // A null packet flushes the decoder, so frames it still holds are counted too.
      avcodec_send_packet(dec[k], nullptr);
      take(k);
      avcodec_free_context(&dec[k]);
    }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avformat_close_input(&fc);
  const double origin = std::isnan(firstPicture) ? soundStart : firstPicture;
  for (double t : flashTimes) seen.flashes.push_back(t - origin);
  for (double t : beepTimes) seen.beeps.push_back(t - origin);
  return seen;
}

double Nearest(const std::vector<double>& times, double t) {
  double best = 1e9;
  for (double x : times)
    if (std::fabs(x - t) < std::fabs(best - t)) best = x;
  return best;
}

}  // namespace convctl_test
