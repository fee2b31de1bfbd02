/*
 * Reads the opening packs of a DVD program stream into DvdStreamFacts: the picture size, the
 * aspect and frame-rate codes, and the sound's format, channels and rate. WalkDvdPack checks one
 * 2048-byte pack, decodes its clock and hands each media or navigation packet to a callback.
 * LearnFromPacket routes each packet to the video or the audio reader, and each writes into the
 * shared facts only until its part is known. ProbeDvdStream drives this over the file's first
 * packs; DvdPictureSizeCode and DvdRefusal then judge the facts against what a DVD carries.
 */
#include "standins/dvdauthor/dvd_stream_facts.h"

#include <algorithm>

#include "standins/mux/byte_window.h"
#include "standins/mux/es_index.h"

namespace {

const int kPack = 2048;
const int64_t kProbePacks = 4096;  // 8 MB: a DVD repeats its headers every half second

// Rebuilds a 33-bit 90 kHz timestamp from five PES bytes, skipping each group's marker bit: bits
// 32-30 come from byte 0, bits 29-15 from bytes 1-2 and bits 14-0 from bytes 3-4.
int64_t ReadTimestamp(const uint8_t* p) {
  return (static_cast<int64_t>(p[0] & 0x0E) << 29) | (static_cast<int64_t>(p[1]) << 22) |
         (static_cast<int64_t>(p[2] >> 1) << 15) | (static_cast<int64_t>(p[3]) << 7) | (p[4] >> 1);
}

// Only the first sequence header counts; width and height are 12 bits each and share byte 5, so
// bytes 4-6 of 2D 01 E0 give 0x2D0 = 720 by 0x1E0 = 480.
void LearnVideo(const uint8_t* p, int length, DvdStreamFacts* facts) {
  if (facts->videoSeen || length < 12) return;
  facts->videoSeen = true;
  facts->width = (p[4] << 4) | (p[5] >> 4);
  facts->height = ((p[5] & 0x0F) << 8) | p[6];
  facts->aspectCode = p[7] >> 4;
  facts->frameRateCode = p[7] & 0x0F;
  // A sequence extension start code (00 00 01 B5 with extension id 1) after the header marks the
  // video as MPEG-2.
  for (int i = 12; i + 5 <= length; ++i)
    if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 1 && p[i + 3] == 0xB5 && (p[i + 4] >> 4) == 1) {
      facts->mpeg2Video = true;
      break;
    }
}

void LearnAudio(const uint8_t* payload, int length, bool privateStream, DvdStreamFacts* facts) {
  if (facts->audioKnown || length < 4) return;
  if (privateStream) {
    // Substreams 0x80-0x87 are AC-3. The substream header says where the
    // first frame that begins in the packet is (1: right after it); that
    // frame's header gives the channels and the rate.
    if (payload[0] < 0x80 || payload[0] > 0x87) return;
    // The substream number alone settles AC-3 at 48000 Hz, so audioSeen holds even when no frame
    // header fits in this packet.
    if (!facts->audioSeen) {
      facts->audioSeen = true;
      facts->ac3 = true;
      facts->sampleRate = 48000;
    }
    const int first = payload[2] << 8 | payload[3];
    AudioStreamInfo header;
    // The pointer counts from the byte before the frame: first = 1 puts the frame at payload + 4,
    // just past the four-byte substream header, and seven bytes of it must lie inside the packet.
    if (facts->ac3 && first > 0 && 3 + first + 7 <= length && ParseAc3Header(payload + 3 + first, &header) > 0) {
      facts->audioKnown = true;
      facts->channels = header.channels;
      facts->sampleRate = header.sampleRate;
    }
    return;
  }
  if (facts->audioSeen) return;
  // Tries each byte offset until ParseAudioHeader accepts a frame header; that first match settles
  // both flags at once.
  for (int i = 0; i + 4 <= length; ++i) {
    AudioStreamInfo header;
    if (ParseAudioHeader(payload + i, &header) > 0) {
      facts->audioSeen = true;
      facts->audioKnown = true;
      facts->channels = header.channels;
      facts->sampleRate = header.sampleRate;
      return;
    }
  }
}

}  // namespace

