// Writing a laid-out image: the cue list, track 1 and the order of it all.
// The MPEG tracks and segment items are in vcd_write_mpeg.cpp.
#include "discimage/image/vcd_write_image.h"

#include <cstring>

#include "discimage/iso9660/iso9660_fields.h"
#include "discimage/iso9660/iso9660_path_table.h"
#include "discimage/iso9660/iso9660_volume.h"
#include "discimage/iso9660/vcd_custom_file.h"
#include "discimage/image/vcd_image_sink_cdrdao.h"
#include "discimage/image/vcd_info_files.h"
#include "discimage/base/vcd_messages.h"
#include "discimage/pbc/vcd_pbc.h"
#include "discimage/model/vcd_project.h"
#include "discimage/iso9660/vcd_sector_bitmap.h"
#include "discimage/base/vcd_file_identity.h"
#include "discimage/mpeg/mpeg_source.h"
#include "discimage/base/vcd_stream.h"

namespace {

// LSN 0 sits at disc address 150, which is the same 150 kept in kVcdImageSectorLimit. Progress is
// reported every 75 sectors, the per-second rate used in that limit. A cue sheet track holds 99
// indexes, but INDEX 01 is taken by the track start, which leaves 98 for entry points.
enum {
  kVcdAddressOffset = 150,  // disc address of logical sector 0
  kProgressEvery = 75,  // sectors between progress reports
  kCueIndexesPerTrack = kVcdCueMaxIndexes - 1,  // INDEX 01 is the track start
};

}  // namespace

// ---------------------------------------------------------------------------
// CVcdObj's side

void CVcdObj::SetProgressImageName(const char* name) { m_imageName = name != NULL ? name : ""; }

// Needs a finished layout: bitmap, directory and a positive ISO size. The cue list is built by the
// same writer that then writes the sectors, so the sheet and the sector stream come from one
// source.
int CVcdObj::WriteImage(CVcdImage* cueSink, CVcdImage* imageSink, const char* imageName) {
  if (m_bitmap == NULL || m_directory == NULL || m_isoSize <= 0) {
    m_messages->Error("the image must be laid out before it is written");
    return kVcdWriteFailed;
  }
  CVcdImageWriter writer(this, imageSink);
  CVcdCueList list;
  writer.BuildCueList(&list);
  // The check runs before SetCueSheet, so no sheet or image file is created over an input.
  if (RefuseInputsAsOutputs(cueSink, imageSink, list) != 0) return kVcdWriteFailed;
  if (cueSink != NULL) {
    // The image sink is passed along so a TOC sink can hand it its own copy of the layout.
    int result = cueSink->SetCueSheet(imageSink, &list);
    // A sink that is both sheet and image must stay open for the sectors, so it is released only
    // when the two are distinct.
    if (cueSink != imageSink) cueSink->Release();
    if (result != 0) return kVcdWriteFailed;
  }
  if (imageSink == NULL) {
    m_messages->Error("no image file to write to");
    return kVcdWriteFailed;
  }
  // The sinks are held here only while writing and are cleared again once the image sink is
  // released.
  m_cueSink = cueSink;
  m_imageSink = imageSink;
  m_imageName = imageName != NULL ? imageName : "";
  // Only the toc/img sink understands "obj". It gets this object's address as text so it can
  // report each img file name through SetProgressImageName as it moves on.
  if (imageSink->IsKindOf(RUNTIME_CLASS(CVcdCdrDao))) {
    char pointer[64];
    VcdPointerOption(static_cast<CObject*>(this), pointer, sizeof pointer);
    imageSink->SetOption("obj", pointer);
  }

  int result = writer.Write();
  // What the file buffers still hold must reach the disc before the image
  // counts as written.
  if (result == kVcdWriteOk && imageSink->Finish() != 0) result = kVcdWriteFailed;
  imageSink->Release();
  m_cueSink = NULL;
  m_imageSink = NULL;
  m_writing = 0;
  return result;
}

