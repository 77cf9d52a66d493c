#include "ports/memory_advice.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace kva::platform {
namespace {

// Pages made present in one step (one large page) and how far ahead of the writer.
constexpr std::size_t kStep = 2 * 1024 * 1024;
constexpr std::size_t kAhead = 16 * 1024 * 1024;

std::uintptr_t pageStart(std::uintptr_t address) {
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return address / page * page;
}

// Maps in the whole pages of [begin, end) writable as a write would, without writing.
bool populate(char* begin, char* end) {
    const std::uintptr_t first = pageStart(reinterpret_cast<std::uintptr_t>(begin));
    const std::uintptr_t last = pageStart(reinterpret_cast<std::uintptr_t>(end));
    return last <= first ||
           madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE) == 0;
}

} // namespace

void adviseLargeBlock(void* data, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t end = (begin + size) / page * page;
    if (end > first) {
        // Refused advice (a kernel without large pages) changes nothing; it is only a hint.
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
}

struct PagePreparer::State {
    std::mutex mutex;
    std::condition_variable changed;
    char* block = nullptr;
    // Offsets in the block: the thread goes on from prepared, the writer wants pages up to wanted.
    std::size_t prepared = 0;
    std::size_t wanted = 0;
    // The thread works on the block outside the lock.
    bool busy = false;
    // The system refused (a kernel without the means, no memory): the writer faults them in.
    bool refused = false;
    bool stopping = false;
    std::thread thread;

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] {
                return stopping || (block != nullptr && prepared < wanted && !refused);
            });
            if (stopping) {
                return;
            }
            char* const current = block;
            const std::size_t from = prepared;
            const std::size_t to = std::min(wanted, from + kStep);
            busy = true;
            lock.unlock();
            const bool done = populate(current + from, current + to);
            lock.lock();
            busy = false;
            refused = !done;
            if (block == current) {
                prepared = to;
            }
            changed.notify_all();
        }
    }
};

PagePreparer::PagePreparer() = default;

PagePreparer::~PagePreparer() {
    if (!state_ || !state_->thread.joinable()) {
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        state_->changed.notify_all();
    }
    state_->thread.join();
}

void PagePreparer::follow(void* data, std::size_t size, std::size_t written) {
    if (!state_) {
        state_ = std::make_unique<State>();
    }
    State& state = *state_;
    std::lock_guard lock(state.mutex);
    if (state.block != data) {
        state.block = static_cast<char*>(data);
        state.prepared = 0;
        state.wanted = 0;
    }
    // The writer's own faults make the pages of its step present; the thread keeps off them, so
    // that the two do not wait for each other's faults.
    state.prepared = std::max(state.prepared, written + kStep);
    const std::size_t wanted = std::min(size, written + kAhead);
    if (wanted <= state.wanted || (wanted < state.wanted + kStep && wanted < size)) {
        return;
    }
    state.wanted = wanted;
    if (!state.thread.joinable()) {
        state.thread = std::thread([&state] { state.run(); });
    }
    state.changed.notify_all();
}

void PagePreparer::release() {
    if (!state_) {
        return;
    }
    State& state = *state_;
    std::unique_lock lock(state.mutex);
    state.block = nullptr;
    state.wanted = 0;
    state.changed.wait(lock, [&state] { return !state.busy; });
}

} // namespace kva::platform
