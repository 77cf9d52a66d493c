/*
 * Condenses a drawn frame to its top row and a flag telling whether the rows below repeat it, then
 * keeps it in a bounded queue. One mutex guards the queue, the counters and the released flag.
 * After release() neither drawing nor invalidating changes what was recorded.
 */
#include "ui/headless/recording_surface.h"

#include <algorithm>

namespace kva::ui::headless {

bool RecordingSurface::drawFrame(int x, int y, int width, int height,
                                 const std::vector<std::uint32_t>& pixels) {
    RecordedFrame frame{x, y, width, height, {}, true};
    const auto w = static_cast<std::size_t>(std::max(width, 0));
    const auto h = static_cast<std::size_t>(std::max(height, 0));
    // A buffer shorter than width * height is not read. The frame is still recorded, with firstRow
    // empty and columnsUniform left true, so look at firstRow before relying on the flag.
    if (pixels.size() >= w * h && w > 0) {
        frame.firstRow.assign(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(w));
        for (std::size_t row = 1; row < h && frame.columnsUniform; ++row) {
            frame.columnsUniform =
                std::equal(frame.firstRow.begin(), frame.firstRow.end(),
                           pixels.begin() + static_cast<std::ptrdiff_t>(row * w));
        }
    }
    // The pixel scan above touches only the argument and a local, so the lock covers just the
    // shared state.
    const std::lock_guard lock(mutex_);
    if (released_) {
        return false;
    }
    frames_.push_back(std::move(frame));
    // Frame 4001 pushes out the oldest one, while frameCount_ goes on to 4001.
    if (frames_.size() > kKeptFrames) {
        frames_.pop_front();
    }
    ++frameCount_;
    return true;
}

void RecordingSurface::invalidate() {
    const std::lock_guard lock(mutex_);
    if (!released_) {
        ++invalidations_;
    }
}

void RecordingSurface::release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
}

std::vector<RecordedFrame> RecordingSurface::frames() const {
    const std::lock_guard lock(mutex_);
    return {frames_.begin(), frames_.end()};
}

std::size_t RecordingSurface::frameCount() const {
    const std::lock_guard lock(mutex_);
    return frameCount_;
}

int RecordingSurface::invalidations() const {
    const std::lock_guard lock(mutex_);
    return invalidations_;
}

} // namespace kva::ui::headless
