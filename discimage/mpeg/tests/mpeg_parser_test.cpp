// The program stream parser on hand-built blocks: pack headers of both
// versions, system header, PES headers with and without time stamps,
// padding, subtitles, video and audio headers, scan data, and every kind of
// header that does not fit (which must fail the parse, never read past it).
#include "discimage/mpeg/mpeg_parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "discimage/mpeg/mpeg_startcode.h"
#include "discimage/mpeg/tests/mpeg_pack_builder.h"
#include "discimage/tests/capture_window.h"

namespace {

using namespace mpeg_test;


// 90000 ticks make one second of the 90 kHz stamp clock, so 90000 + 45000 = 135000 parses as the
// 1.5 the checks expect. Cases that want an earlier stamp subtract from it.
const uint64_t kPts = 90000 + 45000;  // 1.5 s

// One row of the parameterised test. The harness zeroes a state, lets prepare preset it, builds
// the block, runs ParsePacket, then compares the result, runs check and searches the captured
// messages.
struct Case {
  const char* name;
  std::function<Bytes()> block;
  int expected;  // parse result; -1: the whole block
  // Passed to ParsePacket as 1 or 0. With 0 the parser records only pack and PES level facts, as
  // WithoutAnalysisOnlyPackAndPes shows.
  bool analysis;
  std::function<void(MpegParserState&)> prepare;      // may be empty
  std::function<void(const MpegParserState&)> check;  // may be empty
  // Searched in the concatenation of every captured message, at any level and in any order.
  std::vector<std::string> texts;                     // each must appear in some message
  // Only warning and error messages break this. A case may list a text and still set it, which
  // shows that text is reported below warning level.
  bool noWarnings;                                    // no warning or error at all
};

// Builds every row afresh for the instantiation. Names become test names, so each must be unique
// and a valid identifier.
std::vector<Case> Cases() {
  std::vector<Case> c;
  // An MPEG-1 SCR is kept unscaled, so 12345 stays 12345. The mux rate field is multiplied by 400,
  // so 3528 becomes 1411200 in both the packet and the stream. Picture(2) is a P picture: its
  // stamp sets minPts but makes no access point.
  c.push_back({"Mpeg1PackWithVideoPts",
               [] { return Mpeg1Pack(12345, 3528) + VideoPes1(kPts, Picture(2) + Slice()); },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 EXPECT_EQ(1, s.stream.version);
                 EXPECT_EQ(12345, s.packet.scr);
                 EXPECT_EQ(3528 * 400, s.packet.muxRate);
                 EXPECT_EQ(3528 * 400, s.stream.muxRate);
                 EXPECT_EQ(1, s.packet.video[0]);
                 EXPECT_EQ(1, s.packet.hasPts);
                 EXPECT_DOUBLE_EQ(1.5, s.packet.pts);
                 EXPECT_EQ(1, s.stream.ptsSeen);
                 EXPECT_DOUBLE_EQ(1.5, s.stream.minPts);
                 EXPECT_EQ(kMpegApsNone, s.packet.apsType);  // a P picture
                 EXPECT_EQ(kMpegPacketVideo, ClassifyPacket(&s.packet));
               },
               {},
               true});
  // The result is the first pack's length. 14 header bytes plus 3 stuffing bytes make 17, and
  // parsing stops where the second pack code begins. The MPEG-2 SCR is base * 300 + extension,
  // 1000 * 300 + 7 = 300007.
  c.push_back({"Mpeg2PackWithThreeStuffingBytesIs17Long",
               [] { return Mpeg2Pack(1000, 7, 6000, 3) + Mpeg2Pack(2000, 0, 6000, 0); },
               17,
               true,
               {},
               [](const MpegParserState& s) {
                 EXPECT_EQ(2, s.stream.version);
                 EXPECT_EQ(1000 * 300 + 7, s.packet.scr);
                 EXPECT_EQ(6000 * 400, s.packet.muxRate);
               },
               {},
               true});
  // The version byte belongs to the pack header: a pack whose next pack
  // starts there has no header, whatever follows.
  c.push_back({"PackHeaderWithoutItsVersionByte",
               [] { return B({0, 0, 1, 0xBA}) + Mpeg2Pack(1000, 0, 6000, 0); },
               0,
               true,
               {},
               {},
               {},
               false});
  // 12 pack header bytes plus a padding packet of 6 start bytes and 100 payload bytes give 118.
  // The second pack is left for the next call.
  c.push_back({"TwoPacksEndAtTheSecond",
               [] { return Mpeg1Pack(1, 10) + Packet(0xBE, Repeat(0xFF, 100)) + Mpeg1Pack(2, 10); },
               12 + 106,
               true,
               {},
               [](const MpegParserState& s) {
                 EXPECT_EQ(1, s.packet.padding);
                 EXPECT_EQ(kMpegPacketPadding, ClassifyPacket(&s.packet));
               },
               {},
               true});
  // A block of kMpegPacketSize zero bytes is marked empty, yet it still counts as one packet,
  // unlike a refused block.
  c.push_back({"ZeroBlockIsEmpty",
               [] { return Repeat(0, kMpegPacketSize); },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 EXPECT_EQ(1, s.packet.empty);
                 EXPECT_EQ(1, s.stream.packetCount);
                 EXPECT_EQ(kMpegPacketEmpty, ClassifyPacket(&s.packet));
               },
               {},
               true});
  c.push_back({"SystemHeaderListsItsStreams",
               [] {
                 // Only the entries are checked. Each is three bytes led by its stream id, so 0xE0
                 // and 0xE2 mark video 0 and 2, 0xC0 marks audio 0, and video 1 stays clear.
                 Bytes fixed = B({0x80, 0x1B, 0x83, 0x04, 0xE1, 0xFF});
                 Bytes entries = B({0xE0, 0xE0, 0x2E, 0xC0, 0xC0, 0x20, 0xE2, 0xE0, 0x2E});
                 return Mpeg1Pack(1, 10) + Packet(0xBB, fixed + entries);
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 EXPECT_EQ(1, s.packet.systemHeader);
                 EXPECT_EQ(1, s.packet.video[0]);
                 EXPECT_EQ(0, s.packet.video[1]);
                 EXPECT_EQ(1, s.packet.video[2]);
                 EXPECT_EQ(1, s.packet.audio[0]);
               },
               {},
               true});
  c.push_back(
      {"SystemHeaderEntriesEndAtAZeroBit",
       [] {
         Bytes fixed = B({0x80, 0x1B, 0x83, 0x04, 0xE1, 0xFF});
         // The entry list opens with 0x40, whose top bit is clear, so the loop stops before the
         // entries behind it. A system header that marks no stream classifies as padding.
         return Mpeg1Pack(1, 10) + Packet(0xBB, fixed + B({0x40, 0xE0, 0x2E, 0xE0, 0xE0, 0x2E}));
       },
       -1,
       true,
       {},
       [](const MpegParserState& s) {
         EXPECT_EQ(kMpegPacketPadding, ClassifyPacket(&s.packet));
         EXPECT_EQ(0, s.packet.video[0]);
       },
       {},
       true});
  // Stream id 0xBF fits no class. It is reported, but below warning level, and the whole block is
  // still consumed.
  c.push_back(
      {"UnknownStreamIsNothingRecognised",
       [] { return Mpeg1Pack(1, 10) + Packet(0xBF, Repeat(0x55, 20)); },
       -1,
       true,
       {},
       [](const MpegParserState& s) { EXPECT_EQ(kMpegPacketUnknown, ClassifyPacket(&s.packet)); },
       {"unexpected start code 0x000001bf"},
       true});
  // With both stamps present the packet's pts comes from the PTS, 1.5, not from the DTS 3600 ticks
  // earlier.
  c.push_back({"Mpeg2PesWithPtsAndDts",
               [] {
                 return Mpeg2Pack(1, 0, 10, 0) +
                        Packet(0xE1,
                               Pes2(3, TimeStamp(3, kPts) + TimeStamp(1, kPts - 3600)) + Slice());
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 EXPECT_EQ(1, s.packet.video[1]);
                 EXPECT_DOUBLE_EQ(1.5, s.packet.pts);
               },
               {},
               true});
  // Stream 0xC2 marks audio slot 2. A PES header with no stamps leaves hasPts and the stream's
  // ptsSeen at zero.
  c.push_back({"Mpeg2PesWithoutStamps",
               [] { return Mpeg2Pack(1, 0, 10, 0) + Packet(0xC2, Pes2(0, Repeat(0xFF, 4))); },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 EXPECT_EQ(1, s.packet.audio[2]);
                 EXPECT_EQ(0, s.packet.hasPts);
                 EXPECT_EQ(0, s.stream.ptsSeen);
               },
               {},
               true});
  c.push_back({"Mpeg1PesWithStuffingStdBufferPtsAndDts",
               [] {
                 // The MPEG-1 PES header is walked in order: three 0xFF stuffing bytes, two STD
                 // buffer bytes, then PTS and DTS. The audio header behind them is examined, and
                 // the pts is the PTS, not the DTS 100 ticks earlier.
                 return Mpeg1Pack(1, 10) +
                        Packet(0xC0, Repeat(0xFF, 3) + B({0x60, 0x20}) + PtsDts1(kPts, kPts - 100) +
                                         AudioHeader(1, 2, 11, 0, 0));
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 EXPECT_DOUBLE_EQ(1.5, s.packet.pts);
                 EXPECT_EQ(1, s.stream.audio[0].seen);
               },
               {},
               true});
  // A lead byte of 0x50 fits no MPEG-1 header form, so an error is reported and the payload is not
  // examined. Audio 0 is marked in the packet but not seen in the stream, and the padding packet
  // behind it is still parsed.
  c.push_back({"Mpeg1PesWithBadCodeIsNotExamined",
               [] {
                 return Mpeg1Pack(1, 10) + Packet(0xC0, B({0x50}) + AudioHeader(1, 2, 11, 0, 0)) +
                        Packet(0xBE, Repeat(0xFF, 8));
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 EXPECT_EQ(1, s.packet.audio[0]);
                 EXPECT_EQ(0, s.stream.audio[0].seen);
                 EXPECT_EQ(1, s.packet.padding);  // parsing went on behind it
               },
               {"error in mpeg1 stream"},
               false});
  // Private stream 0xBD: the first payload byte after the PES header, here 2, picks the subtitle
  // channel. It is set in both the packet and the stream counts.
  c.push_back({"SubtitleChannel",
               [] {
                 return Mpeg2Pack(1, 0, 10, 0) + Packet(0xBD, Pes2(2, Pts1(kPts)) + B({2, 9}));
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 EXPECT_EQ(1, s.packet.ogt[2]);
                 EXPECT_EQ(1, s.stream.ogt[2]);
                 EXPECT_EQ(kMpegPacketOgt, ClassifyPacket(&s.packet));
               },
               {},
               true});
  // Channel byte 5 is refused with a message, and the check walks every one of the
  // kMpegOgtChannels slots to see none was marked.
  c.push_back({"SubtitleChannelOutOfRange",
               [] { return Mpeg2Pack(1, 0, 10, 0) + Packet(0xBD, Pes2(0, {}) + B({5})); },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 for (int i = 0; i < kMpegOgtChannels; ++i) EXPECT_EQ(0, s.packet.ogt[i]);
               },
               {"OGT channel out of range 5"},
               false});
  // A program end code behind the padding packet sets endCode, and the block is still consumed to
  // its end.
  c.push_back({"ProgramEndInsidePack",
               [] {
                 return Mpeg1Pack(1, 10) + Packet(0xBE, Repeat(0xFF, 8)) + B({0, 0, 1, 0xB9});
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) { EXPECT_EQ(1, s.packet.endCode); },
               {},
               true});

  // Headers that do not fit: bad data, never read past.
  const char* beyond = "packet length beyond buffer";
  // Pack (12) and packet start (6) place the PES header at 18, and the block is 12 + 6 + 1 + 20 =
  // 39 bytes. A packet length of 500 is refused, the whole parse returns 0 and nothing is counted.
  c.push_back(
      {"PesLengthOverrunsBlock",
       [] { return Mpeg1Pack(1, 10) + PacketStart(0xE0, 500) + NoStamps1() + Repeat(7, 20); },
       0,
       true,
       {},
       [](const MpegParserState& s) { EXPECT_EQ(0, s.stream.packetCount); },
       {"packet length beyond buffer (pos = 18 + size = 500 > buflen = 39)"},
       false});
  // The block ends after one of the two packet length bytes.
  c.push_back({"PesLengthFieldCut",
               [] {
                 return Mpeg1Pack(1, 10) + B({0, 0, 1, 0xE0, 0x00});
               },
               0,
               true,
               {},
               {},
               {beyond},
               false});
  // The MPEG-2 header data length byte claims 40 bytes, more than the packet holds.
  c.push_back({"Mpeg2HeaderDataBeyondPacket",
               [] {
                 return Mpeg2Pack(1, 0, 10, 0) + Packet(0xE0, B({0x81, 0x80, 40}) + Pts1(kPts));
               },
               0,
               true,
               {},
               {},
               {beyond},
               false});
  // Only two of the three fixed MPEG-2 PES header bytes are present.
  c.push_back({"Mpeg2PesHeaderCut",
               [] {
                 return Mpeg2Pack(1, 0, 10, 0) + Packet(0xE0, B({0x81, 0x80}));
               },
               0,
               true,
               {},
               {},
               {beyond},
               false});
  c.push_back({"Mpeg2PtsBeyondHeaderData",
               [] {
                 // The header data length is 2, fewer bytes than the announced PTS needs, so the
                 // stamp would run past the header data.
                 return Mpeg2Pack(1, 0, 10, 0) +
                        Packet(0xE0, B({0x81, 0x80, 2, 0x21, 0x00}) + Repeat(0x11, 10));
               },
               0,
               true,
               {},
               {},
               {beyond},
               false});
  // Twelve stuffing bytes fill the whole packet, so no byte inside it ends the stuffing.
  c.push_back({"Mpeg1StuffingFillsPacket",
               [] { return Mpeg1Pack(1, 10) + Packet(0xE0, Repeat(0xFF, 12)); },
               0,
               true,
               {},
               {},
               {beyond},
               false});
  c.push_back({"Mpeg1PtsCut",
               [] {
                 // A PTS needs five bytes, and the packet holds three.
                 return Mpeg1Pack(1, 10) + Packet(0xE0, B({0x21, 0x00, 0x01}));
               },
               0,
               true,
               {},
               {},
               {beyond},
               false});
  c.push_back({"Mpeg1StdBufferCut",
               [] {
                 // The packet ends right after the two STD buffer bytes, before the byte that must
                 // follow them.
                 return Mpeg1Pack(1, 10) + Packet(0xE0, B({0x40, 0x20}));
               },
               0,
               true,
               {},
               {},
               {beyond},
               false});
  // A zero-length PES packet has no header byte for MPEG-1 to read.
  c.push_back({"EmptyPesPacket",
               [] { return Mpeg1Pack(1, 10) + Packet(0xC0, {}); },
               0,
               true,
               {},
               {},
               {beyond},
               false});
  c.push_back({"Mpeg1PackHeaderCut",
               [] {
                 Bytes b = Mpeg1Pack(1, 10);
                 // Keeps 9 of the 12 MPEG-1 pack header bytes.
                 b.resize(9);
                 return b;
               },
               0,
               true,
               {},
               {},
               {beyond},
               false});
  c.push_back({"Mpeg2PackHeaderCut",
               [] {
                 Bytes b = Mpeg2Pack(1, 0, 10, 0);
                 // Keeps 13 of the 14 MPEG-2 pack header bytes.
                 b.resize(13);
                 return b;
               },
               0,
               true,
               {},
               {},
               {beyond},
               false});
  c.push_back({"Mpeg2PackStuffingBeyondBlock",
               [] {
                 // The stuffing count makes the pack 14 + 7 = 21 bytes, more than the 18 kept. The
                 // message reports size 21 from position 0.
                 Bytes b = Mpeg2Pack(1, 0, 10, 7);
                 b.resize(18);
                 return b;
               },
               0,
               true,
               {},
               {},
               {"packet length beyond buffer (pos = 0 + size = 21 > buflen = 18)"},
               false});
  c.push_back({"SystemHeaderTooShort",
               [] {
                 // The packet holds only three of the system header's six fixed bytes.
                 return Mpeg1Pack(1, 10) + Packet(0xBB, B({0x80, 0x1B, 0x83}));
               },
               0,
               true,
               {},
               {},
               {beyond},
               false});

  // Blocks that do not start a pack.
  c.push_back(
      {"ElementaryVideo",
       [] { return SequenceHeader(352, 288, 1, 3, 2875, 20, 0) + Repeat(0, 100); },
       0,
       true,
       {},
       {},
       {"mpeg scan: pack header code (0x000001ba) expected, but 0x000001b3 found (buflen = 112)",
        "...this looks like a elementary video stream"},
       false});
  // A block that opens with an audio frame header instead of a pack code is refused, with a hint
  // that names an elementary audio stream.
  c.push_back({"ElementaryAudio",
               [] { return AudioHeader(1, 2, 11, 0, 0) + Repeat(0x55, 50); },
               0,
               true,
               {},
               {},
               {"...this looks like a elementary audio stream"},
               false});
  // A block that opens with the RIFF tag is refused with its own hint.
  c.push_back({"RiffFile",
               [] {
                 return B({'R', 'I', 'F', 'F', 0, 0, 0, 0});
               },
               0,
               true,
               {},
               {},
               {"...this looks like a RIFF header"},
               false});
  // A program end code in place of the pack is refused. Prepare presets packetCount to 5 and the
  // check shows a refused block leaves it there. Because prepare is set, the harness skips its own
  // zero-count test.
  c.push_back({"ProgramEndInsteadOfPack",
               [] {
                 return B({0, 0, 1, 0xB9}) + Repeat(0, 20);
               },
               0,
               true,
               [](MpegParserState& s) { s.stream.packetCount = 5; },
               [](const MpegParserState& s) { EXPECT_EQ(5, s.stream.packetCount); },
               {"...PEM (program end marker) found instead of pack header"},
               false});
  // With only three bytes, the reported code shows zero in place of a fourth byte the block does
  // not have, and buflen is 3.
  c.push_back({"ThreeBytes",
               [] {
                 return B({0, 0, 1});
               },
               0,
               true,
               {},
               {},
               {"expected, but 0x00000100 found (buflen = 3)"},
               false});
  // A version byte that fits neither pack form is reported and taken as version 1, so parsing goes
  // on to the padding packet.
  c.push_back({"UnknownPackVersion",
               [] {
                 return B({0, 0, 1, 0xBA, 0x80, 0, 0, 0}) + Packet(0xBE, Repeat(0xFF, 4));
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 EXPECT_EQ(1, s.stream.version);
                 EXPECT_EQ(1, s.packet.padding);
               },
               {"packet not recognized as either version 1 or 2 (8) -- assuming v1"},
               false});
  // With the stream preset to version 2, an MPEG-1 pack draws the mixed-version report, while the
  // block is still consumed.
  c.push_back({"MixedVersions",
               [] { return Mpeg1Pack(1, 10); },
               -1,
               true,
               [](MpegParserState& s) { s.stream.version = 2; },
               {},
               {"mixed mpeg versions?"},
               false});
  // An MPEG-2 style PES header inside an MPEG-1 pack is reported, and the block is still consumed.
  c.push_back({"PesVersionDiffersFromPack",
               [] { return Mpeg1Pack(1, 10) + Packet(0xE0, Pes2(2, Pts1(kPts))); },
               -1,
               true,
               {},
               {},
               {"pack header mpeg version does not match pes header mpeg version"},
               false});
  c.push_back({"MarkerNotSet",
               [] {
                 Bytes b = Mpeg1Pack(1, 10);
                 // Clears the low bit of byte 8 of the pack header. The report comes below warning
                 // level and the parse still takes the whole block.
                 b[8] &= 0xFE;
                 return b;
               },
               -1,
               true,
               {},
               {},
               {"mpeg: some marker is not set..."},
               true});

  // Video headers and access points.
  c.push_back({"SequenceGopIAtStartIsType4",
               [] {
                 return Mpeg1Pack(1, 10) +
                        VideoPes1(kPts, SequenceHeader(352, 288, 1, 3, 2875, 20, 0) +
                                            Gop(1, 2, 3, 4) + Picture(1) + Slice());
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 const MpegVideoInfo& v = s.stream.video[0];
                 EXPECT_EQ(1, v.seen);
                 EXPECT_EQ(352, v.horizontalSize);
                 EXPECT_EQ(288, v.verticalSize);
                 EXPECT_DOUBLE_EQ(1.0, v.aspectRatio);
                 EXPECT_DOUBLE_EQ(25.0, v.frameRate);
                 EXPECT_EQ(2875 * 400, v.bitRate);
                 EXPECT_EQ(20 * 16384, v.vbvBufferSize);
                 EXPECT_EQ(kMpegVideoPalSif, ClassifyVideo(&v));
                 EXPECT_EQ(1, s.packet.gopSeen);
                 EXPECT_EQ(1, s.packet.gopTimeCode[0]);
                 EXPECT_EQ(2, s.packet.gopTimeCode[1]);
                 EXPECT_EQ(3, s.packet.gopTimeCode[2]);
                 EXPECT_EQ(4, s.packet.gopTimeCode[3]);
                 EXPECT_EQ(kMpegApsSeqGopIAtStart, s.packet.apsType);
                 EXPECT_DOUBLE_EQ(1.5, s.packet.apsPts);
                 EXPECT_EQ(0, s.packet.apsStream);
                 EXPECT_DOUBLE_EQ(1.5, v.lastApsPts);
               },
               {},
               true});
  c.push_back({"SequenceGopILaterIsType3",
               [] {
                 // A slice ahead of the sequence header still yields an access point, but
                 // kMpegApsSeqGopI, not the at-start kind. 352x240 with rate code 4 classifies as
                 // NTSC SIF, and the last argument sets constrained.
                 return Mpeg1Pack(1, 10) +
                        VideoPes1(kPts, Slice() + SequenceHeader(352, 240, 1, 4, 2875, 20, 1) +
                                            Gop(0, 0, 0, 0) + Picture(1));
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 EXPECT_EQ(kMpegApsSeqGopI, s.packet.apsType);
                 EXPECT_EQ(kMpegVideoNtscSif, ClassifyVideo(&s.stream.video[0]));
                 EXPECT_EQ(1, s.stream.video[0].constrained);
               },
               {},
               true});
  c.push_back({"GopThenIIsType2",
               [] {
                 return Mpeg1Pack(1, 10) +
                        Packet(0xE2, Pts1(kPts) + Gop(0, 0, 1, 0) + Picture(1) + Slice());
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 EXPECT_EQ(kMpegApsGopI, s.packet.apsType);
                 EXPECT_EQ(2, s.packet.apsStream);
               },
               {},
               true});
  c.push_back({"IPictureAloneIsType1",
               [] { return Mpeg1Pack(1, 10) + VideoPes1(kPts, Picture(1) + Gop(0, 0, 0, 0)); },
               -1,
               true,
               {},
               [](const MpegParserState& s) { EXPECT_EQ(kMpegApsIPicture, s.packet.apsType); },
               {},
               true});
  c.push_back(
      {"IPictureWithoutPtsIsNoAccessPoint",
       [] { return Mpeg1Pack(1, 10) + Packet(0xE0, NoStamps1() + Gop(0, 0, 0, 0) + Picture(1)); },
       -1,
       true,
       {},
       [](const MpegParserState& s) { EXPECT_EQ(kMpegApsNone, s.packet.apsType); },
       {},
       true});
  c.push_back({"AccessPointOutOfOrderIsIgnored",
               [] { return Mpeg1Pack(1, 10) + VideoPes1(kPts, Picture(1)); },
               -1,
               true,
               [](MpegParserState& s) { s.stream.video[0].lastApsPts = 100.0; },
               [](const MpegParserState& s) {
                 EXPECT_EQ(kMpegApsNone, s.packet.apsType);
                 EXPECT_DOUBLE_EQ(100.0, s.stream.video[0].lastApsPts);
               },
               {"APS' pts seems out of order (actual pts 1.500000, last seen pts 100.000000)"},
               false});
  c.push_back({"WithoutAnalysisOnlyPackAndPes",
               [] {
                 // With analysis off, PES headers still mark their streams and hasPts, but no
                 // sequence, GOP, picture or audio header is read.
                 return Mpeg1Pack(1, 10) +
                        VideoPes1(kPts, SequenceHeader(352, 288, 1, 3, 2875, 20, 0) +
                                            Gop(0, 0, 0, 0) + Picture(1)) +
                        Packet(0xC0, Pts1(kPts) + AudioHeader(1, 2, 11, 0, 0));
               },
               -1,
               false,
               {},
               [](const MpegParserState& s) {
                 EXPECT_EQ(1, s.packet.video[0]);
                 EXPECT_EQ(1, s.packet.audio[0]);
                 EXPECT_EQ(1, s.packet.hasPts);
                 EXPECT_EQ(0, s.stream.video[0].seen);
                 EXPECT_EQ(0, s.stream.audio[0].seen);
                 EXPECT_EQ(kMpegApsNone, s.packet.apsType);
                 EXPECT_EQ(0, s.packet.gopSeen);
               },
               {},
               true});
  c.push_back({"SequenceHeaderCutAtPayloadEnd",
               [] {
                 Bytes seq = SequenceHeader(352, 288, 1, 3, 2875, 20, 0);
                 // The sequence header cut to 9 bytes ends the video payload. It is neither
                 // recorded nor warned about, and the padding packet behind it still parses.
                 seq.resize(9);
                 return Mpeg1Pack(1, 10) + VideoPes1(kPts, Slice() + seq) +
                        Packet(0xBE, Repeat(0xFF, 20));
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 EXPECT_EQ(0, s.stream.video[0].seen);
                 EXPECT_EQ(1, s.packet.padding);
               },
               {},
               true});
  c.push_back({"GopCutStopsTheWalk",
               [] {
                 return Mpeg1Pack(1, 10) + VideoPes1(kPts, Picture(1) + B({0, 0, 1, 0xB8, 0x00}));
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 EXPECT_EQ(0, s.packet.gopSeen);
                 EXPECT_EQ(kMpegApsIPicture, s.packet.apsType);
               },
               {},
               true});

  // Audio.
  c.push_back({"AudioFrameHeader",
               [] {
                 // The three bytes ahead of the audio header are stepped over, since 0xFF followed
                 // by 0x34 is no frame sync. Stream 0xC1 fills audio slot 1, and the bit rate is
                 // stored in units of 1024: 224 * 1024.
                 return Mpeg1Pack(1, 10) + Packet(0xC1, Pts1(kPts) + B({0x12, 0xFF, 0x34}) +
                                                            AudioHeader(1, 2, 11, 0, 0));
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 const MpegAudioInfo& a = s.stream.audio[1];
                 EXPECT_EQ(1, a.seen);
                 EXPECT_EQ(2, a.layer);
                 EXPECT_EQ(224 * 1024, a.bitRate);
                 EXPECT_EQ(44100, a.samplingRate);
                 EXPECT_EQ(1, a.mode);
                 EXPECT_EQ(kMpegPacketAudio, ClassifyPacket(&s.packet));
               },
               {},
               true});
  c.push_back(
      {"AudioLayer1SingleChannel48k",
       [] { return Mpeg1Pack(1, 10) + Packet(0xC0, Pts1(kPts) + AudioHeader(1, 3, 14, 1, 3)); },
       -1,
       true,
       {},
       [](const MpegParserState& s) {
         const MpegAudioInfo& a = s.stream.audio[0];
         EXPECT_EQ(1, a.layer);
         EXPECT_EQ(448 * 1024, a.bitRate);
         EXPECT_EQ(48000, a.samplingRate);
         EXPECT_EQ(4, a.mode);
       },
       {},
       true});
  c.push_back(
      {"NonMpeg1Audio",
       [] { return Mpeg1Pack(1, 10) + Packet(0xC0, Pts1(kPts) + AudioHeader(0, 2, 8, 0, 0)); },
       -1,
       true,
       {},
       [](const MpegParserState& s) { EXPECT_EQ(0, s.stream.audio[0].seen); },
       {"non-MPEG1 audio stream header seen"},
       true});
  c.push_back({"AudioSyncCutAtPayloadEnd",
               [] {
                 // Three frame header bytes at the payload's end are not read as a header, and no
                 // warning is raised.
                 return Mpeg1Pack(1, 10) + Packet(0xC0, Pts1(kPts) + B({0xFF, 0xFD, 0xB0}));
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) { EXPECT_EQ(0, s.stream.audio[0].seen); },
               {},
               true});

  // Scan data.
  c.push_back({"ScanDataItem",
               [] {
                 // The user data item sits between the sequence header and the GOP. scanData
                 // points at its tag byte 0x10, followed by the length byte 0x0E (14). 480x576 at
                 // 25 classifies as PAL half D1.
                 return Mpeg2Pack(1, 0, 10, 0) +
                        Packet(0xE0,
                               Pes2(2, Pts1(kPts)) + SequenceHeader(480, 576, 2, 3, 6000, 112, 0) +
                                   UserData(ScanItem(B({0xFF, 0xFF, 0xFF, 0x00, 0x80, 0x81, 0x00,
                                                        0x80, 0x81, 0x01, 0x80, 0x80}))) +
                                   Gop(0, 0, 0, 0) + Picture(1));
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 ASSERT_NE(nullptr, s.packet.scanData);
                 EXPECT_EQ(0x10, s.packet.scanData[0]);
                 EXPECT_EQ(0x0E, s.packet.scanData[1]);
                 EXPECT_EQ(1, s.stream.scanDataCount);
                 EXPECT_EQ(0, s.stream.scanDataErrors);
                 EXPECT_EQ(kMpegVideoPalHalfD1, ClassifyVideo(&s.stream.video[0]));
                 EXPECT_EQ(kMpegApsSeqGopIAtStart, s.packet.apsType);
               },
               {},
               true});
  c.push_back({"ScanDataOfEveryPicture",
               [] {
                 // A B picture, the I picture and another B picture, each
                 // with its item, over two PES packets of one pack.
                 Bytes item = ScanItem(Repeat(0xFF, 12));
                 return Mpeg2Pack(1, 0, 10, 0) +
                        Packet(0xE0, Pes2(2, Pts1(kPts)) + Picture(3) + UserData(item) + Slice() +
                                         Gop(0, 0, 1, 0) + Picture(1) + UserData(item)) +
                        Packet(0xE0, Pes2(0, {}) + Slice() + Picture(3) + UserData(item) + Slice());
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 ASSERT_EQ(3, s.scan.count);
                 EXPECT_EQ(kMpegScanBeforeI, s.scan.items[0].picture);
                 EXPECT_EQ(kMpegScanOfI, s.scan.items[1].picture);
                 EXPECT_EQ(kMpegScanAfterI, s.scan.items[2].picture);
                 EXPECT_LT(s.scan.items[0].offset, s.scan.items[1].offset);
                 EXPECT_LT(s.scan.items[1].offset, s.scan.items[2].offset);
                 EXPECT_EQ(3, s.stream.scanDataCount);
                 EXPECT_EQ(kMpegApsGopI, s.packet.apsType);
               },
               {},
               true});
  c.push_back({"ScanDataWrongLength",
               [] {
                 // A length byte of 12 where 14 is needed is refused with a message. scanData
                 // stays null and nothing is counted.
                 return Mpeg2Pack(1, 0, 10, 0) +
                        Packet(0xE0,
                               Pes2(0, {}) + UserData(B({0x10, 12}) + Repeat(0xFF, 10)) + Slice());
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 EXPECT_EQ(nullptr, s.packet.scanData);
                 EXPECT_EQ(0, s.stream.scanDataCount);
               },
               {"invalid user scan data length (12 != 14)"},
               false});
  c.push_back(
      {"ScanDataMsbMissing",
       [] {
         // One field without its msb counts one error, yet scanData still points at the item.
         return Mpeg2Pack(1, 0, 10, 0) +
                Packet(0xE0,
                       Pes2(0, {}) + UserData(ScanItem(B({0x00, 0x01, 0x02, 0xFF, 0xFF, 0xFF, 0xFF,
                                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF}))));
       },
       -1,
       true,
       {},
       [](const MpegParserState& s) {
         EXPECT_EQ(1, s.stream.scanDataErrors);
         EXPECT_NE(nullptr, s.packet.scanData);
       },
       {"mpeg user scan data: msb of second or frame field not set for 'previous_I_offset': "
        "[00:01.02]"},
       false});
  c.push_back({"ScanDataBcdOutOfRange",
               [] {
                 // Two out-of-range BCD fields count two errors, each with its own message naming
                 // the field.
                 return Mpeg2Pack(1, 0, 10, 0) +
                        Packet(0xE0, Pes2(0, {}) + UserData(ScanItem(
                                                       B({0xFF, 0xFF, 0xFF, 0x0A, 0x80, 0x80, 0xFF,
                                                          0xFF, 0xFF, 0x00, 0x9A, 0x80}))));
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) { EXPECT_EQ(2, s.stream.scanDataErrors); },
               {"one or more BCD fields out of range for 'next_I_offset    ': [0a:00.00]",
                "one or more BCD fields out of range for 'forward_I_offset ': [00:1a.00]"},
               false});
  c.push_back({"CaptionData",
               [] {
                 // Tag 0x11 marks caption data. It is reported below warning level and otherwise
                 // passed over.
                 return Mpeg2Pack(1, 0, 10, 0) +
                        Packet(0xE0, Pes2(0, {}) + UserData(B({0x11, 6, 1, 2, 3, 4})) + Slice());
               },
               -1,
               true,
               {},
               {},
               {"caption data seen -- not supported yet (len = 6)"},
               true});
  c.push_back({"UserDataItemBeyondPayloadIsLeft",
               [] {
                 // The item claims 14 bytes but only four follow in the payload. scanData stays
                 // null and no warning is raised.
                 return Mpeg2Pack(1, 0, 10, 0) +
                        Packet(0xE0, Pes2(0, {}) + UserData(B({0x10, 14, 0xFF, 0xFF, 0xFF, 0xFF})));
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) { EXPECT_EQ(nullptr, s.packet.scanData); },
               {},
               true});
  // An item the payload's end cuts: its first part is an item of the pack,
  // the rest waits for the stream's next payload; it counts once whole.
  c.push_back({"ScanItemCutByThePayloadEndWaitsForItsRest",
               [] {
                 return Mpeg2Pack(1, 0, 10, 0) +
                        Packet(0xE1, Pes2(0, {}) + Picture(2) + UserData(B({0x10, 14, 0x00, 0x81, 0x82, 0x00})));
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 ASSERT_EQ(1, s.scan.count);
                 EXPECT_EQ(0, s.scan.items[0].first);
                 EXPECT_EQ(6, s.scan.items[0].count);
                 EXPECT_EQ(1, s.scan.items[0].stream);
                 EXPECT_EQ(kMpegScanBeforeI, s.scan.items[0].picture);
                 EXPECT_EQ(6, s.split[1].have);
                 EXPECT_EQ(0, s.split[0].have);
                 EXPECT_EQ(0, s.stream.scanDataCount);
               },
               {},
               true});
  c.push_back({"RestOfACutScanItemStartsTheStreamsNextPayload",
               [] {
                 return Mpeg2Pack(1, 0, 10, 0) +
                        Packet(0xE1, Pes2(0, {}) + B({0x83, 0x84, 0x00, 0x80, 0x80, 0xFF, 0xFF, 0xFF}) + Slice());
               },
               -1,
               true,
               [](MpegParserState& s) {
                 // The six bytes a cut item of stream 0xE1 leaves behind, as the previous case
                 // shows them.
                 const uint8_t head[] = {0x10, 14, 0x00, 0x81, 0x82, 0x00};
                 memcpy(s.split[1].bytes, head, sizeof head);
                 s.split[1].have = 6;
               },
               [](const MpegParserState& s) {
                 // The payload's first 8 bytes complete 6 + 8 = 14, the length the item's second
                 // byte gives. The part starts at 14 + 6 + 3 = 23, behind the pack, packet start
                 // and three-byte PES header. split[1] is then emptied and the item counted once.
                 ASSERT_EQ(1, s.scan.count);
                 EXPECT_EQ(6, s.scan.items[0].first);
                 EXPECT_EQ(8, s.scan.items[0].count);
                 EXPECT_EQ(14 + 6 + 3, s.scan.items[0].offset);  // the payload's start
                 EXPECT_EQ(0, s.split[1].have);
                 EXPECT_EQ(1, s.stream.scanDataCount);
                 EXPECT_EQ(0, s.stream.scanDataErrors);
               },
               {},
               true});
  // User data whose start code ends the payload, or is cut by its end: the
  // pack marks the item that may follow with a part of no bytes, for its
  // picture; the item in the stream's next payload is continued.
  c.push_back({"UserDataCodeEndingThePayloadMarksTheItemToCome",
               [] {
                 // The whole four-byte user data code ends the payload. An item part of no bytes,
                 // not continued, marks the picture before I, and codeHave 4 records the whole
                 // code.
                 return Mpeg2Pack(1, 0, 10, 0) + Packet(0xE1, Pes2(0, {}) + Picture(2) + B({0, 0, 1, 0xB2}));
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 ASSERT_EQ(1, s.scan.count);
                 EXPECT_EQ(0, s.scan.items[0].count);
                 EXPECT_EQ(0, s.scan.items[0].continued);
                 EXPECT_EQ(kMpegScanBeforeI, s.scan.items[0].picture);
                 EXPECT_EQ(4, s.split[1].codeHave);
                 EXPECT_EQ(0, s.stream.scanDataCount);
               },
               {},
               true});
  c.push_back({"UserDataCodeCutByThePayloadEnd",
               [] {
                 return Mpeg2Pack(1, 0, 10, 0) + Packet(0xE0, Pes2(0, {}) + Picture(1) + B({0, 0, 1}));
               },
               -1,
               true,
               {},
               [](const MpegParserState& s) {
                 ASSERT_EQ(1, s.scan.count);
                 EXPECT_EQ(kMpegScanOfI, s.scan.items[0].picture);
                 EXPECT_EQ(3, s.split[0].codeHave);
               },
               {},
               true});
  c.push_back({"ItemBehindACodeThatEndedTheLastPayloadIsContinued",
               [] {
                 // With codeHave preset to 4, the payload opens with the item itself. The item is
                 // taken whole at offset 23, marked continued and counted, and codeHave is
                 // cleared.
                 return Mpeg2Pack(1, 0, 10, 0) +
                        Packet(0xE1, Pes2(0, {}) + ScanItem(Repeat(0xFF, 12)) + Slice());
               },
               -1,
               true,
               [](MpegParserState& s) { s.split[1].codeHave = 4; },
               [](const MpegParserState& s) {
                 ASSERT_EQ(1, s.scan.count);
                 EXPECT_EQ(14 + 6 + 3, s.scan.items[0].offset);  // the payload's start
                 EXPECT_EQ(kMpegScanDataSize, s.scan.items[0].count);
                 EXPECT_EQ(1, s.scan.items[0].continued);
                 EXPECT_EQ(0, s.split[1].codeHave);
                 EXPECT_EQ(1, s.stream.scanDataCount);
               },
               {},
               true});
  c.push_back({"RestOfACutCodeStartsThePayload",
               [] {
                 // With codeHave preset to 2, the payload's bytes 01 B2 complete the code, so the
                 // item follows at 23 + 2 = 25.
                 return Mpeg2Pack(1, 0, 10, 0) +
                        Packet(0xE0, Pes2(0, {}) + B({1, 0xB2}) + ScanItem(Repeat(0xFF, 12)) + Slice());
               },
               -1,
               true,
               [](MpegParserState& s) { s.split[0].codeHave = 2; },
               [](const MpegParserState& s) {
                 ASSERT_EQ(1, s.scan.count);
                 EXPECT_EQ(14 + 6 + 3 + 2, s.scan.items[0].offset);
                 EXPECT_EQ(1, s.scan.items[0].continued);
                 EXPECT_EQ(1, s.stream.scanDataCount);
               },
               {},
               true});
  // The bytes that ended the last payload began another start code.
  c.push_back({"CodeOfAnotherKindIsNoUserData",
               [] {
                 // Three held bytes 00 00 01 meet 0xB5, not the 0xB2 a user data code ends with.
                 // The held bytes are dropped and the scan item behind them is not taken.
                 return Mpeg2Pack(1, 0, 10, 0) +
                        Packet(0xE0, Pes2(0, {}) + B({0xB5}) + ScanItem(Repeat(0xFF, 12)) + Slice());
               },
               -1,
               true,
               [](MpegParserState& s) { s.split[0].codeHave = 3; },
               [](const MpegParserState& s) {
                 EXPECT_EQ(0, s.scan.count);
                 EXPECT_EQ(0, s.split[0].codeHave);
                 EXPECT_EQ(0, s.stream.scanDataCount);
               },
               {},
               true});
  // What the rest shows is no scan information item: nothing waits, nothing counts.
  c.push_back({"CutItemOfAnotherLengthIsDropped",
               [] { return Mpeg2Pack(1, 0, 10, 0) + Packet(0xE0, Pes2(0, {}) + B({9, 1, 2, 3}) + Slice()); },
               -1,
               true,
               [](MpegParserState& s) {
                 // The single held byte is the scan tag 0x10, and the rest opens with length 9.
                 // The pending item is dropped with the length message and split[0] is emptied.
                 s.split[0].bytes[0] = 0x10;
                 s.split[0].have = 1;
               },
               [](const MpegParserState& s) {
                 EXPECT_EQ(0, s.scan.count);
                 EXPECT_EQ(0, s.split[0].have);
                 EXPECT_EQ(0, s.stream.scanDataCount);
               },
               {"invalid user scan data length (9 != 14)"},
               false});
  return c;
}

