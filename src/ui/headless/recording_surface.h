#pragma once
// An animation surface that keeps what was drawn, for tests. Thread-safe: the animation thread
// draws while the test reads.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "ui/backend.h"

namespace kva::ui::headless {

struct RecordedFrame {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint32_t> firstRow; // the frame's top row of pixels
    bool columnsUniform = true;          // every row equals the top row
};

class RecordingSurface : public AnimationSurface {
public:
    bool drawFrame(int x, int y, int width, int height,
                   const std::vector<std::uint32_t>& pixels) override;
    void invalidate() override;

    // The surface's window is gone: later frames are skipped.
    void release();
    std::vector<RecordedFrame> frames() const;
    std::size_t frameCount() const; // all frames drawn, also those no longer kept
    int invalidations() const;

private:
    static constexpr std::size_t kKeptFrames = 4000;

    mutable std::mutex mutex_;
    bool released_ = false;
    std::deque<RecordedFrame> frames_;
    std::size_t frameCount_ = 0;
    int invalidations_ = 0;
};

} // namespace kva::ui::headless
