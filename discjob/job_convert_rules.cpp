/*
 * Turns disc and TV settings into a conversion profile, cuts a source into clips, and sizes the
 * space a job needs. It also builds every status, log and list text the job dialog shows. Each
 * function is pure and works only on its arguments, so any of them can be called alone.
 */
#include "discjob/job_convert_rules.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "suite/settings_values.h"

// Only kTvTypePal picks a PAL profile, and every other TV value gives NTSC.
int ConversionProfile(int discType, int tvType) {
  bool pal = tvType == kTvTypePal;
  switch (discType) {
    case kDiscTypeVcd: return pal ? kProfileVcdPal : kProfileVcdNtsc;
    case kDiscTypeSvcd: return pal ? kProfileSvcdPal : kProfileSvcdNtsc;
    case kDiscTypeDvd: return pal ? kProfileDvdPal : kProfileDvdNtsc;
    default: return kProfileVcdNtsc;
  }
}

bool IsDvdProfile(int profile) { return profile == kProfileDvdNtsc || profile == kProfileDvdPal; }

ClipRange ClipRangeFor(double totalSeconds, int clipIndex, bool dvdProfile) {
  ClipRange range = {1, 0, totalSeconds};
  if (!dvdProfile) return range;
  // Clips of 900 s. A total of 1000 gives whole 1 and 2 clips, and clip 1 covers 900 to 1000. A
  // total of 1800 gives whole 2, then 3 drops to 2 because 1800 is an exact multiple. A total of 0
  // gives one clip.
  double whole = std::floor(totalSeconds / kJobClipSeconds);
  range.clipCount = static_cast<int>(whole) + 1;
  if (range.clipCount > 1 && whole * kJobClipSeconds >= totalSeconds) range.clipCount -= 1;
  // A negative index is clamped to the first clip.
  if (clipIndex < 0) clipIndex = 0;
  range.start = static_cast<double>(clipIndex) * kJobClipSeconds;
  // Only the last clip ends at the total, and every earlier one is a full 900 s.
  range.end = clipIndex < range.clipCount - 1 ? range.start + kJobClipSeconds : totalSeconds;
  return range;
}

double RequiredSpaceMB(double totalSeconds, int discType) {
  double minutes = totalSeconds / 60.0;
  switch (discType) {
    // For 1800 s (30 minutes): VCD needs 300 MB, SVCD 630 MB, and DVD or any other type 1170 MB.
    case kDiscTypeVcd: return minutes * 10;
    case kDiscTypeSvcd: return minutes * 21;
    default: return minutes * 39;
  }
}

char OutputDriveOf(const char* outputFolder) {
  // An empty folder or a path starting with a backslash gives 'C'. Otherwise the first character
  // is taken as it is.
  if (outputFolder == NULL || outputFolder[0] == 0 || outputFolder[0] == '\\') return 'C';
  return outputFolder[0];
}

SpaceCheck CheckJobSpace(char outputDrive, int outputFreeMB, char tempDrive, int tempFreeMB,
                         double requiredMB) {
  SpaceCheck check = {true, std::string()};
  char text[512];
  if (toupper(static_cast<unsigned char>(outputDrive)) == toupper(static_cast<unsigned char>(tempDrive))) {
    // On one drive the temporary and output data share the space. For example, 100 MB needed
    // becomes 200 MB on the temp drive, and the output free figure is not looked at.
    double required = 2 * requiredMB;
    if (tempFreeMB < required) {
      snprintf(text, sizeof text,
               "There is not enough free space on driver %c:.\n\nRequired space on dirive %c: is %.1f MB.\n"
               "Free space on drive %c: is %d MB.\n\nPlease change Output Folder or Temp Folder.",
               tempDrive, tempDrive, required, tempDrive, tempFreeMB);
      check = {false, text};
    }
    return check;
  }
  // The temp drive is checked before the output drive, and only the first shortage is reported. A
  // free value of -1 is below any positive need.
  if (tempFreeMB < requiredMB) {
    snprintf(text, sizeof text,
             "There is not enough free space for Temp Folder.\n\nRequired space on dirive %c: is %.1f MB.\n"
             "Free space on drive %c: is %d MB.\n\nPlease change Temp Folder.",
             tempDrive, requiredMB, tempDrive, tempFreeMB);
    check = {false, text};
  } else if (outputFreeMB < requiredMB) {
    snprintf(text, sizeof text,
             "There is not enough free space for Output Folder.\n\nRequired space on dirive %c: is %.1f MB.\n"
             "Free space on drive %c: is %d MB.\n\nPlease change Output Folder.",
             outputDrive, requiredMB, outputDrive, outputFreeMB);
    check = {false, text};
  }
  return check;
}