// Fixture that runs Parse once for each row from Cases().
class ParserCases : public ::testing::TestWithParam<Case> {};

TEST_P(ParserCases, Parse) {
  const Case& c = GetParam();
  // The window collects every message of the sink, and the debug level lets texts below warning
  // level be matched.
  CVcdMessageSink sink;
  CaptureWindow window;
  window.Attach(sink);
  sink.SetLevel(kVcdLevelDebug);
  MpegParserState state;
  // Zeroed byte by byte, so every count, flag, pointer and split buffer starts at zero before
  // prepare runs.
  memset(&state, 0, sizeof state);
  if (c.prepare) c.prepare(state);
  Bytes block = c.block();
  // Exactly the block's bytes on the heap, so a read past them is caught by
  // the sanitizers.
  std::vector<uint8_t> heap(block);
  int length = static_cast<int>(heap.size());
  int result = ParsePacket(&sink, heap.data(), length, c.analysis ? 1 : 0, &state);
  // An expected value of -1 stands for the block's length: the parse must consume all of it.
  EXPECT_EQ(c.expected < 0 ? length : c.expected, result);
  if (c.check) c.check(state);

  std::vector<std::string> all;
  bool warned = false;
  for (const CapturedMessage& m : window.messages) {
    all.push_back(m.text);
    // Only the message kind carried in wParam decides whether a message counts as a warning.
    if (m.wParam == kVcdMsgWarning || m.wParam == kVcdMsgError) warned = true;
  }
  std::string joined;
  // Joined without separators, so a listed text may match across the boundary of two messages.
  for (const std::string& t : all) joined += t;
  for (const std::string& text : c.texts) {
    EXPECT_NE(std::string::npos, joined.find(text)) << "missing: " << text << "\nmessages:\n"
                                                    << joined;
  }
  if (c.noWarnings) {
    EXPECT_FALSE(warned) << joined;
  }
  // A refused block, unless prepare preset the state, must leave packetCount at zero.
  if (result == 0 && c.expected == 0 && !c.prepare) {
    EXPECT_EQ(0, state.stream.packetCount) << "a failed parse is not counted";
  }
}

