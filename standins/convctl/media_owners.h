// Owners of FFmpeg's objects, so every way out of the conversion control's
// FFmpeg code frees them.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

namespace convctl {

struct FormatInput {
  AVFormatContext* context = nullptr;
  ~FormatInput() { avformat_close_input(&context); }
};
struct Codec {
  AVCodecContext* context = nullptr;
  ~Codec() { avcodec_free_context(&context); }
};
// Movable, to be handed from one thread to another.
struct Frame {
  AVFrame* frame = av_frame_alloc();
  Frame() = default;
  Frame(Frame&& o) noexcept : frame(o.frame) { o.frame = nullptr; }
  Frame& operator=(Frame&& o) noexcept {
    if (this != &o) {
      av_frame_free(&frame);
      frame = o.frame;
      o.frame = nullptr;
    }
    return *this;
  }
  ~Frame() { av_frame_free(&frame); }
};
struct Packet {
  AVPacket* packet = av_packet_alloc();
  ~Packet() { av_packet_free(&packet); }
};

}  // namespace convctl
