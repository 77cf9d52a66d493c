#include "ui/animation_thread.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>
#include <vector>

#include "logging/nxLogging.h"

namespace kva::ui {

namespace {

// The animation threads started and not joined yet: an exported call joins them before it
// returns, so that no code of the library runs once the host may unload it.
std::mutex& laufendeMutex() {
    static std::mutex mutex;
    return mutex;
}

// Threads nobody joined by the time the library goes away are let go: they must not end the
// process.
struct LaufendeThreads {
    std::vector<std::thread> threads;
    ~LaufendeThreads() {
        for (std::thread& thread : threads) {
            thread.detach();
        }
    }
};

std::vector<std::thread>& laufende() {
    static LaufendeThreads laufend;
    return laufend.threads;
}

} // namespace

void joinAnimationThreads() {
    std::vector<std::thread> threads;
    {
        const std::lock_guard lock(laufendeMutex());
        threads.swap(laufende());
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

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
    const std::lock_guard lock(laufendeMutex());
    laufende().emplace_back([self = thread]() mutable {
        self->Execute();
        self.reset();
    });
    return thread;
}

void TAnimationThread::Terminate() {
    {
        const std::lock_guard lock(fStopMutex);
        fTerminated = true;
    }
    fStop.notify_all();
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
            // A call that closes its progress window waits for this thread: a stop must not
            // wait out the pause.
            std::unique_lock lock(fStopMutex);
            fStop.wait_for(lock, std::chrono::milliseconds(FInterval),
                           [this] { return fTerminated.load(); });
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
