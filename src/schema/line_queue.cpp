// line_queue.cpp: the chunks of queued lines, and the waits on either side.
#include "schema/line_queue.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

// The bytes of a chunk, unless one line needs more.
constexpr std::size_t kChunkBytes = std::size_t{1} << 16;

// Bytes after each line that may be loaded.
constexpr std::size_t kLineSlack = 8;

// Lines waiting to be popped, each as a header (its length, times two,
// plus its at-end flag), its bytes and kLineSlack bytes, rounded up to a
// multiple of eight so that every header is aligned.
struct Chunk {
  std::atomic<std::size_t> filled{0};  // bytes queued so far
  std::atomic<bool> sealed{false};     // no more bytes come; `next` is set
  Chunk* next = nullptr;
  std::size_t capacity = 0;
  std::unique_ptr<char[]> bytes;
};

std::size_t entry_size(std::size_t length) {
  return sizeof(std::uint64_t) + (length + kLineSlack + 7) / 8 * 8;
}

}  // namespace

struct LineQueue::Rep {
  std::size_t max_chunks = 0;

  // The pushing side's own.
  Chunk* tail = nullptr;
  std::size_t tail_used = 0;

  // The popping side's own.
  Chunk* head = nullptr;
  std::size_t head_done = 0;

  // Shared. `popper_waiting` and the chunks' `sealed` are stored and loaded
  // sequentially consistent: a popper about to wait sees the last chunk
  // sealed, or the pusher sees it waiting and wakes it.
  std::atomic<bool> popper_waiting{false};
  std::atomic<bool> closed{false};
  std::atomic<bool> stopped{false};
  std::mutex mutex;
  std::condition_variable lines;  // the popper waits for lines
  std::condition_variable room;   // the pusher waits for a chunk
  Chunk* spare = nullptr;         // popped chunks, under `mutex`
  std::size_t chunks = 0;         // chunks in use, under `mutex`

  Chunk* new_chunk(std::size_t capacity) {
    auto* chunk = new Chunk;
    chunk->capacity = capacity;
    chunk->bytes.reset(new char[capacity]);
    return chunk;
  }
  void next_chunk(std::size_t size);
  void release(Chunk* chunk);
  bool wait_for_lines();
  void wake_popper() {
    std::lock_guard<std::mutex> lock(mutex);
    lines.notify_one();
  }
};

// Starts a new chunk of room for at least `size` bytes after the full one,
// waiting while `max_chunks` are in use.
void LineQueue::Rep::next_chunk(std::size_t size) {
  Chunk* chunk = nullptr;
  {
    std::unique_lock<std::mutex> lock(mutex);
    room.wait(lock, [this] { return chunks < max_chunks || stopped.load(); });
    if (spare != nullptr && spare->capacity >= size) {
      chunk = spare;
      spare = chunk->next;
    }
    ++chunks;
  }
  if (chunk == nullptr) chunk = new_chunk(std::max(size, kChunkBytes));
  chunk->filled.store(0, std::memory_order_relaxed);
  chunk->sealed.store(false, std::memory_order_relaxed);
  chunk->next = nullptr;
  tail->next = chunk;
  tail->sealed.store(true);
  if (popper_waiting.load()) wake_popper();
  tail = chunk;
  tail_used = 0;
}

// Hands a popped chunk back for reuse; one too large for the common lines
// is freed at once.
void LineQueue::Rep::release(Chunk* chunk) {
  std::lock_guard<std::mutex> lock(mutex);
  --chunks;
  if (chunk->capacity > kChunkBytes) {
    delete chunk;
  } else {
    chunk->next = spare;
    spare = chunk;
  }
  room.notify_all();
}

// Waits until more lines are pushed; false when none will come.
bool LineQueue::Rep::wait_for_lines() {
  std::unique_lock<std::mutex> lock(mutex);
  popper_waiting.store(true);
  bool more = true;
  for (;;) {
    // `closed` first: once it is seen, so is the last line pushed. Lines
    // pushed into the chunk since it was last looked at are taken too,
    // though the pusher does not wake the popper for them.
    const bool end = closed.load();
    if (head->filled.load() != head_done || head->sealed.load()) break;
    if (end) {
      more = false;
      break;
    }
    lines.wait(lock);
  }
  popper_waiting.store(false);
  return more;
}

LineQueue::LineQueue(std::size_t max_chunks) : rep_(new Rep) {
  rep_->max_chunks = max_chunks < 2 ? 2 : max_chunks;
  rep_->tail = rep_->head = rep_->new_chunk(kChunkBytes);
  rep_->chunks = 1;
}

LineQueue::~LineQueue() {
  while (rep_->head != nullptr) {
    Chunk* next = rep_->head->next;
    delete rep_->head;
    rep_->head = next;
  }
  while (rep_->spare != nullptr) {
    Chunk* next = rep_->spare->next;
    delete rep_->spare;
    rep_->spare = next;
  }
}

void LineQueue::push(std::string_view line, bool at_end) {
  Rep& rep = *rep_;
  if (rep.stopped.load(std::memory_order_relaxed)) return;
  const std::size_t size = entry_size(line.size());
  if (rep.tail->capacity - rep.tail_used < size) rep.next_chunk(size);
  char* at = rep.tail->bytes.get() + rep.tail_used;
  const std::uint64_t header = (std::uint64_t{line.size()} << 1) | at_end;
  std::memcpy(at, &header, sizeof header);
  if (!line.empty()) std::memcpy(at + sizeof header, line.data(), line.size());
  std::memset(at + sizeof header + line.size(), 0, kLineSlack);
  rep.tail_used += size;
  // The popper is woken when a chunk is full or the queue closed, not for
  // each line: a wake per line would cost the pusher a system call each.
  rep.tail->filled.store(rep.tail_used, std::memory_order_release);
}

void LineQueue::close() {
  rep_->closed.store(true);
  rep_->wake_popper();
}

bool LineQueue::stopped() const {
  return rep_->stopped.load(std::memory_order_relaxed);
}

bool LineQueue::pop(std::string_view* line, bool* at_end) {
  Rep& rep = *rep_;
  for (;;) {
    if (rep.head_done < rep.head->filled.load(std::memory_order_acquire)) {
      const char* at = rep.head->bytes.get() + rep.head_done;
      std::uint64_t header;
      std::memcpy(&header, at, sizeof header);
      const auto length = static_cast<std::size_t>(header >> 1);
      *line = std::string_view(at + sizeof header, length);
      *at_end = (header & 1) != 0;
      rep.head_done += entry_size(length);
      return true;
    }
    if (rep.head->sealed.load()) {
      if (rep.head->filled.load() != rep.head_done) continue;
      Chunk* next = rep.head->next;
      rep.release(rep.head);
      rep.head = next;
      rep.head_done = 0;
    } else if (!rep.wait_for_lines()) {
      return false;
    }
  }
}

void LineQueue::stop() {
  {
    std::lock_guard<std::mutex> lock(rep_->mutex);
    rep_->stopped.store(true);
  }
  rep_->room.notify_all();
}