// Each row's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Blocks, ParserCases, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

// A block whose scan data is bad in all four addresses, parsed three times:
// eight reports, then the "from now on" warning once, then silence.
TEST(ParserScanDataErrors, ReportedForEightAddressesThenSilenced) {
  // Twelve bytes forming four addresses that all carry the same bad fields.
  Bytes bad = B({0x00, 0x01, 0x02, 0x00, 0x01, 0x02, 0x00, 0x01, 0x02, 0x00, 0x01, 0x02});
  Bytes block = Mpeg2Pack(1, 0, 10, 0) + Packet(0xE0, Pes2(0, {}) + UserData(ScanItem(bad)));
  CVcdMessageSink sink;
  CaptureWindow window;
  window.Attach(sink);
  MpegParserState state;
  memset(&state, 0, sizeof state);
  // The state carries across the three parses, so the error count keeps growing. Each parse gets
  // its own copy of the block.
  for (int i = 0; i < 3; ++i) {
    Bytes copy = block;
    ASSERT_EQ(static_cast<int>(copy.size()),
              ParsePacket(&sink, copy.data(), static_cast<int>(copy.size()), 1, &state));
  }
  int reports = 0, fromNowOn = 0;
  for (const std::string& t : window.Texts()) {
    if (t.find("msb of second or frame field not set") != std::string::npos) ++reports;
    if (t.find("from now on, scan information data errors will not be reported") !=
        std::string::npos)
      ++fromNowOn;
  }
  // The error count ends at 9, not at the 12 bad fields seen, while all 3 items are counted as
  // scan data.
  EXPECT_EQ(8, reports);
  EXPECT_EQ(1, fromNowOn);
  EXPECT_EQ(9, state.stream.scanDataErrors);
  EXPECT_EQ(3, state.stream.scanDataCount);

  // Preset to 9, as the scanner does with "update scan offsets": nothing.
  window.messages.clear();
  // Everything is reset except the error count, which is set back to 9. With the count already
  // there, the same block yields no message at all.
  memset(&state, 0, sizeof state);
  state.stream.scanDataErrors = 9;
  Bytes copy = block;
  ParsePacket(&sink, copy.data(), static_cast<int>(copy.size()), 1, &state);
  EXPECT_TRUE(window.Texts().empty());
}

