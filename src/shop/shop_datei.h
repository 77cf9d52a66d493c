#pragma once
// Writes a file that came from the shop into a folder: under a temporary name first, renamed
// into place once complete, so that a failed write never leaves a half file under the final name.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "shop/base64.h"
#include "shop/shop_records.h"

namespace kva::platform {
class FileWriter;
}

namespace kva::shop {

// Writes the bytes to Verzeichnis under sichererDateiname(Dateiname), replacing a file of that
// name; returns the full path. Raises KvaError naming the path when it cannot be written; an
// earlier file of the same name then stays as it was.
std::string speichereShopDatei(const std::string& Verzeichnis, const std::string& Dateiname,
                               const ByteArray& bytes);

// A product written into its file while it is decoded: the decoder's output goes to the file
// under the temporary name on a thread of its own, from where it was decoded, so that decoding
// and writing overlap without a copy. The file takes its final name only by behalten; without it
// the temporary file is removed again.
class MitlaufendeShopDatei : public Base64Follower {
public:
    MitlaufendeShopDatei(const std::string& Verzeichnis, const std::string& Dateiname);
    ~MitlaufendeShopDatei() override;
    MitlaufendeShopDatei(const MitlaufendeShopDatei&) = delete;
    MitlaufendeShopDatei& operator=(const MitlaufendeShopDatei&) = delete;

    void begin() override;
    void follow(const std::uint8_t* data, std::size_t decoded) override;
    void release() override;

    // Gives the file its final name, with the content bytes: what was decoded into it when that
    // is exactly bytes, else bytes written anew (an answer decoded twice, a follower left out).
    // Returns the full path; raises as speichereShopDatei does.
    std::string behalten(const ByteArray& bytes);

private:
    void run();
    void stop();

    std::string verzeichnis_;
    std::string dateiname_;
    std::string pfad_;
    std::string vorlaeufig_;
    std::unique_ptr<platform::FileWriter> datei_;
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::uint8_t* data_ = nullptr;
    std::size_t decoded_ = 0;
    std::size_t written_ = 0;
    // A piece is being written from data_ outside the lock.
    bool writing_ = false;
    // A release waits for the rest, however small.
    bool draining_ = false;
    bool closing_ = false;
    bool failed_ = false;
    // Decodings followed: the file matches one product only when it followed exactly one.
    int decodings_ = 0;
    std::thread writer_;
};

} // namespace kva::shop
