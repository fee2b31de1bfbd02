// The project writer on arbitrary labels and paths: whatever it agrees to
// write, the builder's reader must accept and give back unchanged (the
// label as the disc's volume id).
//
// Input: one byte of disc class, then the volume id and the paths, each
// ended by a zero byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "discimage/base/vcd_messages.h"
#include "discimage/xml/vcd_xml_data.h"
#include "discimage/xml/vcd_xml_reader.h"
#include "standins/common/path_text.h"
#include "suite/iso_volume_id.h"
#include "suite/vcd_xml_writer.h"

namespace {

FILE* NullStream() {
  static FILE* stream = fopen("/dev/null", "w");
  return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<std::string> texts(1);
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == 0)
      texts.emplace_back();
    else
      texts.back() += static_cast<char>(data[i]);
  }
  if (texts.size() > 64) return 0;

  VcdXmlWriter writer;
  writer.SetDiscClass(data[0] % 8);
  writer.SetVolumeId(texts[0].c_str());
  for (size_t i = 1; i < texts.size(); ++i) writer.AddSequenceItem(texts[i].c_str());

  std::string document;
  if (writer.BuildDocument(&document) != 0) return 0;

  CVcdMessageSink messages;
  messages.SetOutputStreams(NullStream(), NullStream());
  CVcdXmlData read;
  if (VcdXmlReadMemory(document.data(), document.size(), "vcd.xml", &messages, &read) != 0) abort();
  if (read.volumeId != IsoVolumeIdFromLabel(Utf8FromAnsi(writer.GetVolumeId()))) abort();
  if (read.sequenceItems.GetCount() != writer.GetItemCount()) abort();
  int i = 0;
  for (POSITION pos = read.sequenceItems.GetHeadPosition(); pos != NULL; ++i) {
    CVcdNewStyle* holder = static_cast<CVcdNewStyle*>(read.sequenceItems.GetNext(pos));
    if (holder->SequenceItem() == NULL) abort();
    if (holder->SequenceItem()->src != Utf8FromAnsi(writer.GetItem(i).GetString())) abort();
  }
  return 0;
}
