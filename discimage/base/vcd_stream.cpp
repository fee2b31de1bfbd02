/*
 * Gives the builder one file interface: every public call (Seek, Read, Write, Size, Printf) first
 * runs EnsureOpen, which opens the file on first use, and then calls a virtual Do* method that
 * derived streams may replace. The stream keeps m_position itself, so sequential work never asks
 * the file where it is. Writes may move to a CVcdWriteBehind thread, so DrainWrites runs before
 * every seek, read, size and close to make the file match what was written. Each open file is also
 * registered with its build's holds, so the build's teardown can close it through AbandonFile.
 */
#include "discimage/base/vcd_stream.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <share.h>
#endif

#include "discimage/base/vcd_build_holds.h"
#include "discimage/base/vcd_write_behind.h"
#include "discimage/base/vcd_messages.h"

namespace {

// 64-bit file access, the same calls on every target.
#ifdef _WIN32
typedef struct _stat64 VcdFileStat;
// Windows uses the _stat64, _fseeki64 and _ftelli64 calls so that sizes and offsets stay 64-bit.
int StatPath(const char* path, VcdFileStat* st) { return _stat64(path, st); }
int StatFile(FILE* file, VcdFileStat* st) { return _fstat64(_fileno(file), st); }
int SeekFile(FILE* file, int64_t offset) { return _fseeki64(file, offset, SEEK_SET); }
int64_t TellFile(FILE* file) { return _ftelli64(file); }
FILE* OpenFile(const char* path, bool forReading) {
  // Others may read what we read, nobody may touch what we write.
  return _fsopen(path, forReading ? "rb" : "wb", forReading ? _SH_DENYWR : _SH_DENYRW);
}
#else
typedef struct stat VcdFileStat;
int StatPath(const char* path, VcdFileStat* st) { return stat(path, st); }
int StatFile(FILE* file, VcdFileStat* st) { return fstat(fileno(file), st); }
int SeekFile(FILE* file, int64_t offset) { return fseeko(file, static_cast<off_t>(offset), SEEK_SET); }
int64_t TellFile(FILE* file) { return ftello(file); }
// Here no sharing mode is asked for, and "wb" truncates an existing file as soon as it opens.
FILE* OpenFile(const char* path, bool forReading) { return fopen(path, forReading ? "rb" : "wb"); }
#endif

// What a failed Seek returns: never the offset that was asked for.
int64_t FailedSeek(int64_t offset) { return offset == -1 ? -2 : -1; }

}  // namespace

// Ties the open FILE to the build's holds; when the owner lets it go, the file is closed through
// AbandonFile rather than Close.
class CVcdStream::FileHold : public CVcdHeld {
public:
  FileHold(CVcdStream* stream, CVcdBuildHolds* owner) : CVcdHeld(owner), m_stream(stream) {}
  void LetGo() override { m_stream->AbandonFile(); }

private:
  CVcdStream* m_stream;
};

IMPLEMENT_DYNAMIC(CVcdStream, CObject)

CVcdStream::CVcdStream(CVcdMessageSink* messages, const char* fileName, int mode)
    : m_mode(mode == kVcdStreamRead || mode == kVcdStreamWrite ? mode : kVcdStreamInvalid),
      m_open(0),
      m_position(0),
      m_fileName(fileName ? fileName : ""),
      m_file(NULL),
      m_fileTime(0),
      m_buffer(static_cast<unsigned char*>(calloc(kBufferSize, 1))),
      m_messages(messages),
      m_writeBehindWanted(false),
      m_writeBehindFailureReported(false) {
  // Prepare's result is not kept: a failed check is only reported, and the stream still tries to
  // open on first use.
  Prepare();
}

CVcdStream::~CVcdStream() {
  // Close runs before free because the FILE uses m_buffer as its stdio buffer until fclose.
  if (m_open) Close();
  free(m_buffer);
}

void CVcdStream::Report(int level, const char* format, ...) {
  if (m_messages == NULL) return;
  va_list args;
  va_start(args, format);
  m_messages->SendV(level, format, args);
  va_end(args);
}

CVcdBuildHolds* CVcdStream::Holds() const {
  return m_messages != NULL ? m_messages->GetHolds() : NULL;
}

// m_open and m_position are left as they are; a later Close finds m_file NULL, and DoClose then
// returns 0.
void CVcdStream::AbandonFile() {
  if (m_file != NULL) fclose(m_file);
  m_file = NULL;
}

void CVcdStream::StoreFileTime(int64_t modified, int64_t changed) {
  // For example, a modification time of 0 with a change time of 5000 stores 5000.
  m_fileTime = modified != 0 ? modified : changed;
}

void CVcdStream::Release() { Close(); }

