// The queue between the conversion's threads: a closed queue still gives
// what it holds, in order, and then ends; Stop wakes both ends wherever
// they wait and drops what is queued; a producer that waits no longer than
// it said keeps its item.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "standins/convctl/bounded_queue.h"

using convctl::BoundedQueue;
using Item = std::unique_ptr<int>;
using Queue = BoundedQueue<Item>;

namespace {

// Long enough for a thread to reach its wait; the tests hold either way.
void LetItWait() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// The call on a thread of its own, which keeps what it needs alive: one
// that never returns is left behind and the test fails instead of hanging.
std::future<bool> Begin(std::function<bool()> call) {
  auto promise = std::make_shared<std::promise<bool>>();
  std::future<bool> result = promise->get_future();
  std::thread([promise, call] { promise->set_value(call()); }).detach();
  return result;
}

// Whether the call returned in time, with false.
bool EndsFalse(std::future<bool>& call) {
  return call.wait_for(std::chrono::seconds(10)) == std::future_status::ready && !call.get();
}

}  // namespace

TEST(BoundedQueue, ClosedQueueGivesWhatItHoldsInOrderThenEnds) {
  Queue queue(3);
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(queue.Push(Item(new int(i))));
  queue.Close();
  Item refused(new int(4));
  EXPECT_FALSE(queue.Push(std::move(refused)));
  ASSERT_NE(nullptr, refused) << "a refused item stays with the caller";
  Item item;
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(queue.Pop(&item));
    EXPECT_EQ(i, *item);
  }
  EXPECT_FALSE(queue.Pop(&item));
  EXPECT_FALSE(queue.Stopped());
}

TEST(BoundedQueue, CloseWakesAConsumerWaitingOnAnEmptyQueue) {
  auto queue = std::make_shared<Queue>(1);
  std::future<bool> consumer = Begin([queue] {
    Item item;
    return queue->Pop(&item);
  });
  LetItWait();
  queue->Close();
  EXPECT_TRUE(EndsFalse(consumer));
}

TEST(BoundedQueue, StopWakesBothEndsAndDropsWhatIsQueued) {
  auto empty = std::make_shared<Queue>(1);
  std::future<bool> consumer = Begin([empty] {
    Item item;
    return empty->Pop(&item);
  });
  std::shared_ptr<int> queued = std::make_shared<int>(1);
  auto full = std::make_shared<BoundedQueue<std::shared_ptr<int>>>(1);
  ASSERT_TRUE(full->Push(std::shared_ptr<int>(queued)));
  std::future<bool> producer = Begin([full] { return full->Push(std::make_shared<int>(2)); });
  LetItWait();
  empty->Stop();
  full->Stop();
  EXPECT_TRUE(EndsFalse(consumer));
  EXPECT_TRUE(EndsFalse(producer));
  EXPECT_EQ(1, queued.use_count()) << "what was queued is dropped";
  std::shared_ptr<int> item;
  EXPECT_FALSE(full->Pop(&item));
  EXPECT_TRUE(full->Stopped());
}

TEST(BoundedQueue, PushForAFullQueueKeepsTheItemUntilThereIsRoom) {
  Queue queue(1);
  ASSERT_TRUE(queue.Push(Item(new int(1))));
  Item second(new int(2));
  EXPECT_EQ(Queue::kFull, queue.PushFor(std::move(second), std::chrono::milliseconds(10)));
  ASSERT_NE(nullptr, second);
  Item item;
  ASSERT_TRUE(queue.Pop(&item));
  EXPECT_EQ(Queue::kPushed, queue.PushFor(std::move(second), std::chrono::milliseconds(10)));
  EXPECT_EQ(nullptr, second);
  queue.Stop();
  Item third(new int(3));
  EXPECT_EQ(Queue::kStopped, queue.PushFor(std::move(third), std::chrono::milliseconds(10)));
  EXPECT_NE(nullptr, third);
}
