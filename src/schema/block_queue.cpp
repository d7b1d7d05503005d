// block_queue.cpp: the blocks waiting, and the spare ones.
#include "schema/block_queue.h"

namespace fdpreserve::internal {

bool BlockQueue::hand_over(std::vector<char>* block, std::size_t size,
                           std::size_t capacity) {
  std::vector<char> fresh;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // A stop ends this wait too: with max_blocks_ blocks waiting and the taker gone, no room would
    // ever come.
    taken_.wait(lock, [this] {
      return waiting_.size() < max_blocks_ || stopped_.load();
    });
    // Tested even when there is room; *block then keeps its bytes, since nothing has been moved
    // yet.
    if (stopped_.load()) return false;
    waiting_.emplace_back(std::move(*block), size);
    if (!spare_.empty()) {
      fresh = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  handed_.notify_one();
  // A new block, when none came back, is sized outside the lock.
  if (fresh.size() < capacity) fresh.resize(capacity);
  *block = std::move(fresh);
  return true;
}

void BlockQueue::close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
  }
  handed_.notify_one();
}

bool BlockQueue::take(std::vector<char>* block, std::size_t* size) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A closed queue still gives out what waits: with two blocks left at close(), two calls return
  // true and the third false.
  handed_.wait(lock, [this] { return !waiting_.empty() || closed_; });
  if (waiting_.empty()) return false;
  // An empty vector, such as a taker may pass on its first call, has no room worth keeping as a
  // spare.
  if (!block->empty()) spare_.push_back(std::move(*block));
  *block = std::move(waiting_.front().first);
  *size = waiting_.front().second;
  waiting_.pop_front();
  lock.unlock();
  taken_.notify_one();
  return true;
}

void BlockQueue::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_.store(true);
  }
  taken_.notify_one();
}

}  // namespace fdpreserve::internal
