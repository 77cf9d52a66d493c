#include "ui/animation_thread.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>
#include <vector>

#include "logging/nxLogging.h"

namespace kva::ui {

void advanceBar(BarState& bar, int W, int S) {
    switch (bar.phase) {
    case 0:
        bar.E += S;
        if (bar.E > W) {
            bar.E = W;
            bar.phase = 1;
        }
        break;
    case 1:
        bar.A += S;
        if (bar.A >= bar.E) {
            bar.A = bar.E;
            bar.phase = 2;
        }
        break;
    case 2:
        bar.A -= S;
        if (bar.A <= 0) {
            bar.A = 0;
            bar.phase = 3;
        }
        break;
    default:
        bar.E -= S;
        if (bar.E <= 0) {
            bar.E = 0;
            bar.phase = 0;
        }
        break;
    }
}

std::shared_ptr<TAnimationThread>
TAnimationThread::create(std::shared_ptr<AnimationSurface> paintsurface, const TRect& paintrect,
                         std::uint32_t bkColor, std::uint32_t barcolor, int interval) {
    std::shared_ptr<TAnimationThread> thread(new TAnimationThread());
    thread->FbkColor = bkColor;
    thread->FfgColor = barcolor;
    thread->FInterval = interval;
    thread->FPaintRect = paintrect;
    thread->FWnd = std::move(paintsurface);
    // The running thread holds its own reference: it frees itself when its work ends.
    std::thread([self = thread] { self->Execute(); }).detach();
    return thread;
}

void TAnimationThread::Terminate() {
    fTerminated = true;
}

bool TAnimationThread::Terminated() const {
    return fTerminated;
}

void TAnimationThread::WaitFor() {
    std::unique_lock lock(fEndMutex);
    fEnded.wait(lock, [this] { return fFinished; });
}

bool TAnimationThread::Finished() const {
    const std::lock_guard lock(fEndMutex);
    return fFinished;
}

void TAnimationThread::Execute() {
    try {
        const int W = std::max(FPaintRect.width(), 0);
        const int H = std::max(FPaintRect.height(), 0);
        const int S = W / 50;
        std::vector<std::uint32_t> bitmap(static_cast<std::size_t>(W) *
                                          static_cast<std::size_t>(H));
        BarState bar;
        // Only the stop flag is shared with the calling thread; drawing takes no lock of ours.
        while (!fTerminated) {
            std::fill(bitmap.begin(), bitmap.end(), FbkColor);
            advanceBar(bar, W, S);
            for (int y = 0; y < H; ++y) {
                const auto row = bitmap.begin() + static_cast<std::ptrdiff_t>(y) * W;
                std::fill(row + bar.A, row + bar.E, FfgColor);
            }
            if (FWnd) {
                FWnd->drawFrame(FPaintRect.Left, FPaintRect.Top, W, H, bitmap);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(FInterval));
        }
        bitmap.clear();
        if (FWnd) {
            FWnd->invalidate();
        }
    } catch (const std::exception& e) {
        log::error(std::string("Fortschrittsanzeige: ") + e.what());
    } catch (...) {
        log::error("Fortschrittsanzeige: unbekannter Fehler");
    }
    {
        const std::lock_guard lock(fEndMutex);
        fFinished = true;
        FWnd.reset();
    }
    fEnded.notify_all();
}

} // namespace kva::ui
