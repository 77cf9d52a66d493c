/*
 * Decodes base64 text on the calling thread until 1 MiB has gone through, then hands later pieces
 * to a worker thread by a bounded queue. One mutex guards the queue, the returned buffers and the
 * closing, done and failure state, and one condition variable announces changes to both sides. The
 * decoder itself has no lock: the caller uses it before the worker starts and after the worker is
 * joined. A decoding error is kept by the worker and rethrown on the caller's thread.
 */
#include "shop/base64_background.h"

namespace kva::shop {
namespace {

// Pieces waiting for the decoder; bounds the memory the hand-over takes.
constexpr std::size_t kMaxPending = 32;

// Text beyond this size is decoded on the second thread.
constexpr std::size_t kBackgroundFrom = 1024 * 1024;

} // namespace

// worker_ is declared last in the class, so the mutex, queue and flags exist before run() can
// touch them.
Base64BackgroundDecoder::Base64BackgroundDecoder(Base64Decoder& decoder)
    : decoder_(decoder), worker_([this] { run(); }) {}

Base64BackgroundDecoder::~Base64BackgroundDecoder() {
    stop();
}

void Base64BackgroundDecoder::feed(std::string piece) {
    std::unique_lock lock(mutex_);
    // A failure also ends the wait: the worker is then leaving run(), so a piece queued now would
    // never be decoded.
    changed_.wait(lock, [this] { return pending_.size() < kMaxPending || failure_; });
    raiseFailure();
    pending_.push_back(std::move(piece));
    changed_.notify_all();
}

std::string Base64BackgroundDecoder::spare() {
    std::lock_guard lock(mutex_);
    if (spares_.empty()) {
        return {};
    }
    std::string buffer = std::move(spares_.back());
    spares_.pop_back();
    return buffer;
}

void Base64BackgroundDecoder::finish() {
    {
        std::unique_lock lock(mutex_);
        closing_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return done_; });
    }
    // Joining first leaves failure_ and the decoder to this thread alone; both are used below
    // without the lock.
    worker_.join();
    raiseFailure();
    decoder_.finish();
}

void Base64BackgroundDecoder::stop() {
    if (!worker_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        pending_.clear();
        changed_.notify_all();
    }
    worker_.join();
}

void Base64BackgroundDecoder::raiseFailure() {
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

void Base64BackgroundDecoder::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !pending_.empty() || closing_; });
        // closing_ ends the loop only once the queue is empty, so finish() gets the queued pieces
        // decoded, while stop() clears them first.
        if (pending_.empty()) {
            break;
        }
        std::string piece = std::move(pending_.front());
        pending_.pop_front();
        changed_.notify_all();
        lock.unlock();
        try {
            decoder_.feed(piece);
        } catch (...) {
            lock.lock();
            failure_ = std::current_exception();
            pending_.clear();
            break;
        }
        lock.lock();
        if (spares_.size() < kMaxPending) {
            spares_.push_back(std::move(piece));
        }
    }
    done_ = true;
    changed_.notify_all();
}

void Base64Sink::count(std::size_t size) {
    received_ += size;
    // The piece that reaches the limit is already decoded here: with pieces of 256 KiB the fourth
    // makes 1048576 and starts the worker, and the fifth is the first one queued.
    if (!background_ && received_ >= kBackgroundFrom) {
        background_.emplace(decoder_);
    }
}

void Base64Sink::feed(std::string_view piece) {
    if (background_) {
        std::string copy = spare();
        copy.assign(piece);
        background_->feed(std::move(copy));
        return;
    }
    decoder_.feed(piece);
    count(piece.size());
}

void Base64Sink::feed(std::string&& piece) {
    if (background_) {
        background_->feed(std::move(piece));
        return;
    }
    decoder_.feed(piece);
    count(piece.size());
    spare_ = std::move(piece);
}

std::size_t Base64Sink::feedLent(std::string_view piece) {
    if (background_) {
        // Text before it already went to the second thread; the order must hold.
        const std::size_t end = base64RunEnd(piece);
        feed(piece.substr(0, end));
        return end;
    }
    return decoder_.feedRun(piece);
}

std::string Base64Sink::spare() {
    if (background_) {
        return background_->spare();
    }
    return std::move(spare_);
}

void Base64Sink::finish() {
    if (background_) {
        background_->finish();
        return;
    }
    decoder_.finish();
}

} // namespace kva::shop
