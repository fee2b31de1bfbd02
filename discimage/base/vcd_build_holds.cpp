/*
 * Each CVcdHeld adds itself to its owner's list when made and removes itself when destroyed, both
 * under the owner's mutex. The owner's destructor takes the whole list, clears every back-pointer,
 * then calls LetGo on each, newest first, outside the lock.
 */
#include "discimage/base/vcd_build_holds.h"

#include <algorithm>

CVcdBuildHolds::~CVcdBuildHolds() {
  std::vector<CVcdHeld*> left;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    left.swap(m_held);
    // With m_owner cleared, a held thing destroyed later skips Remove and never reaches the owner
    // being destroyed.
    for (CVcdHeld* held : left) held->m_owner = NULL;
  }
  for (auto it = left.rbegin(); it != left.rend(); ++it) (*it)->LetGo();
}

size_t CVcdBuildHolds::GetCount() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_held.size();
}

void CVcdBuildHolds::Add(CVcdHeld* held) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_held.push_back(held);
}

void CVcdBuildHolds::Remove(CVcdHeld* held) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_held.erase(std::remove(m_held.begin(), m_held.end(), held), m_held.end());
}

CVcdHeld::CVcdHeld(CVcdBuildHolds* owner) : m_owner(owner) {
  if (m_owner != NULL) m_owner->Add(this);
}

CVcdHeld::~CVcdHeld() {
  if (m_owner != NULL) m_owner->Remove(this);
}
