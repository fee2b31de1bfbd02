/*
 * Turns a VcdXmlWriter's disc class, disc label and sequence-item paths into a VideoCD XML
 * document and saves it to a file. SetDiscClass, SetVolumeId and AddSequenceItem fill in the
 * state. BuildDocument then checks the class, the item count and every text (through EscapeText)
 * before it writes the elements in a fixed order. AppendLine indents each line with spaces and
 * ends it with CRLF, and Write only adds the file step on top of BuildDocument.
 */
#include "suite/vcd_xml_writer.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "discimage/xml/vcd_xml_names.h"
#include "standins/common/path_text.h"
#include "standins/common/utf8_files.h"
#include "suite/iso_volume_id.h"

namespace {

// Written as bytes into a file opened in binary mode, so every line ends in CR LF on any platform.
const char kEol[] = "\r\n";

// Class and version of the root element for a disc class.
bool ClassAndVersion(int discClass, const char** name, const char** version) {
  // An unknown class leaves both outputs unset and returns false, which BuildDocument turns into
  // -1.
  switch (discClass) {
    case kVcdClassVcd10: *name = "vcd"; *version = "1.0"; return true;
    case kVcdClassVcd11: *name = "vcd"; *version = "1.1"; return true;
    case kVcdClassVcd20: *name = "vcd"; *version = "2.0"; return true;
    case kVcdClassSvcd: *name = "svcd"; *version = "1.0"; return true;
    case kVcdClassHqvcd: *name = "hqvcd"; *version = "1.0"; return true;
    default: return false;
  }
}

void AppendLine(std::string* document, int indent, const char* format, ...)
    QUORBEL_PRINTF_LIKE(3, 4);

// Formats the line with CString, then adds the indent spaces, the text and the CRLF; for example,
// indent 4 and "<album-id/>" give "    <album-id/>\r\n".
void AppendLine(std::string* document, int indent, const char* format, ...) {
  va_list args;
  va_start(args, format);
  CString line;
  line.FormatV(format, args);
  va_end(args);
  document->append(static_cast<size_t>(indent), ' ');
  document->append(line.GetString(), static_cast<size_t>(line.GetLength()));
  document->append(kEol);
}

}  // namespace

// Starts as VCD 2.0 with a placeholder label, so a writer that only gets items can still build a
// document.
VcdXmlWriter::VcdXmlWriter() : m_discClass(kVcdClassVcd20) { SetVolumeId("no_volume"); }

VcdXmlWriter::~VcdXmlWriter() { m_paths.RemoveAll(); }

void VcdXmlWriter::AddSequenceItem(const char* path) { m_paths.Add(CString(path)); }

void VcdXmlWriter::SetVolumeId(const char* volumeId) {
  // A NULL label counts as empty.
  if (volumeId == NULL) volumeId = "";
  // strncpy leaves the copy unterminated when the source has 255 bytes or more, so the last slot
  // is set by hand; a 300-byte label keeps its first 255.
  strncpy(m_volumeId, volumeId, sizeof m_volumeId - 1);
  m_volumeId[sizeof m_volumeId - 1] = 0;
}

bool VcdXmlWriter::EscapeText(const char* text, std::string* escaped) {
  escaped->clear();
  if (text == NULL) return true;
  std::u16string wide;
  // Code page to UTF-8 to UTF-16; text that fails either conversion is refused.
  if (!Utf16FromUtf8(Utf8FromAnsi(text), &wide)) return false;
  for (size_t at = 0; at < wide.size(); ++at) {
    uint32_t code = wide[at];
    // Tab, LF and CR pass this check, then the next test writes them as references because they
    // are below 0x20.
    if (code < 0x20 && code != '\t' && code != '\n' && code != '\r') return false;
    // A high surrogate followed by another unit becomes one code point: D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600. A high surrogate at the very end is written as its own
    // reference.
    if (code >= 0xD800 && code <= 0xDBFF && at + 1 < wide.size())
      code = 0x10000 + ((code - 0xD800) << 10) + (wide[++at] - 0xDC00);
    if (code == '&' || code == '<' || code == '>' || code == '"' || code < 0x20 || code >= 0x80) {
      char reference[16];
      // Decimal, padded to at least three digits: 'é' (233) gives "&#233;", and a tab gives
      // "&#009;".
      snprintf(reference, sizeof reference, "&#%03u;", static_cast<unsigned>(code));
      escaped->append(reference);
    } else {
      // Only printable ASCII other than the four markup characters gets here, as one byte.
      escaped->push_back(static_cast<char>(code));
    }
  }
  return true;
}