int CVcdStream::Prepare() {
  // The empty name has nothing to stat, so it passes.
  if (m_fileName.empty()) return 1;
  VcdFileStat st;
  if (m_mode == kVcdStreamRead) {
    if (StatPath(m_fileName.c_str(), &st) != 0) {
      Report(kVcdMsgError, "could not stat() file `%s': %s", m_fileName.c_str(), strerror(errno));
      return 0;
    }
    StoreFileTime(static_cast<int64_t>(st.st_mtime), static_cast<int64_t>(st.st_ctime));
    return 1;
  }
  if (m_mode == kVcdStreamWrite) {
    // A missing file fails stat and is fine for writing; only an existing non-empty file draws the
    // warning.
    if (StatPath(m_fileName.c_str(), &st) == 0 && st.st_size != 0)
      Report(kVcdMsgWarning, "file '%s' exist already, will get overwritten!", m_fileName.c_str());
    return 1;
  }
  Report(kVcdMsgError, "program error: CVcdStream has been wrongly initialized - aborting!");
  return 0;
}

int CVcdStream::EnsureOpen() {
  // An open stream keeps its position; only a fresh open resets it to 0.
  if (m_open) return 0;
  if (DoOpen() == 0) {
    m_open = 1;
    m_position = 0;
    // A fault may leave this stream without its Close: the build closes
    // what it opened.
    if (m_file != NULL) m_fileHold.reset(new FileHold(this, Holds()));
    return 0;
  }
  // m_open stays 0, so each later call tries to open again and reports again.
  Report(kVcdMsgError, "could not open %sput stream <%s>", m_mode == kVcdStreamRead ? "in" : "out",
         m_fileName.empty() ? "device" : m_fileName.c_str());
  return 1;
}

int CVcdStream::Close() {
  if (!m_open) return 0;
  int result = DoClose();
  // The hold goes after DoClose, so the build stops owning a file that is already closed.
  m_fileHold.reset();
  m_open = 0;
  m_position = 0;
  return result;
}

int64_t CVcdStream::Seek(int64_t offset) {
  // FailedSeek never returns offset: Seek(-1) answers -2, and any other failing offset answers -1.
  if (EnsureOpen() != 0) return FailedSeek(offset);
  // A seek to the current position skips DoSeek, so sequential work neither drains the
  // write-behind nor calls fseek.
  if (m_position == offset) return m_position;
  int64_t old = m_position;
  if (offset >= 0) m_position = DoSeek(offset);
  // DoSeek returns the unchanged position on failure. The empty name returns 0, so Seek(4096) on
  // such a stream fails.
  if (offset < 0 || m_position != offset) {
    // Positions may pass 2 GiB, beyond a 32-bit long: printed 64-bit.
    Report(kVcdMsgError, "unable to reposition Stream to the new location, %lld",
           static_cast<long long>(offset));
    return FailedSeek(offset);
  }
  Report(kVcdMsgDebug, "had to reposition Stream from %lld to %lld!", static_cast<long long>(old),
         static_cast<long long>(m_position));
  return m_position;
}

size_t CVcdStream::Read(void* buffer, size_t length) {
  if (EnsureOpen() != 0) return 0;
  size_t done = DoRead(buffer, length);
  // DoRead returns 0 for a short read, so the position then stays where it was.
  m_position += static_cast<int64_t>(done);
  return done;
}

size_t CVcdStream::Write(const void* data, size_t length) {
  if (EnsureOpen() != 0) return 0;
  size_t done = DoWrite(data, length);
  // Through the write-behind, done counts bytes taken into its buffers, not bytes already in the
  // file.
  m_position += static_cast<int64_t>(done);
  return done;
}

int64_t CVcdStream::Size() {
  if (EnsureOpen() != 0) return -1;
  return DoSize();
}

int CVcdStream::Printf(const char* format, ...) {
  char text[4096];
  memset(text, 0, sizeof text);
  va_list args;
  va_start(args, format);
  int length = vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // vsnprintf returns the length the whole text would need; anything over 4095 was cut short, so
  // nothing is written. A 5000-byte text returns -1.
  if (length < 0 || length > 4095) {
    Report(kVcdMsgError, "vsnprintf() returned %d", length);
    return -1;
  }
  // An empty text returns before Write, so it does not open the file.
  if (length == 0) return 0;
  size_t written = Write(text, static_cast<size_t>(length));
  // A partial write returns its partial count; only zero bytes becomes -1.
  return written == 0 ? -1 : static_cast<int>(written);
}

int CVcdStream::DoOpen() {
  // A stream of unknown mode must not open (and so truncate) anything.
  if (m_mode != kVcdStreamRead && m_mode != kVcdStreamWrite) return 1;
  // Success with no FILE: every later Do* call sees m_file NULL and moves nothing.
  if (m_fileName.empty()) {
    m_file = NULL;
    return 0;
  }
  m_file = OpenFile(m_fileName.c_str(), m_mode == kVcdStreamRead);
  if (m_file == NULL) return 1;
  // setvbuf must come before any I/O on the FILE. When calloc failed, stdio's own buffer stays.
  if (m_buffer != NULL) setvbuf(m_file, reinterpret_cast<char*>(m_buffer), _IOFBF, kBufferSize);
  return 0;
}