// The SCR base's 33 bits are spread over bytes 4-8 around marker bits, and the 9-bit extension
// follows; a base of 90000 with extension 0 gives 27000000, one second at 27 MHz.
bool WalkDvdPack(const uint8_t* pack, int64_t* scr, const std::function<void(const DvdPacket&)>& visit) {
  if (pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xBA || (pack[4] & 0xC0) != 0x40) return false;
  int64_t base = (static_cast<int64_t>(pack[4] & 0x38) << 27) | (static_cast<int64_t>(pack[4] & 3) << 28) |
                 (static_cast<int64_t>(pack[5]) << 20) | (static_cast<int64_t>(pack[6] >> 3) << 15) |
                 (static_cast<int64_t>(pack[6] & 3) << 13) | (static_cast<int64_t>(pack[7]) << 5) | (pack[8] >> 3);
  int ext = (pack[8] & 3) << 7 | pack[9] >> 1;
  *scr = base * 300 + ext;
  // Packets start after the 14-byte pack header and the stuffing bytes counted by the low three
  // bits of byte 13.
  int pos = 14 + (pack[13] & 7);
  while (pos + 6 <= kPack) {
    const uint8_t* p = pack + pos;
    if (p[0] != 0 || p[1] != 0 || p[2] != 1) break;
    const uint8_t id = p[3];
    // The walk ends at a byte that is no start code or at the program end code; other ids, such as
    // a system header, are stepped over without a visit.
    if (id == 0xB9) break;
    const int length = p[4] << 8 | p[5];
    const int end = pos + 6 + length;
    if (end > kPack) return false;
    DvdPacket packet;
    packet.streamId = id;
    if (id == 0xBF) {
      packet.payload = p + 6;
      packet.length = length;
      visit(packet);
    } else if ((id & 0xF0) == 0xE0 || (id & 0xE0) == 0xC0 || id == 0xBD) {
      // Media packets need an MPEG-2 PES header, '10' in the top bits of byte 6. Byte 8 counts the
      // header bytes before the payload, and a PTS is read only when its flag is set and five such
      // bytes exist.
      if (length < 3 || (p[6] & 0xC0) != 0x80) return false;
      const int headerEnd = pos + 9 + p[8];
      if (headerEnd > end) return false;
      packet.payload = pack + headerEnd;
      packet.length = end - headerEnd;
      packet.hasPts = (p[7] & 0x80) != 0 && p[8] >= 5;
      packet.pts = packet.hasPts ? ReadTimestamp(p + 9) : 0;
      visit(packet);
    }
    pos = end;
  }
  return true;
}

bool OpensSequence(const DvdPacket& packet) {
  const uint8_t* p = packet.payload;
  return (packet.streamId & 0xF0) == 0xE0 && packet.length >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 1 &&
         p[3] == 0xB3;
}

void LearnFromPacket(const DvdPacket& packet, DvdStreamFacts* facts) {
  if ((packet.streamId & 0xF0) == 0xE0) {
    if (OpensSequence(packet)) LearnVideo(packet.payload, packet.length, facts);
  } else if ((packet.streamId & 0xE0) == 0xC0 || packet.streamId == 0xBD) {
    LearnAudio(packet.payload, packet.length, packet.streamId == 0xBD, facts);
  }
}

bool ProbeDvdStream(const std::string& path, DvdStreamFacts* facts, std::string* error) {
  *facts = DvdStreamFacts();
  ByteWindow window(path);
  if (!window.IsOpen()) {
    *error = "cannot open " + path;
    return false;
  }
  const int64_t packs = std::min(window.Size() / kPack, kProbePacks);
  const std::string notPacks = path + " does not begin with MPEG-2 packs of 2048 bytes";
  if (packs == 0) {
    *error = notPacks;
    return false;
  }
  // Stops early once a sequence header and a full audio frame header have both been read.
  for (int64_t n = 0; n < packs && !(facts->videoSeen && facts->audioKnown); ++n) {
    size_t got = 0;
    const uint8_t* pack = window.Peek(n * kPack, kPack, &got);
    int64_t scr = 0;
    const auto learn = [facts](const DvdPacket& packet) { LearnFromPacket(packet, facts); };
    if (pack == NULL || got != kPack || !WalkDvdPack(pack, &scr, learn)) {
      if (n > 0) break;  // what came before holds
      *error = notPacks;
      return false;
    }
  }
  return true;
}

// Looks the size up in a fixed table: 704 by 480 gives 1, while 640 by 480 gives -1.
int DvdPictureSizeCode(int width, int height) {
  static const int kSizes[8][3] = {{720, 576, 0}, {720, 480, 0}, {704, 576, 1}, {704, 480, 1},
                                   {352, 576, 2}, {352, 480, 2}, {352, 288, 3}, {352, 240, 3}};
  for (const auto& size : kSizes)
    if (size[0] == width && size[1] == height) return size[2];
  return -1;
}

std::string DvdRefusal(const DvdStreamFacts& facts) {
  // The size is judged only after a sequence header, and the rate only after audio was seen, so a
  // silent stream's rate of 0 is not refused; the picture reason wins when both apply.
  if (facts.videoSeen && DvdPictureSizeCode(facts.width, facts.height) < 0)
    return std::to_string(facts.width) + "x" + std::to_string(facts.height) +
           " pictures: a DVD shows 720, 704 or 352 by 576 or 480 lines, or 352 by 288 or 240";
  if (facts.audioSeen && facts.sampleRate != 48000 && facts.sampleRate != 96000)
    return "sound sampled at " + std::to_string(facts.sampleRate) + " Hz: a DVD carries 48000 or 96000 Hz";
  return "";
}