// Every start-code search variant against the byte-by-byte definition, for
// both kinds of search, on buffers thick with zeros, ones and slice codes,
// for every window of the short ones and random windows of long ones. Each
// buffer sits alone on the heap so that a vector load past its end is caught
// by the sanitizers.
TEST(MpegStartCode, VariantsAgreeWithAByteByByteSearch) {
  // A start code is 00 00 01 and a fourth byte, all inside [from, end). The header kind skips
  // slice codes 0x01 to 0xAF and accepts 0x00 and 0xB0 to 0xFF. The position found is returned, or
  // -1 if there is none.
  auto reference = [](const uint8_t* b, int from, int end, int kind) {
    // The loop needs four bytes left, so a code whose fourth byte would fall at or past end is
    // never found.
    for (int k = from; end - k >= 4; ++k)
      if (b[k] == 0 && b[k + 1] == 0 && b[k + 2] == 1 &&
          (kind == kMpegAnyStartCode || b[k + 3] == 0 || b[k + 3] > 0xAF))
        return k;
    return -1;
  };
  // Every variant takes buffer, from, end and kind, and returns the same kind of position.
  typedef int (*Find)(const uint8_t*, int, int, int);
  const struct {
    const char* name;
    Find find;
  } variants[] = {{"chosen", MpegFindStartCode},
                  {"plain", MpegFindStartCodePlain},
                  {"sse2", MpegFindStartCodeSse2},
                  {"avx2", MpegFindStartCodeAvx2}};
  // A fixed seed keeps the buffers the same on every run.
  std::mt19937 random(2324);
  // Repeated zeros and ones make 00 00 01 common. 0x05, 0xAF, 0xB0 and 0xB3 sit on both sides of
  // the boundary the header kind tests.
  const uint8_t alphabet[] = {0, 0, 0, 0, 1, 1, 1, 0x05, 0xAF, 0xB0, 0xB3, 0xFF};
  // Random bytes with long runs of zeros in between, as zero stuffing makes.
  auto fill = [&](std::vector<uint8_t>& b) {
    for (size_t i = 0; i < b.size();) {
      // One time in eight, a run of 0 to 79 zeros, cut short at the buffer's end.
      if (random() % 8 == 0) {
        size_t run = random() % 80;
        for (; run > 0 && i < b.size(); --run) b[i++] = 0;
      } else {
        b[i++] = alphabet[random() % sizeof alphabet];
      }
    }
  };
  auto check = [&](const std::vector<uint8_t>& b, int from, int end) {
    for (int kind : {kMpegAnyStartCode, kMpegHeaderStartCode}) {
      int expected = reference(b.data(), from, end, kind);
      for (const auto& v : variants) {
        int got = v.find(b.data(), from, end, kind);
        // -2 means the processor lacks that variant's instructions, so it is skipped.
        if (got == -2) continue;  // not on this processor
        ASSERT_EQ(expected, got) << v.name << " kind " << kind << " length " << b.size() << " ["
                                 << from << ", " << end << ")";
      }
    }
  };
  // Every pair with from <= end on lengths 0 to 100, empty windows included.
  for (int length = 0; length <= 100; ++length) {
    std::vector<uint8_t> b(static_cast<size_t>(length));
    fill(b);
    for (int from = 0; from <= length; ++from)
      for (int end = from; end <= length; ++end) {
        check(b, from, end);
        // ASSERT_EQ inside the lambda only leaves the lambda, so the loop tests for a fatal
        // failure itself and stops at the first mismatch.
        if (HasFatalFailure()) return;
      }
  }
  // 2000 random windows over fresh 4096-byte buffers.
  for (int round = 0; round < 2000; ++round) {
    std::vector<uint8_t> b(4096);
    fill(b);
    int from = static_cast<int>(random() % 4096);
    // The modulus 4097 - from is at least 1 because from < 4096, so end lies in [from, 4096].
    int end = from + static_cast<int>(random() % (4097 - from));
    check(b, from, end);
    if (HasFatalFailure()) return;
  }
}

