// DVDAuthorDLL.dll: AuthorDVD over the authoring core. The block is copied,
// the work runs on a thread of the library, and its progress and end are
// posted to the block's window (dvdauthor.h). The programs name the files
// in their code page; the core takes UTF-8.
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "standins/common/entry_guard.h"
#include "standins/common/path_text.h"
#include "standins/common/standin_trace.h"
#include "standins/dvdauthor/author_core.h"
#include "standins/include/dvdauthor.h"

namespace {

const char kLib[] = "DVDAuthorDLL";

// Turns the core's progress into messages on the program's window; with no window nothing is
// posted, and notes go only to the trace.
class PostingListener : public AuthorListener {
public:
  explicit PostingListener(HWND window) : m_window(window) {}
  void VobPercent(int percent) override { Post(kAuthorVobPercent, percent); }
  void ImagePercent(int percent) override { Post(kAuthorImagePercent, percent); }
  void Note(const std::string& text) override { StandinTrace(kLib, "note: %s", text.c_str()); }
  void Post(int code, int percent) {
    if (m_window != NULL) PostMessageA(m_window, kAuthorDvdMessage, static_cast<WPARAM>(code), percent);
  }

private:
  HWND m_window;
};

// Heap copy of the window and the job, made by StartAuthoring and owned by AuthorThread once the
// thread starts.
struct AuthorTask {
  HWND window;
  AuthorJob job;
};

// The work on the library's thread; its end, whatever happens, is posted.
DWORD WINAPI AuthorThread(void* parameter) {
  // Taking ownership first frees the task on every way out of the thread.
  std::unique_ptr<AuthorTask> task(static_cast<AuthorTask*>(parameter));
  PostingListener listener(task->window);
  return GuardedEntry(
      kLib, "AuthorThread",
      [&] {
        AuthorOutcome outcome;
        if (AuthorDvd(task->job, &listener, &outcome)) {
          StandinTrace(kLib, "made VIDEO_TS: %d VOBU(s), %lld sectors, %d navigation pack(s) inserted",
                       outcome.vobus, static_cast<long long>(outcome.vobSectors), outcome.insertedNavigationPacks);
          // Success posts two messages, the end of the work and then the image made, both at 100
          // percent.
          listener.Post(kAuthorFinished, 100);
          listener.Post(kAuthorImageMade, 100);
        } else {
          StandinTrace(kLib, "failed: %s", outcome.error.c_str());
          listener.Post(kAuthorFailed, 0);
        }
        return DWORD{0};
      },
      [&] {
        // This second lambda posts the failure and gives the thread exit code 1.
        listener.Post(kAuthorFailed, 0);
        return DWORD{1};
      });
}

int32_t StartAuthoring(const AuthorDvdParams* block) {
  std::unique_ptr<AuthorTask> task(new AuthorTask);
  task->window = static_cast<HWND>(block->window);
  // The folder name must end with a zero inside its fixed field: a field filled to the last byte
  // is refused like an empty one.
  size_t folderLength = strnlen(block->outputFolder, sizeof block->outputFolder);
  bool usable = folderLength > 0 && folderLength < sizeof block->outputFolder && block->files != NULL;
  if (usable) {
    task->job.discFolder = Utf8FromAnsi(std::string(block->outputFolder, folderLength));
    // The file list ends at its first NULL entry, and at most 100 names are taken.
    for (size_t n = 0; block->files[n] != NULL && n < 100; ++n)
      task->job.inputs.push_back(Utf8FromAnsi(block->files[n]));
    task->job.tvType = block->tvType;
    task->job.aspect = block->aspect;
    task->job.letterBox = block->letterBox;
  }
  // Traced before the checks, so refused calls are logged too.
  StandinTrace(kLib, "AuthorDVD(folder \"%s\", %u stream(s), tv %d, aspect %d, letter box %d)",
               task->job.discFolder.c_str(), static_cast<unsigned>(task->job.inputs.size()),
               static_cast<int>(block->tvType), static_cast<int>(block->aspect), static_cast<int>(block->letterBox));
  if (!usable || task->job.inputs.empty()) return -1;
  // Only when the thread exists is ownership released; if CreateThread fails, the unique_ptr frees
  // the task.
  HANDLE thread = CreateThread(NULL, 0, AuthorThread, task.get(), 0, NULL);
  if (thread == NULL) return -1;
  task.release();  // the thread's now
  // Closing the handle does not stop the thread; nothing waits for it, and its end arrives as a
  // window message.
  CloseHandle(thread);
  return 0;
}

}  // namespace

extern "C" int32_t OUTSIDE_CALL AuthorDVD(void* parameters) {
  const AuthorDvdParams* block = static_cast<const AuthorDvdParams*>(parameters);
  if (block == NULL) {
    StandinTrace(kLib, "AuthorDVD without a block");
    return -1;
  }
  // -1 comes back both when StartAuthoring refuses the block and from the fallback lambda.
  int32_t started = GuardedEntry(kLib, "AuthorDVD", [&] { return StartAuthoring(block); }, [] { return -1; });
  // Not started: the window hears of it as of any other failure.
  if (started != 0 && block->window != NULL)
    PostMessageA(static_cast<HWND>(block->window), kAuthorDvdMessage, kAuthorFailed, 0);
  return started;
}

// Fails the build if AuthorDVD's signature differs from the AuthorDvdFn type the header publishes.
static_assert(std::is_same<decltype(&AuthorDVD), AuthorDvdFn>::value, "AuthorDVD matches its interface");
