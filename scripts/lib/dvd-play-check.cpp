// Plays a VIDEO_TS folder through libdvdnav as a DVD player does (from the
// first-play program chain, block by block, skipping stills and waits) and
// counts the jumps of a player's clock inside cells.
//
//   dvd-play-check <folder holding VIDEO_TS> [<seconds>]
//
// A player keeps one clock for the pictures and the sound it is handed: the
// time stamps of the packets in the order the disc delivers them. Inside a
// cell that clock runs on smoothly; a step of more than <seconds> (default
// 1.5) between one time-stamped packet and the next, or a navigation pack
// whose start time is not where the VOBU before it ended, is a jump the
// player notices. Between cells the stamps may start anew. Prints one
// summary line ("ok ..." or "FAIL ..."), and the first jumps; exit status 0
// when no jump was found, 1 when one was, 2 when the title cannot be played.
#include <dvdnav/dvdnav.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

const int kBlock = 2048;
const double kTicks = 90000.0;

int64_t ReadStamp(const uint8_t* p) {
  return (static_cast<int64_t>(p[0] & 0x0E) << 29) | (static_cast<int64_t>(p[1]) << 22) |
         (static_cast<int64_t>(p[2] >> 1) << 15) | (static_cast<int64_t>(p[3]) << 7) | (p[4] >> 1);
}

// Sectors of the title VOBs: a bound on how long a walk may take.
int64_t VobSectors(const std::string& folder) {
  int64_t sectors = 0;
  const char* roots[2] = {"/VIDEO_TS/", "/"};
  for (const char* root : roots) {
    for (int set = 1; set <= 99; ++set) {
      for (int part = 0; part <= 9; ++part) {
        char name[32];
        snprintf(name, sizeof name, "VTS_%02d_%d.VOB", set, part);
        struct stat st;
        if (stat((folder + root + name).c_str(), &st) == 0) sectors += st.st_size / kBlock;
      }
    }
  }
  return sectors;
}

class ClockWatch {
public:
  explicit ClockWatch(double maxStep) : m_maxStep(maxStep) {}

  void EnterCell(int cell) {
    m_cell = cell;
    m_last = -1;
    m_vobuEnd = -1;
    ++m_cells;
  }

  void Navigation(const pci_t* pci, uint32_t sector) {
    ++m_vobus;
    const int64_t start = pci->pci_gi.vobu_s_ptm, end = pci->pci_gi.vobu_e_ptm;
    if (m_vobuEnd >= 0 && start != m_vobuEnd)
      Jump(sector, "navigation", m_vobuEnd, start);
    m_vobuEnd = end;
  }

  // One 2048-byte block of the title's VOB as the player receives it.
  void Block(const uint8_t* pack, uint32_t sector) {
    if (pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xBA || (pack[4] & 0xC0) != 0x40) return;
    int pos = 14 + (pack[13] & 7);
    while (pos + 9 <= kBlock) {
      const uint8_t* p = pack + pos;
      if (p[0] != 0 || p[1] != 0 || p[2] != 1 || p[3] == 0xB9) break;
      const int id = p[3];
      const int end = pos + 6 + (p[4] << 8 | p[5]);
      if (end > kBlock) break;
      const bool media = (id & 0xF0) == 0xE0 || (id & 0xE0) == 0xC0 || id == 0xBD;
      if (media && (p[6] & 0xC0) == 0x80 && (p[7] & 0x80) != 0) {
        // The decoding time where there is one, else the presentation time.
        const bool dts = (p[7] & 0xC0) == 0xC0;
        const int64_t stamp = ReadStamp(p + (dts ? 14 : 9));
        Stamp(sector, (id & 0xF0) == 0xE0 ? "video" : "audio", stamp);
      }
      pos = end;
    }
  }

  int Jumps() const { return m_jumps; }
  int Cells() const { return m_cells; }
  int Vobus() const { return m_vobus; }
  double Largest() const { return m_largest; }

private:
  void Stamp(uint32_t sector, const char* kind, int64_t stamp) {
    if (m_last >= 0) {
      const double step = std::fabs(static_cast<double>(stamp - m_last)) / kTicks;
      if (step > m_largest) m_largest = step;
      if (step > m_maxStep) Jump(sector, kind, m_last, stamp);
    }
    m_last = stamp;
  }