std::string ElapsedTimeText(unsigned long elapsedMs) {
  unsigned long seconds = elapsedMs / 1000;
  char text[64];
  // Hours come straight from the milliseconds and never wrap, so 25 hours shows as 25. Minutes and
  // seconds wrap at 60.
  snprintf(text, sizeof text, "Elapsed Time : %02lu:%02lu:%02lu ", elapsedMs / 3600000, (seconds % 3600) / 60,
           seconds % 60);
  return text;
}

std::string LogLine(int hour, int minute, int second, const char* text) {
  char stamp[16];
  snprintf(stamp, sizeof stamp, "%02d:%02d:%02d", hour, minute, second);
  // A NULL text gives just the stamp, two spaces and CRLF.
  return std::string(stamp) + "  " + (text != NULL ? text : "") + "\r\n";
}

std::string TempDriveEntryText(char drive, int freeMB) {
  char text[96];
  // The drive root is followed by the fixed temporary subfolder name.
  snprintf(text, sizeof text, "%c:\\%s      Free Space %d MB", drive, "tmpQuorbel\\", freeMB);
  return text;
}

int PickTempDrive(const std::vector<int>& freeMB) {
  if (freeMB.empty()) return -1;
  int best = 0;
  // The strict comparison keeps the first of equal values. For {5, 9, 9} the result is 1.
  for (size_t i = 1; i < freeMB.size(); ++i)
    if (freeMB[i] > freeMB[best]) best = static_cast<int>(i);
  return best;
}

std::string ConvertingLogText(int clipIndex, int clipCount, const char* source) {
  char text[1400];
  // A single clip drops the clip numbering, and clip numbers are shown counting from 1.
  if (clipCount == 1)
    snprintf(text, sizeof text, "Converting the file:%s", source);
  else
    snprintf(text, sizeof text, "Converting the clip %d/%d of file:%s", clipIndex + 1, clipCount, source);
  return text;
}

std::string ConversionStatusText(const char* prefix, double position, double total) {
  // A total of zero or less shows 0.0% instead of dividing.
  double percent = total > 0 ? position / total * 100 : 0;
  char text[1200];
  snprintf(text, sizeof text, "%s %.1f%%", prefix != NULL ? prefix : "", percent);
  return text;
}

int ConversionPercent(double position, double total) {
  if (!(total > 0) || !(position > 0)) return 0;
  // Position is scaled and floored before dividing, then floored again. For position 33.339 and
  // total 100: 3333 / 100 = 33.33, giving 33. A result above 100 is capped, and a NaN total gives
  // 0.
  double percent = std::floor(std::floor(position * 100) / total);
  return percent > 100 ? 100 : static_cast<int>(percent);
}

double MuxRatio(long long outputBytes, long long inputBytes) {
  // A zero or negative size on either side gives 0, and a ratio above 1 is capped to 1.
  if (inputBytes <= 0 || outputBytes <= 0) return 0;
  double ratio = static_cast<double>(outputBytes) / static_cast<double>(inputBytes);
  return ratio > 1.0 ? 1.0 : ratio;
}

std::string MuxStatusText(double ratio) {
  char text[64];
  // For example, a ratio of 0.256 gives "Multiplexing... 25.6% ".
  snprintf(text, sizeof text, "Multiplexing... %.1f%% ", ratio * 100);
  return text;
}
