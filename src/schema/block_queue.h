// block_queue.h: hands the blocks of input that one thread has read, and
// whose lines it has handed on, to a thread that reads the same lines out
// of them again, in order.
//
// One thread hands over, one takes. A block is handed over whole, as
// read, once its last line has been handed on (the reader does so when it
// needs the next block), so that the taker never sees a line before the
// reader's sink has taken it; no line is copied. At most `max_blocks`
// blocks wait at a time, and hand_over() waits for room beyond that. The
// taker may stop the queue (its parse failed): hand_over() then returns
// false and stopped() is true. Nothing here fails except by running out
// of memory.
#ifndef FDPRESERVE_SCHEMA_BLOCK_QUEUE_H_
#define FDPRESERVE_SCHEMA_BLOCK_QUEUE_H_

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace fdpreserve::internal {

class BlockQueue {
 public:
  explicit BlockQueue(std::size_t max_blocks = 32) : max_blocks_(max_blocks) {}
  BlockQueue(const BlockQueue&) = delete;
  BlockQueue& operator=(const BlockQueue&) = delete;

  // The handing side. hand_over() queues the first `size` bytes of *block
  // and gives back in *block an empty one of at least `capacity` bytes;
  // false, with nothing queued, once the queue is stopped. close() says
  // that no block follows.
  bool hand_over(std::vector<char>* block, std::size_t size,
                 std::size_t capacity);
  void close();
  bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

  // The taking side. take() waits for the next block, swaps it into
  // *block (the block it held goes back for reuse) and sets *size; false
  // once the queue is closed and every block taken. stop() gives up on
  // the rest.
  bool take(std::vector<char>* block, std::size_t* size);
  void stop();

 private:
  const std::size_t max_blocks_;
  std::mutex mutex_;
  std::condition_variable taken_;   // the handing side waits for room
  std::condition_variable handed_;  // the taking side waits for a block
  std::deque<std::pair<std::vector<char>, std::size_t>> waiting_;
  std::vector<std::vector<char>> spare_;
  bool closed_ = false;
  std::atomic<bool> stopped_{false};
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_SCHEMA_BLOCK_QUEUE_H_
