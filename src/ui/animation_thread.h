#pragma once
// TAnimationThread: draws the moving bar of a progress window on its own thread, one frame per
// interval, until asked to stop; a stop ends the pause between two frames at once. The thread
// keeps itself alive through its own reference and releases it when its work ends; holders of the
// returned reference may ask it to stop and wait.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "ui/backend.h"

namespace kva::ui {

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int width() const { return Right - Left; }
    int height() const { return Bottom - Top; }
};

// Where the bar is in the frame, and how it moves next.
struct BarState {
    int A = 0;     // left edge
    int E = 0;     // right edge
    int phase = 0; // 0 grow right, 1 shrink from left, 2 grow left, 3 shrink to left
};

// One step of the bar over a paint width W with step S.
void advanceBar(BarState& bar, int W, int S);

// Waits until every animation thread started so far has ended. Every thread must have been
// asked to stop (its progress window closed or freed); they end within one interval then.
void joinAnimationThreads();

class TAnimationThread {
public:
    // Colours are 0x00RRGGBB.
    static std::shared_ptr<TAnimationThread> create(std::shared_ptr<AnimationSurface> paintsurface,
                                                    const TRect& paintrect, std::uint32_t bkColor,
                                                    std::uint32_t barcolor, int interval);
    TAnimationThread(const TAnimationThread&) = delete;
    TAnimationThread& operator=(const TAnimationThread&) = delete;

    // Asks the thread to stop, waking it from its pause between frames; does not wait.
    void Terminate();
    bool Terminated() const;
    // Waits until the thread has ended.
    void WaitFor();
    bool Finished() const;

private:
    TAnimationThread() = default;
    void Execute();

    std::uint32_t FbkColor = 0;
    std::uint32_t FfgColor = 0;
    int FInterval = 25;
    TRect FPaintRect;
    std::shared_ptr<AnimationSurface> FWnd;

    std::atomic<bool> fTerminated{false};
    std::mutex fStopMutex;
    std::condition_variable fStop;
    mutable std::mutex fEndMutex;
    std::condition_variable fEnded;
    bool fFinished = false;
};

} // namespace kva::ui
