// A queue of a few items between two threads: a stage that runs ahead of
// the next waits for room instead of piling up memory. The producer closes
// it when it has no more, and the consumer still takes what is in it; Stop
// gives up on both ends at once and drops what is in it, for a failure or
// a cancel, so that neither end waits on the other any longer.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

namespace convctl {

template <typename T>
class BoundedQueue {
public:
  enum PushResult { kPushed, kFull, kStopped };

  explicit BoundedQueue(size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}
  BoundedQueue(const BoundedQueue&) = delete;
  BoundedQueue& operator=(const BoundedQueue&) = delete;

  // Waits for room. False when the queue is stopped or closed; the item is
  // then left with the caller.
  bool Push(T&& item) { return Put(&item, nullptr) == kPushed; }
  // The same, waiting no longer than wait: kFull when there is still no
  // room (the item is left with the caller, to offer again).
  PushResult PushFor(T&& item, std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    return Put(&item, &until);
  }
  // Waits for an item. False once the queue is closed and empty, or stopped.
  bool Pop(T* item) {
    std::unique_lock<std::mutex> lock(mutex_);
    notEmpty_.wait(lock, [&] { return stopped_ || closed_ || !items_.empty(); });
    if (stopped_ || items_.empty()) return false;
    *item = std::move(items_.front());
    items_.pop_front();
    notFull_.notify_one();
    return true;
  }
  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    notEmpty_.notify_all();
    notFull_.notify_all();
  }
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    items_.clear();
    notEmpty_.notify_all();
    notFull_.notify_all();
  }
  bool Stopped() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopped_;
  }

private:
  PushResult Put(T* item, const std::chrono::steady_clock::time_point* until) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto ready = [&] { return stopped_ || closed_ || items_.size() < capacity_; };
    if (until == nullptr) notFull_.wait(lock, ready);
    else if (!notFull_.wait_until(lock, *until, ready)) return kFull;
    if (stopped_ || closed_) return kStopped;
    items_.push_back(std::move(*item));
    notEmpty_.notify_one();
    return kPushed;
  }

  const size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable notEmpty_, notFull_;
  std::deque<T> items_;
  bool closed_ = false, stopped_ = false;
};

}  // namespace convctl