int VcdXmlWriter::BuildDocument(std::string* document) const {
  document->clear();
  const char* className = NULL;
  const char* version = NULL;
  if (!ClassAndVersion(m_discClass, &className, &version)) return -1;
  // The format wants at least one sequence item.
  int count = GetItemCount();
  if (count == 0) return -1;

  // A label with control characters is refused, not quietly renamed; what
  // passes becomes d-characters, which need no escaping.
  std::string label;
  if (!EscapeText(m_volumeId, &label)) return -1;
  // The raw label, converted to UTF-8, is reduced to what ISO 9660 allows; the escaped label above
  // only served as the check.
  const std::string volumeId = IsoVolumeIdFromLabel(Utf8FromAnsi(m_volumeId));

  AppendLine(document, 0, "<?xml version=\"1.0\"?>");
  AppendLine(document, 0, "<!DOCTYPE videocd PUBLIC \"%s\" \"%s\">", kVcdXmlPublicId, kVcdXmlSystemId);
  AppendLine(document, 0, "<videocd xmlns=\"%s\" class=\"%s\" version=\"%s\">", kVcdXmlNamespace,
             className, version);
  AppendLine(document, 2, "<info>");
  AppendLine(document, 4, "<album-id/>");
  AppendLine(document, 4, "<volume-count>%d</volume-count>", count);
  AppendLine(document, 4, "<volume-number>%d</volume-number>", count);
  AppendLine(document, 4, "<restriction>%d</restriction>", 0);
  AppendLine(document, 2, "</info>");
  AppendLine(document, 2, "<pvd>");
  AppendLine(document, 4, "<volume-id>%s</volume-id>", volumeId.c_str());
  AppendLine(document, 4, "<system-id>%s</system-id>", "CD-RTOS CD-BRIDGE");
  AppendLine(document, 4, "<application-id>%s</application-id>", "Quorbel");
  AppendLine(document, 4, "<preparer-id/>");
  AppendLine(document, 4, "<publisher-id>%s</publisher-id>", "Talvinor Software Inc.");
  AppendLine(document, 2, "</pvd>");
  AppendLine(document, 2, "<sequence-items>");
  std::string src;
  for (int i = 0; i < count; ++i) {
    // A refused path also empties the partly built document, so a caller never gets half a
    // document with -1.
    if (!EscapeText(m_paths[i], &src)) {
      document->clear();
      return -1;
    }
    // Ids count from 0 in play order: seq_0_movie, seq_1_movie, and so on.
    AppendLine(document, 4, "<sequence-item src=\"%s\" id=\"seq_%d_movie\"/>", src.c_str(), i);
  }
  AppendLine(document, 2, "</sequence-items>");
  AppendLine(document, 0, "</videocd>");
  return 0;
}

int VcdXmlWriter::Write(const char* path) const {
  std::string document;
  // The document is built before the path is checked, so invalid state returns -1 without creating
  // or truncating any file.
  if (BuildDocument(&document) != 0) return -1;
  if (path == NULL || *path == 0) return -1;
  FILE* file = fopen(path, "wb");
  if (file == NULL) return -1;
  size_t written = fwrite(document.data(), 1, document.size(), file);
  // A full disc shows up at the write or at the close; either is a failure.
  int closed = fclose(file);
  // All bytes must have been written and the close must succeed; the empty check never fails after
  // a successful build, because the header lines are always there.
  return written == document.size() && closed == 0 && !document.empty() ? 0 : -1;
}