int CVcdStream::DrainWrites() {
  if (!m_writeBehind) return 0;
  int error = m_writeBehind->Drain();
  if (error == 0) return 0;
  ReportWriteBehindFailure(error);
  return 1;
}

void CVcdStream::ReportWriteBehindFailure(int error) {
  // The thread keeps its failure and every later call answers with it: one
  // failure, one message.
  if (m_writeBehindFailureReported) return;
  m_writeBehindFailureReported = true;
  Report(kVcdMsgError, "fwrite (): %s", strerror(error));
}

int CVcdStream::DoClose() {
  if (m_file == NULL) return 0;
  // The writer thread uses m_file, so it must finish and be destroyed before fclose.
  int drained = DrainWrites();
  m_writeBehind.reset();
  if (drained != 0) {
    fclose(m_file);
    m_file = NULL;
    return 1;
  }
  // errno is saved after each call because the next call may change it; the flush error is
  // reported first because it came first.
  int flushed = fflush(m_file);
  int flushErrno = errno;
  int closed = fclose(m_file);
  int closeErrno = errno;
  // fclose gives the FILE up even when it fails: never touch it again.
  m_file = NULL;
  if (flushed != 0 || closed != 0) {
    Report(kVcdMsgError, "fclose (): %s", strerror(flushed != 0 ? flushErrno : closeErrno));
    return 1;
  }
  return 0;
}

int64_t CVcdStream::DoSeek(int64_t offset) {
  if (m_file == NULL) return 0;
  // Buffered bytes must reach the file before fseek, or they would land at the new position. A
  // drain failure returns the old position, and Seek treats that as a failure.
  if (DrainWrites() != 0) return m_position;
  if (SeekFile(m_file, offset) == 0) return offset;
  Report(kVcdMsgError, "fseek (): %s", strerror(errno));
  return m_position;
}

size_t CVcdStream::DoRead(void* buffer, size_t length) {
  if (m_file == NULL || buffer == NULL || length == 0) return 0;
  // A read must see bytes that were written but are still buffered.
  if (DrainWrites() != 0) return 0;
  size_t done = fread(buffer, 1, length, m_file);
  if (done == length) return length;
  // errno is saved before feof, ferror and Report can change it.
  int readErrno = errno;
  if (feof(m_file)) {
    Report(kVcdMsgDebug, "fread (): EOF encountered");
    clearerr(m_file);
  } else if (ferror(m_file)) {
    Report(kVcdMsgError, "fread (): %s", strerror(readErrno));
    clearerr(m_file);
  } else {
    Report(kVcdMsgDebug, "fread (): short read and no EOF?!?");
  }
  // A short read counts as nothing read: put the file back where the stream's
  // position says, or take the file's word for where it is.
  if (done > 0 && SeekFile(m_file, m_position) != 0) {
    int64_t actual = TellFile(m_file);
    if (actual >= 0) m_position = actual;
  }
  return 0;
}

size_t CVcdStream::DoWrite(const void* data, size_t length) {
  if (m_file == NULL || data == NULL) return 0;
  // A file that grows past one buffer goes on through the write-behind; a
  // thread that cannot start leaves the stream writing directly.
  if (!m_writeBehind && m_writeBehindWanted &&
      m_position + static_cast<int64_t>(length) > CVcdWriteBehind::kBufferSize) {
    m_writeBehind.reset(new CVcdWriteBehind(m_file, Holds()));
    m_writeBehindFailureReported = false;
    if (!m_writeBehind->IsRunning()) {
      m_writeBehind.reset();
      // With the wish cleared, a thread that failed to start is not tried again.
      m_writeBehindWanted = false;
    }
  }
  if (m_writeBehind) {
    int error = m_writeBehind->Write(data, length);
    // Write also returns the error of any earlier buffer, so after one failure every later call
    // returns 0.
    if (error == 0) return length;
    ReportWriteBehindFailure(error);
    return 0;
  }
  size_t done = fwrite(data, 1, length, m_file);
  // A short direct write is reported, and its partial count goes back to Write.
  if (done != length) Report(kVcdMsgError, "fwrite (): %s", strerror(errno));
  return done;
}

int64_t CVcdStream::DoSize() {
  if (m_file == NULL) return -1;
  // Bytes still in our buffers belong to the file's size too; when some
  // could not be written, the file has no size worth telling.
  if (m_mode == kVcdStreamWrite) {
    // Write streams drain and flush first, so stat counts every byte written so far.
    if (DrainWrites() != 0) return -1;
    fflush(m_file);
  }
  VcdFileStat st;
  if (StatFile(m_file, &st) != 0) {
    Report(kVcdMsgError, "Unable to _STAT file <%s>...", m_fileName.c_str());
    return -1;
  }
  // Size also refreshes the stored file time.
  StoreFileTime(static_cast<int64_t>(st.st_mtime), static_cast<int64_t>(st.st_ctime));
  return static_cast<int64_t>(st.st_size);
}