  void Jump(uint32_t sector, const char* kind, int64_t from, int64_t to) {
    if (++m_jumps <= 10)
      printf("  jump in cell %d at sector %u (%s): %.3f s -> %.3f s\n", m_cell, sector, kind, from / kTicks,
             to / kTicks);
  }

  double m_maxStep;
  int m_cell = 0;
  int64_t m_last = -1;     // the last time stamp handed to the player in this cell
  int64_t m_vobuEnd = -1;  // where the last VOBU of this cell ended
  int m_cells = 0, m_vobus = 0, m_jumps = 0;
  double m_largest = 0;
};

// The libraries' own notes (no CSS library, no device name) say nothing
// of the title; only the check's lines go to the output.
void Quiet(void*, dvdnav_logger_level_t, const char*, va_list) {}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: %s <folder holding VIDEO_TS> [<seconds>]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const double maxStep = argc == 3 ? atof(argv[2]) : 1.5;
  dvdnav_t* nav = NULL;
  const dvdnav_logger_cb logger = {Quiet};
  if (dvdnav_open2(&nav, NULL, &logger, folder.c_str()) != DVDNAV_STATUS_OK) {
    printf("FAIL %s: libdvdnav cannot open it\n", folder.c_str());
    return 2;
  }
  dvdnav_set_readahead_flag(nav, 0);
  dvdnav_set_PGC_positioning_flag(nav, 1);
  const int64_t limit = 2 * VobSectors(folder) + 10000;

  ClockWatch watch(maxStep);
  static uint8_t block[kBlock];
  int status = -1;  // -1 playing, 0 title played, 2 failed
  int cell = 0;     // the cell playing, 0 before the title
  int title = 0;
  uint32_t sector = 0;
  for (int64_t n = 0; status < 0; ++n) {
    if (n > limit) {
      printf("FAIL %s: the title does not end after %lld blocks\n", folder.c_str(), static_cast<long long>(n));
      status = 2;
      break;
    }
    uint8_t* buffer = block;
    int32_t event = 0, length = 0;
    if (dvdnav_get_next_block(nav, buffer, &event, &length) != DVDNAV_STATUS_OK) {
      printf("FAIL %s: libdvdnav: %s\n", folder.c_str(), dvdnav_err_to_string(nav));
      status = 2;
      break;
    }
    switch (event) {
      case DVDNAV_BLOCK_OK:
        if (cell > 0) watch.Block(buffer, sector);
        ++sector;
        break;
      case DVDNAV_NAV_PACKET:
        if (cell > 0) watch.Navigation(dvdnav_get_current_nav_pci(nav), sector);
        ++sector;
        break;
      case DVDNAV_CELL_CHANGE: {
        const dvdnav_cell_change_event_t* change = reinterpret_cast<const dvdnav_cell_change_event_t*>(buffer);
        int32_t nowTitle = 0, part = 0;
        dvdnav_current_title_info(nav, &nowTitle, &part);
        // The first title's cells, in order; going back means it looped.
        if (nowTitle <= 0 || (title > 0 && (nowTitle != title || change->cellN <= cell))) {
          if (cell > 0) status = 0;
          break;
        }
        title = nowTitle;
        cell = change->cellN;
        watch.EnterCell(cell);
        break;
      }
      case DVDNAV_STILL_FRAME:
        dvdnav_still_skip(nav);
        break;
      case DVDNAV_WAIT:
        dvdnav_wait_skip(nav);
        break;
      case DVDNAV_STOP:
        status = cell > 0 ? 0 : 2;
        if (status == 2) printf("FAIL %s: playback stopped before a title played\n", folder.c_str());
        break;
      default:
        break;
    }
  }
  dvdnav_close(nav);
  if (status == 2) return 2;
  printf("%s %s: %d cell(s), %d VOBU(s), %d clock jump(s) inside cells, largest step %.3f s\n",
         watch.Jumps() == 0 ? "ok" : "FAIL", folder.c_str(), watch.Cells(), watch.Vobus(), watch.Jumps(),
         watch.Largest());
  return watch.Jumps() == 0 ? 0 : 1;
}
