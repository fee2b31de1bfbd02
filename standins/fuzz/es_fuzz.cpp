// Elementary-stream indexing on arbitrary bytes, as video and as audio (MPEG
// audio or AC-3); when both index, a pack plan over them must end, for a
// VideoCD (constant pack rate) and a DVD (a clock that jumps) alike.
#include <cstddef>
#include <cstdint>
#include <string>

#include "standins/mux/es_index.h"
#include "standins/mux/mux.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VideoStreamInfo videoInfo;
  AudioStreamInfo audioInfo;
  EsIndex video, audio;
  int v = IndexVideoBytes(data, size, &videoInfo, &video);
  int a = IndexAudioBytes(data, size, &audioInfo, &audio);
  if (v != kIndexOk || a != kIndexOk || size >= 8192) return 0;
  for (int code : {1, 8}) {
    MuxFormat format;
    MuxFormatFor(code, &format);
    std::string why;
    if (!CarryAudio(audioInfo, &format, &why)) continue;
    MuxPlan plan;
    PlanPacks(format, video, audio, 27000000, 0, &plan);
  }
  return 0;
}
