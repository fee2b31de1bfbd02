// One 2048-byte pack as the DVD authoring scan parses it, and what the
// disc burner's file check learns of it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "standins/dvdauthor/author_core.h"
#include "standins/dvdauthor/dvd_stream_facts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t pack[2048] = {0, 0, 1, 0xBA, 0x44};
  size_t offset = size < 2048 - 5 ? 5 : 0;
  size_t length = size < 2048 - offset ? size : 2048 - offset;
  memcpy(pack + offset, data, length);
  PackFacts facts;
  ParseDvdPack(pack, &facts);
  DvdStreamFacts stream;
  int64_t scr = 0;
  WalkDvdPack(pack, &scr, [&stream](const DvdPacket& packet) { LearnFromPacket(packet, &stream); });
  DvdRefusal(stream);
  return 0;
}
