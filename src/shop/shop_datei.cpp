#include "shop/shop_datei.h"

#include <algorithm>
#include <string_view>

#include "common/error.h"
#include "ports/files.h"
#include "shop/receipt_file_name.h"

namespace kva::shop {
namespace {

// Decoded bytes are written once this many have gathered, or at the end.
constexpr std::size_t kWritePiece = 4 * 1024 * 1024;

[[noreturn]] void nichtGeschrieben(const std::string& pfad) {
    throw KvaError("Die Datei \"" + pfad + "\" konnte nicht geschrieben werden.");
}

} // namespace

std::string speichereShopDatei(const std::string& Verzeichnis, const std::string& Dateiname,
                               const ByteArray& bytes) {
    const std::string pfad = dateipfad(Verzeichnis, sichererDateiname(Dateiname));
    const std::string vorlaeufig = pfad + ".part";
    const std::string_view inhalt(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!platform::writeWholeFile(vorlaeufig, inhalt) || !platform::renameFile(vorlaeufig, pfad)) {
        platform::removeFile(vorlaeufig);
        nichtGeschrieben(pfad);
    }
    return pfad;
}

MitlaufendeShopDatei::MitlaufendeShopDatei(const std::string& Verzeichnis,
                                           const std::string& Dateiname)
    : verzeichnis_(Verzeichnis), dateiname_(Dateiname),
      pfad_(dateipfad(Verzeichnis, sichererDateiname(Dateiname))), vorlaeufig_(pfad_ + ".part"),
      datei_(std::make_unique<platform::FileWriter>(vorlaeufig_)), failed_(!datei_->ok()),
      writer_([this] { run(); }) {}

MitlaufendeShopDatei::~MitlaufendeShopDatei() {
    stop();
    if (datei_) {
        datei_->close();
        datei_.reset();
        platform::removeFile(vorlaeufig_);
    }
}

void MitlaufendeShopDatei::begin() {
    std::lock_guard lock(mutex_);
    ++decodings_;
}

void MitlaufendeShopDatei::follow(const std::uint8_t* data, std::size_t decoded) {
    std::lock_guard lock(mutex_);
    if (decodings_ != 1) {
        return;
    }
    data_ = data;
    decoded_ = decoded;
    if (decoded_ - std::min(decoded_, written_) >= kWritePiece) {
        changed_.notify_all();
    }
}

void MitlaufendeShopDatei::release() {
    std::unique_lock lock(mutex_);
    draining_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return (written_ >= decoded_ && !writing_) || failed_; });
    draining_ = false;
    data_ = nullptr;
}

void MitlaufendeShopDatei::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Between follows the writer waits for a whole piece; a release asks for the rest.
        changed_.wait(lock, [this] {
            return closing_ || failed_ ||
                   (data_ != nullptr && decoded_ > written_ &&
                    (draining_ || decoded_ - written_ >= kWritePiece));
        });
        if (closing_ || failed_) {
            break;
        }
        const std::uint8_t* from = data_ + written_;
        const std::size_t count = decoded_ - written_;
        writing_ = true;
        lock.unlock();
        const bool ok = datei_->write(std::string_view(reinterpret_cast<const char*>(from), count));
        lock.lock();
        writing_ = false;
        written_ += count;
        failed_ = failed_ || !ok;
        changed_.notify_all();
    }
}

void MitlaufendeShopDatei::stop() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        changed_.notify_all();
    }
    if (writer_.joinable()) {
        writer_.join();
    }
}

std::string MitlaufendeShopDatei::behalten(const ByteArray& bytes) {
    stop();
    // What the writer left of the last release (less than a piece) follows here.
    bool ok = !failed_ && decodings_ <= 1 && datei_ && written_ <= bytes.size();
    if (ok && written_ < bytes.size()) {
        ok = datei_->write(std::string_view(reinterpret_cast<const char*>(bytes.data()) + written_,
                                            bytes.size() - written_));
    }
    ok = datei_ && datei_->close() && ok;
    datei_.reset();
    if (!ok) {
        platform::removeFile(vorlaeufig_);
        return speichereShopDatei(verzeichnis_, dateiname_, bytes);
    }
    if (!platform::renameFile(vorlaeufig_, pfad_)) {
        platform::removeFile(vorlaeufig_);
        nichtGeschrieben(pfad_);
    }
    return pfad_;
}

} // namespace kva::shop
