#pragma once
// Decodes base64 text on a second thread while the caller goes on reading the document, so
// that reading and decoding a large product run at the same time.
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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
    // A buffer of a piece already decoded, for the next piece to be read into (empty when none
    // is back yet): a large document then runs through the same few buffers.
    std::string spare();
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
    std::vector<std::string> spares_;
    bool closing_ = false;
    bool done_ = false;
    std::exception_ptr failure_;
    std::thread worker_;
};

// Where the base64 text of one element goes, in pieces borrowed or handed over: decoded at once
// while the text is small, on the second thread once it has grown large; lent pieces at once.
class Base64Sink {
public:
    explicit Base64Sink(Base64Decoder& decoder) : decoder_(decoder) {}

    void feed(std::string_view piece);
    void feed(std::string&& piece);
    // A piece only lent by the transfer: its run of text (see base64RunEnd) is decoded at once,
    // on this thread, so that it needs no copy (the decoder keeps pace with the transfer where
    // the transfer lends its buffer). Returns where the run ends in the piece.
    std::size_t feedLent(std::string_view piece);
    // A buffer to read the next piece into (see Base64BackgroundDecoder::spare).
    std::string spare();
    // Decodes what is left; raises the decoder's KvaError.
    void finish();

private:
    void count(std::size_t size);

    Base64Decoder& decoder_;
    std::size_t received_ = 0;
    std::string spare_;
    std::optional<Base64BackgroundDecoder> background_;
};

} // namespace kva::shop
