// What a player sees of the streams the conversion road makes: a program
// stream (or a VOB) decoded with FFmpeg, its pictures and sound measured,
// and the disc formats the road is tried on.
#pragma once

extern "C" {
#include <libavutil/rational.h>
}

#include <string>
#include <vector>

namespace convctl_test {

// What a player sees in a program stream, a VOB or an elementary stream.
struct Seen {
  std::string videoCodec, audioCodec;
  int width = 0, height = 0;
  AVRational sar{0, 1};
  // Where flashes and beeps start: seconds from the first picture (in a
  // file without pictures, from the first sound).
  std::vector<double> flashes;
  std::vector<double> beeps;
  int pictures = 0;
  double soundSeconds = 0;
  int interlaced = 0;           // pictures coded as two fields
  int topFirst = 0;             // of those, top field first
  std::vector<double> brightest;  // each picture's brightest column (mean luma of its middle rows)
  // A picture away from any flash: where its content lies and where the box is.
  int left = -1, top = -1, right = -1, bottom = -1;
  double boxX = -1, boxY = -1;  // the light box's centre, 0-1 across the content
};

// Decodes the file at path (nothing seen when it cannot be opened).
Seen Watch(const std::string& path);

// The time in times nearest to t (1e9 when there is none).
double Nearest(const std::vector<double>& times, double t);

// A disc format the road makes: the profile, the multiplexer's format
// code, the picture, and the video's rate limits.
struct Profile {
  long number;
  const char* name;
  int muxFormat;
  int width, height;
  double rate;
  double maxVideoBits;  // bits per second the video may average at most
  double bufferBits;    // its decoder buffer
};

// Each disc and TV system once.
inline const Profile kEveryDisc[] = {
    {2, "VCD PAL", 1, 352, 288, 25, 1150000, 40 * 1024 * 8},
    {4, "SVCD NTSC", 4, 480, 480, 30000.0 / 1001, 2500000, 224 * 1024 * 8},
    {5, "SVCD PAL", 4, 480, 576, 25, 2500000, 224 * 1024 * 8},
    {6, "DVD NTSC", 8, 720, 480, 30000.0 / 1001, 8000000, 224 * 1024 * 8},
    {7, "DVD PAL", 8, 720, 576, 25, 8000000, 224 * 1024 * 8},
};

}  // namespace convctl_test
