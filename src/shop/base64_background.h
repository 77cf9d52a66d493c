#pragma once
// Decodes base64 text on a second thread while the caller goes on reading the document, so
// that parsing and decoding a large product run at the same time.
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "shop/base64.h"

namespace kva::shop {

class Base64BackgroundDecoder {
public:
    // Goes on where decoder stands; decoder must outlive this object.
    explicit Base64BackgroundDecoder(Base64Decoder& decoder);
    // Stops the thread; the output then holds what was decoded so far.
    ~Base64BackgroundDecoder();

    Base64BackgroundDecoder(const Base64BackgroundDecoder&) = delete;
    Base64BackgroundDecoder& operator=(const Base64BackgroundDecoder&) = delete;

    // Hands a piece over, waiting while too many are queued. Raises the decoder's KvaError once
    // it is known.
    void feed(std::string piece);
    // Waits until every piece is decoded; raises the decoder's KvaError.
    void finish();

private:
    void run();
    void stop();
    void raiseFailure();

    Base64Decoder& decoder_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> pending_;
    bool closing_ = false;
    bool done_ = false;
    std::exception_ptr failure_;
    std::thread worker_;
};

} // namespace kva::shop