// Fields are set cumulatively, so each step shows the new field outranks all before it: padding,
// then ogt, then empty, audio and video. An all-zero info is unknown.
TEST(ParserClassify, PacketClassesInTheirOrder) {
  MpegPacketInfo info;
  memset(&info, 0, sizeof info);
  EXPECT_EQ(kMpegPacketUnknown, ClassifyPacket(&info));
  info.padding = 1;
  EXPECT_EQ(kMpegPacketPadding, ClassifyPacket(&info));
  info.ogt[3] = 1;
  EXPECT_EQ(kMpegPacketOgt, ClassifyPacket(&info));
  info.empty = 1;
  EXPECT_EQ(kMpegPacketEmpty, ClassifyPacket(&info));
  info.audio[2] = 1;
  EXPECT_EQ(kMpegPacketAudio, ClassifyPacket(&info));
  info.video[1] = 1;
  EXPECT_EQ(kMpegPacketVideo, ClassifyPacket(&info));
}

// Width, height and frame rate must all match exactly. 30.0 is not 29.97, 352x288 at 29.97 fits
// nothing, and neither does 720x576.
TEST(ParserClassify, VideoFormatsMatchExactly) {
  struct {
    int w, h;
    double rate;
    int code;
  } rows[] = {
      {352, 240, 23.976, kMpegVideoFilmSif},   {352, 288, 25.0, kMpegVideoPalSif},
      {352, 240, 29.97, kMpegVideoNtscSif},    {480, 576, 25.0, kMpegVideoPalHalfD1},
      {480, 480, 29.97, kMpegVideoNtscHalfD1}, {352, 240, 30.0, kMpegVideoUnknown},
      {352, 288, 29.97, kMpegVideoUnknown},    {720, 576, 25.0, kMpegVideoUnknown},
  };
  for (const auto& row : rows) {
    MpegVideoInfo v;
    // Zeroed so that only the three fields set below affect the class.
    memset(&v, 0, sizeof v);
    v.horizontalSize = row.w;
    v.verticalSize = row.h;
    v.frameRate = row.rate;
    EXPECT_EQ(row.code, ClassifyVideo(&v)) << row.w << "x" << row.h << "@" << row.rate;
  }
}

}  // namespace