// The project's own input names, followed by the source file of each sequence, segment item and
// custom file that has one. Entries without a source add nothing.
std::vector<std::string> CVcdObj::InputFiles() const {
  std::vector<std::string> files = m_inputFiles;
  for (POSITION pos = m_sequences.GetHeadPosition(); pos != NULL;) {
    const CMpegSequence* sequence = static_cast<const CMpegSequence*>(m_sequences.GetNext(pos));
    if (sequence->GetSource() != NULL) files.push_back(sequence->GetSource()->GetFileName());
  }
  for (POSITION pos = m_segments.GetHeadPosition(); pos != NULL;) {
    const CMpegSegment* segment = static_cast<const CMpegSegment*>(m_segments.GetNext(pos));
    if (segment->GetSource() != NULL) files.push_back(segment->GetSource()->GetFileName());
  }
  for (POSITION pos = m_customFiles.GetHeadPosition(); pos != NULL;) {
    const CCustomFile* file = static_cast<const CCustomFile*>(m_customFiles.GetNext(pos));
    if (file->GetSource() != NULL) files.push_back(file->GetSource()->GetFileName());
  }
  return files;
}

// Returns 1 at the first output name that the input set finds. The message names both the output
// and the matching input as stored.
int CVcdObj::RefuseInputsAsOutputs(const CVcdImage* cueSink, const CVcdImage* imageSink,
                                   const CVcdCueList& list) const {
  std::vector<std::string> outputs;
  if (cueSink != NULL) cueSink->OutputFiles(list, &outputs);
  // A sink that plays both roles is asked once, so its files are not listed twice.
  if (imageSink != NULL && imageSink != cueSink) imageSink->OutputFiles(list, &outputs);
  const CVcdFileSet inputs(InputFiles());
  for (const std::string& output : outputs) {
    const std::string* input = inputs.Find(output);
    if (input == NULL) continue;
    m_messages->Error("refusing to write image file `%s': it is the input file `%s'", output.c_str(),
                      input->c_str());
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// CVcdImageWriter

CVcdImageWriter::CVcdImageWriter(CVcdObj* project, CVcdImage* imageSink)
    : m_project(project),
      m_messages(project->Messages()),
      m_sink(imageSink),
      m_lsn(0),
      m_total(project->GetIsoSize() + project->GetSequenceCursor()),
      m_trackCount(static_cast<int>(project->Sequences().GetCount()) + 1) {
  // Bytes a sector or packet leaves untouched start out as zero.
  memset(m_sector, 0, sizeof m_sector);
  memset(m_data, 0, sizeof m_data);
}

// Example: ISO size 600, pregap 150, first sequence relative start 150. The entries are a pregap
// at 600 and the track at 750. An entry at packet 10 with a front margin of 15 becomes an index at
// 775. The same sums are checked by WriteSequence when it writes.
void CVcdImageWriter::BuildCueList(CVcdCueList* list) const {
  const CVcdObj* p = m_project;
  list->Clear();
  list->Append(0, kVcdCueTrack);
  // Tracks are counted from 2, as in Write, and the loop step keeps the number in step with each
  // sequence.
  int track = 2;
  for (POSITION pos = p->Sequences().GetHeadPosition(); pos != NULL; ++track) {
    const CMpegSequence* sequence = static_cast<const CMpegSequence*>(p->Sequences().GetNext(pos));
    uint32_t start = static_cast<uint32_t>(p->GetIsoSize() + sequence->GetRelativeStart());
    list->Append(start - static_cast<uint32_t>(p->GetPregap()), kVcdCuePregap);
    list->Append(start, kVcdCueTrack);
    int indexes = 0;
    for (POSITION at = sequence->Entries().GetHeadPosition(); at != NULL;) {
      const CVcdEntry* entry = static_cast<const CVcdEntry*>(sequence->Entries().GetNext(at));
      // Entries 1 to 98 are appended. The 99th raises the warning once and ends the loop for this
      // track.
      if (indexes++ == kCueIndexesPerTrack) {
        // ENTRIES still lists every entry point; a cue sheet cannot mark more.
        m_messages->Warning("track %d: only %d entry points are marked as indexes in the cue sheet",
                            track, static_cast<int>(kCueIndexesPerTrack));
        break;
      }
      list->Append(start + static_cast<uint32_t>(p->GetFrontMargin() + entry->Record()->packet),
                   kVcdCueIndex);
    }
  }
  // The end includes the leadout pause only when Write will put those sectors after the last
  // track.
  int end = p->GetIsoSize() + p->GetSequenceCursor() + (p->GetLeadoutPause() ? p->GetPregap() : 0);
  list->Append(static_cast<uint32_t>(end), kVcdCueEnd);
}

// Progress counters are reset, then a report is forced at the start, at each track and at the end.
// The first result that is not ok ends writing, with nothing further stored.
int CVcdImageWriter::Write() {
  CVcdObj* p = m_project;
  p->m_sectorsWritten = 0;
  p->m_lastProgressSectors = 0;
  p->m_currentTrack = 1;
  ReportProgress(true);
  int result = WriteTrack1();
  if (result != kVcdWriteOk) return result;

  if (p->GetUpdateScanOffsets())
    m_messages->Info("'update scan offsets' option enabled for the following tracks!");
  int index = 0;
  for (POSITION pos = p->Sequences().GetHeadPosition(); pos != NULL; ++index) {
    CMpegSequence* sequence = static_cast<CMpegSequence*>(p->Sequences().GetNext(pos));
    ++p->m_currentTrack;
    ReportProgress(true);
    result = WriteSequence(index, sequence);
    if (result != kVcdWriteOk) return result;
  }

  if (p->GetLeadoutPause()) {
    m_messages->Debug("writting leadout pause...");
    for (int i = 0; i < p->GetPregap(); ++i) {
      // Leadout pause sectors are not counted. m_total leaves them out, so progress never passes
      // the total.
      result = PutSector(NULL, 0, 0, kVcdSubmodeForm2, 0, false);
      if (result != kVcdWriteOk) return result;
    }
  }
  ReportProgress(true);
  return kVcdWriteOk;
}

// ---------------------------------------------------------------------------
// Sectors and progress

int CVcdImageWriter::PutSector(const void* data, int fileNumber, int channel, int submode,
                               int coding, bool counted) {
  // Cancellation is checked before every sector, so a cancel stops writing within one sector. The
  // whole 2352-byte sector is encoded into m_sector at the current LSN.
  if (m_messages->IsCancelled()) return kVcdWriteCancelled;
  EncodeXaSector(m_sector, data, m_lsn, fileNumber, channel, submode, coding);
  return Store(counted);
}

// Mixed custom files supply the 2336 bytes behind sync and header themselves.
int CVcdImageWriter::PutRawSector(const void* data) {
  if (m_messages->IsCancelled()) return kVcdWriteCancelled;
  EncodeRawMode2Sector(m_sector, data, m_lsn);
  return Store(true);
}

// No payload is copied here: the bytes behind the subheader are encoded as the buffer holds them.
// The Form 2 bit is always set.
int CVcdImageWriter::PutPacket(int fileNumber, int channel, int submode, int coding) {
  if (m_messages->IsCancelled()) return kVcdWriteCancelled;
  uint8_t* subheader = m_sector + kVcdSectorHeaderSize;
  subheader[0] = static_cast<uint8_t>(fileNumber);
  subheader[1] = static_cast<uint8_t>(channel);
  subheader[2] = static_cast<uint8_t>(submode | kVcdSubmodeForm2);
  subheader[3] = static_cast<uint8_t>(coding);
  // The subheader is stored twice, and bytes 4 to 7 repeat bytes 0 to 3.
  memcpy(subheader + 4, subheader, 4);
  FinishSector(m_sector, kVcdSectorForm2, m_lsn + kVcdAddressOffset);
  return Store(true);
}

// The LSN advances only when the sink has stored the sector, so a failure leaves it at the sector
// that failed.
int CVcdImageWriter::Store(bool counted) {
  if (m_sink->WriteSector(m_sector, m_lsn) != 0) return kVcdWriteFailed;
  ++m_lsn;
  if (counted) {
    ++m_project->m_sectorsWritten;
    ReportProgress(false);
  }
  return kVcdWriteOk;
}

// A count of zero or less writes nothing, as when track 1's files already reach the ISO size.
int CVcdImageWriter::WriteEmpty(int count, int fileNumber, int channel, int submode) {
  for (int i = 0; i < count; ++i) {
    int result = PutSector(NULL, fileNumber, channel, submode, 0);
    if (result != kVcdWriteOk) return result;
  }
  return kVcdWriteOk;
}

// A mismatch means the sectors written so far and the laid-out addresses, which also fed the cue
// list, no longer agree.
int CVcdImageWriter::ExpectSector(int lsn, const char* what) {
  if (m_lsn == lsn) return kVcdWriteOk;
  m_messages->Error("internal error: %s laid out at sector %d, but writing stands at %d", what, lsn,
                    m_lsn);
  return kVcdWriteFailed;
}

// Unforced reports need 75 counted sectors since the last one. With the last report at 300, sector
// 374 reports nothing and 375 reports.
void CVcdImageWriter::ReportProgress(bool force) {
  CVcdObj* p = m_project;
  if (!force && p->m_sectorsWritten - p->m_lastProgressSectors < kProgressEvery) return;
  p->m_lastProgressSectors = p->m_sectorsWritten;
  VcdWriteState state;
  state.name = p->m_imageName.c_str();
  state.sectorsWritten = p->m_sectorsWritten;
  state.sectorsTotal = m_total;
  state.currentTrack = p->m_currentTrack;
  state.trackCount = m_trackCount;
  m_messages->ReportWriteProgress(&state);
}

// ---------------------------------------------------------------------------
// Track 1

int CVcdImageWriter::FillInformationFiles() {
  CVcdObj* p = m_project;
  CDictList& dictionary = p->Dictionary();
  // A record's buffer, or NULL when the dictionary has no such key.
  auto buffer = [&dictionary](const char* key) -> uint8_t* {
    CVcdDict* record = dictionary.FindByKey(key);
    return record != NULL ? record->GetBuffer() : NULL;
  };
  // A record's size in bytes, its sector count times 2048, or 0 when the record is missing.
  auto bytes = [&dictionary](const char* key) -> size_t {
    CVcdDict* record = dictionary.FindByKey(key);
    return record != NULL ? static_cast<size_t>(record->GetSectorCount()) * kIsoSectorSize : 0;
  };
  // The layout inserted and filled these; without them there is no file system.
  uint8_t* dir = buffer("dir");
  uint8_t* ptl = buffer("ptl");
  uint8_t* pvd = buffer("pvd");
  uint8_t* evd = buffer("evd");
  if (dir == NULL || ptl == NULL || pvd == NULL || evd == NULL || buffer("ptm") == NULL ||
      buffer("info") == NULL || buffer("entries") == NULL) {
    m_messages->Error("internal error: the file system of track 1 was not laid out");
    return kVcdWriteFailed;
  }
  // The volume descriptor is given the first path table's sector and the one behind it. The table
  // size is measured from the ptl buffer.
  int ptlSector = dictionary.FindByKey("ptl")->GetFirstSector();
  if (WritePrimaryVolumeDescriptor(m_messages, pvd, p->GetVolumeLabel(), p->GetPublisherId(),
                                   p->GetApplicationId(), static_cast<uint32_t>(p->GetIsoSize()), dir,
                                   static_cast<uint32_t>(ptlSector),
                                   static_cast<uint32_t>(ptlSector + 1),
                                   static_cast<uint32_t>(PathTableSize(ptl, kIsoSectorSize))) != 0 ||
      WriteTerminator(m_messages, evd) != 0)
    return kVcdWriteFailed;

  VcdWriteInfo(p, buffer("info"));
  VcdWriteEntries(p, buffer("entries"));
  // Playback control is written only when a LOT was laid out. The extended lot_x/psd_x pair is
  // filled first, then reachability is checked before the standard LOT and PSD.
  if (buffer("lot") != NULL) {
    if (buffer("lot_x") != NULL) {
      VcdWriteLot(p, buffer("lot_x"), 1);
      if (VcdWritePsd(p, buffer("psd_x"), bytes("psd_x"), 1) != 0) return kVcdWriteFailed;
    }
    p->PbcLists().CheckReachability();
    VcdWriteLot(p, buffer("lot"), 0);
    if (VcdWritePsd(p, buffer("psd"), bytes("psd"), 0) != 0) return kVcdWriteFailed;
  }
  if (p->HasCapability(kVcdCapSvcdFiles)) {
    VcdWriteTracksSvd(p, buffer("tracks"));
    if (VcdWriteSearchDat(p, buffer("search"), bytes("search")) != 0 ||
        VcdWriteScandataDat(p, buffer("scandata"), bytes("scandata")) != 0)
      return kVcdWriteFailed;
  }
  return kVcdWriteOk;
}

// Every LSN from the current one up to end is copied from the dictionary. A sector with no data is
// written empty, with its dictionary flags still added to the submode. extArea only adds a debug
// note for such a sector.
int CVcdImageWriter::WriteDictionarySectors(int end, int fileNumber, bool extArea) {
  const CDictList& dictionary = m_project->Dictionary();
  while (m_lsn < end) {
    const uint8_t* data = dictionary.SectorData(m_lsn);
    if (data == NULL && extArea) m_messages->Debug("unexpected empty EXT sector");
    int result = PutSector(data, fileNumber, 0, kVcdSubmodeData | dictionary.SectorFlags(m_lsn), 0);
    if (result != kVcdWriteOk) return result;
  }
  return kVcdWriteOk;
}

// The information files are filled first because the sectors below are copied straight from the
// dictionary buffers. The order is dictionary up to the segments, the segment items, the
// dictionary up to the custom files, the custom files, then empty fill.
int CVcdImageWriter::WriteTrack1() {
  CVcdObj* p = m_project;
  int result = FillInformationFiles();
  if (result != kVcdWriteOk) return result;
  m_messages->Info("writing track 1 (ISO9660)...");

  result = WriteDictionarySectors(p->GetSegmentStart(), 0, false);
  for (POSITION pos = p->Segments().GetHeadPosition(); pos != NULL && result == kVcdWriteOk;) {
    const CMpegSegment* segment = static_cast<const CMpegSegment*>(p->Segments().GetNext(pos));
    result = ExpectSector(segment->GetStartSector(), "segment item");
    if (result == kVcdWriteOk) result = WriteSegment(segment);
  }
  if (result != kVcdWriteOk) return result;

  // Dictionary sectors between the segments and the custom files get file number 0 on discs with
  // the SVCD files, 1 otherwise.
  int extFileNumber = p->HasCapability(kVcdCapSvcdFiles) ? 0 : 1;
  result = WriteDictionarySectors(p->GetCustomFileStart(), extFileNumber, true);
  for (POSITION pos = p->CustomFiles().GetHeadPosition(); pos != NULL && result == kVcdWriteOk;) {
    CCustomFile* file = static_cast<CCustomFile*>(p->CustomFiles().GetNext(pos));
    // A file with no sectors occupies no space and is not checked against its start.
    if (file->m_sectors <= 0) continue;
    result = ExpectSector(file->m_startSector, file->GetIsoPath());
    if (result == kVcdWriteOk) result = WriteCustomFile(file);
  }
  if (result != kVcdWriteOk) return result;

  // Behind the last file up to the least size of track 1.
  return WriteEmpty(p->GetIsoSize() - m_lsn, 0, 0, kVcdSubmodeData);
}

// Each plain sector carries up to 2048 bytes, zero-padded by the memset. Example: 5000 bytes over
// 3 sectors reads 2048, 2048 and 904, and only the third is marked end of file. Mixed files read
// 2336 bytes a sector.
int CVcdImageWriter::WriteCustomFile(CCustomFile* file) {
  CVcdStream* source = file->GetSource();
  const bool mixed = file->m_mixed != 0;
  m_messages->Info("writing file `%s' (%d bytes%s)", file->GetIsoPath(), file->m_sizeBytes,
                   mixed ? ", raw file" : "");
  int64_t remaining = file->m_sizeBytes;
  // Rewinds the source so every write reads the file from its first byte.
  if (source == NULL || source->Seek(0) != 0) {
    m_messages->Error("file `%s' could not be opened for writing it into the image", file->GetIsoPath());
    return kVcdWriteFailed;
  }
  int result = kVcdWriteOk;
  for (int i = 0; i < file->m_sectors && result == kVcdWriteOk; ++i) {
    size_t chunk = mixed ? static_cast<size_t>(kVcdSectorSize2336)
                         : static_cast<size_t>(remaining < kIsoSectorSize ? remaining : int64_t{kIsoSectorSize});
    memset(m_data, 0, sizeof m_data);
    if (source->Read(m_data, chunk) != chunk) {
      // The file changed since it was added: the image would have a hole
      // where its directory record promises data.
      m_messages->Error("file `%s' could not be read whole (%lld of %d bytes read)",
                        source->GetFileName(),
                        static_cast<long long>(file->m_sizeBytes - remaining), file->m_sizeBytes);
      result = kVcdWriteFailed;
      break;
    }
    remaining -= static_cast<int64_t>(chunk);
    if (mixed) {
      result = PutRawSector(m_data);
    } else {
      int submode = kVcdSubmodeData;
      if (i + 1 == file->m_sectors) submode |= kVcdSubmodeEndOfFile;
      result = PutSector(m_data, 1, 0, submode, 0);
    }
  }
  // Once the source has been opened it is closed whether the file was written whole or not.
  source->Close();
  return result;
}
