// line_queue.h: hands lines from the thread that reads them to the thread
// that parses them, in order.
//
// One thread pushes, one pops. Lines are copied back to back into chunks
// of 64 KiB (a longer line takes a chunk of its own size), each followed
// by eight bytes that may be loaded, as the name scan needs; at most
// `max_chunks` chunks wait at a time, and push() waits for room beyond
// that. A popper waiting for lines is woken when a chunk is full or the
// queue is closed, not for every line: the pusher never waits on it for
// less than a chunk. The popping side
// may stop the queue (its parse failed): pushes are then dropped, and the
// pushing side learns it from stopped(). Nothing here fails except by
// running out of memory.
#ifndef FDPRESERVE_SCHEMA_LINE_QUEUE_H_
#define FDPRESERVE_SCHEMA_LINE_QUEUE_H_

#include <cstddef>
#include <memory>
#include <string_view>

class LineQueue {
 public:
  explicit LineQueue(std::size_t max_chunks = 128);
  ~LineQueue();
  LineQueue(const LineQueue&) = delete;
  LineQueue& operator=(const LineQueue&) = delete;

  // The pushing side. push() queues `line` with `at_end` (its read met
  // the end of the input); close() says that no line follows.
  void push(std::string_view line, bool at_end);
  void close();
  bool stopped() const;

  // The popping side. pop() waits for the next line and sets *line (valid
  // until the next pop) and *at_end; false once the queue is closed and
  // every line popped. stop() gives up on the rest.
  bool pop(std::string_view* line, bool* at_end);
  void stop();

 private:
  struct Rep;
  std::unique_ptr<Rep> rep_;
};

#endif  // FDPRESERVE_SCHEMA_LINE_QUEUE_H_
