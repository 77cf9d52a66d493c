#pragma once
// Hints to the system about how the process uses its memory.
#include <cstddef>
#include <memory>

namespace kva::platform {

// A large block is about to be written whole (a decoded product): the system may back it with
// large pages, which saves a page fault per 4 KiB. Only a hint; does nothing where the system
// offers no such hint.
void adviseLargeBlock(void* data, std::size_t size);

// Has the pages of a large block that is being written from front to back made present a little
// ahead of the writer, on a thread of its own: the system then clears fresh pages there, beside
// the writer, instead of in the writer's page faults. It only maps pages in and never changes the
// block's bytes. Does nothing where the system offers no means for it.
class PagePreparer {
public:
    PagePreparer();
    // Stops the thread.
    ~PagePreparer();
    PagePreparer(const PagePreparer&) = delete;
    PagePreparer& operator=(const PagePreparer&) = delete;

    // The writer has written the first written bytes of the block [data, data + size).
    void follow(void* data, std::size_t size, std::size_t written);
    // The block is about to move or be freed: returns once the thread no longer touches it.
    void release();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace kva::platform
