// A vector for one batch of the worker's, in the room the last batch on the thread left.
//
// The documents of a batch of ten are a block of a few KB, which the allocator serves dearly each
// time; the room a batch leaves serves the next one instead. Per thread, as a worker left behind
// by a stop may still be working while the next one works. Only threads that take batches make
// one: a thread's object keeps the module loaded until that thread ends.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace velmora {

template <typename T>
class BatchVector {
  public:
    // The room of a batch larger than this is not kept idle.
    static constexpr std::size_t kMaxKept = 64;

    // Empty; with the room the last one on this thread left, unless another holds it now (then
    // one of its own).
    BatchVector() : items(std::exchange(spare(), std::vector<T>())) {}
    BatchVector(const BatchVector&) = delete;
    BatchVector& operator=(const BatchVector&) = delete;

    // Ends the items and leaves their room to the next one, when it is not too large and more
    // than the room left already.
    ~BatchVector() {
        items.clear();
        if (items.capacity() <= kMaxKept && items.capacity() > spare().capacity()) {
            spare() = std::move(items);
        }
    }

    std::vector<T> items;

  private:
    static std::vector<T>& spare() {
        thread_local std::vector<T> kept;
        return kept;
    }
};

}  // namespace velmora
