// What one build holds that must not outlive it: the threads it starts
// (read-ahead readers, write-behind writers) and the files it opens. They
// belong to the build, not only to the object that made them: on Windows a
// fault leaves the faulting call without unwinding, so that object may never
// be destroyed - and a source it held open deny-write could not be
// rewritten until the program ends. Each such thing is a CVcdHeld
// registered with the build's CVcdBuildHolds, whose destruction - the
// build's teardown - lets go of every one still held.
#pragma once

#include <mutex>
#include <vector>

class CVcdHeld;

class CVcdBuildHolds {
public:
  CVcdBuildHolds() = default;
  // Lets go of everything still held, the newest first (a reader's threads
  // stop before the file they read closes), and forgets them: they may be
  // destroyed later, or never.
  ~CVcdBuildHolds();
  CVcdBuildHolds(const CVcdBuildHolds&) = delete;
  CVcdBuildHolds& operator=(const CVcdBuildHolds&) = delete;

  // Things held (and not yet destroyed).
  size_t GetCount() const;

private:
  friend class CVcdHeld;
  void Add(CVcdHeld* held);
  void Remove(CVcdHeld* held);

  mutable std::mutex m_lock;
  std::vector<CVcdHeld*> m_held;  // oldest first; guarded by m_lock
};

class CVcdHeld {
public:
  // The derived destructor has let go by now.
  virtual ~CVcdHeld();
  // Stops the threads and waits for them to end, or closes the file. Calls
  // after the first do nothing.
  virtual void LetGo() = 0;

protected:
  // owner may be NULL: the thing is then its own object's alone. Held
  // things are made and destroyed on their build's thread.
  explicit CVcdHeld(CVcdBuildHolds* owner);
  CVcdHeld(const CVcdHeld&) = delete;
  CVcdHeld& operator=(const CVcdHeld&) = delete;

private:
  friend class CVcdBuildHolds;
  CVcdBuildHolds* m_owner;  // NULL once the owner has let it go
};
