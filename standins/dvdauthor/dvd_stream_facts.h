// What a DVD program stream (2048-byte MPEG-2 packs) holds, learned from its
// packs' first headers: the picture and the sound. The authoring reads every
// pack through it; the disc burner probes a user's VOB file with it before
// listing the file. And what a DVD-Video disc can carry of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct DvdStreamFacts {
  bool videoSeen = false;     // a sequence header was read
  bool mpeg2Video = false;
  int width = 0;
  int height = 0;
  int aspectCode = 0;         // the sequence header's
  int frameRateCode = 0;
  bool audioSeen = false;     // MPEG audio or AC-3
  bool audioKnown = false;    // a frame header told the channels and the rate
  bool ac3 = false;
  int channels = 2;
  int sampleRate = 0;
};

// One packet of a pack as WalkDvdPack hands it over.
struct DvdPacket {
  uint8_t streamId = 0;       // 0xE0 video, 0xC0-0xDF MPEG audio, 0xBD private 1, 0xBF private 2
  const uint8_t* payload = nullptr;  // after the PES header (private stream 2: after the length)
  int length = 0;
  bool hasPts = false;
  int64_t pts = 0;            // 90 kHz
};

// Walks the packets of one 2048-byte MPEG-2 pack, in order: the media
// streams' and private stream 2's (navigation). *scr receives the pack's
// clock (27 MHz). False when it is no MPEG-2 pack or a packet runs past it.
bool WalkDvdPack(const uint8_t* pack, int64_t* scr, const std::function<void(const DvdPacket&)>& visit);

// What a packet says of its stream: a video payload that opens with a
// sequence header, the first MPEG audio or AC-3 frame header.
void LearnFromPacket(const DvdPacket& packet, DvdStreamFacts* facts);
// True when the payload opens with a sequence header.
bool OpensSequence(const DvdPacket& packet);

// Reads the first packs of a file until its picture and its sound are
// known (at most 8 MB). False, with the reason, when the file cannot be
// read or does not begin with MPEG-2 packs.
bool ProbeDvdStream(const std::string& path, DvdStreamFacts* facts, std::string* error);

// The code of a picture size in a title set's attributes: 0 for 720, 1 for
// 704, 2 for 352 pixels by 576 or 480 lines, 3 for 352 by 288 or 240; -1
// for a size no DVD shows.
int DvdPictureSizeCode(int width, int height);

// Why a DVD cannot carry the stream as it is ("" when it can): a picture
// size it does not show, sound not sampled at 48 or 96 kHz.
std::string DvdRefusal(const DvdStreamFacts& facts);
