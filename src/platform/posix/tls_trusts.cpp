#include "platform/posix/tls_trusts.h"

#include <openssl/pem.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kva::platform::posix {

namespace {

// The file as it is on disk: another stamp means another or a changed file.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileStamp& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

std::optional<FileStamp> stampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// The certificates and revocation lists of a PEM file, as OpenSSL's file lookup reads them;
// null when it holds none or cannot be read.
STACK_OF(X509_INFO) * readAuthorities(const std::string& path) {
    BIO* file = BIO_new_file(path.c_str(), "r");
    if (file == nullptr) {
        return nullptr;
    }
    STACK_OF(X509_INFO)* entries = PEM_X509_INFO_read_bio(file, nullptr, nullptr, nullptr);
    BIO_free(file);
    if (entries == nullptr) {
        return nullptr;
    }
    int authorities = 0;
    for (int i = 0; i < sk_X509_INFO_num(entries); ++i) {
        const X509_INFO* entry = sk_X509_INFO_value(entries, i);
        authorities += (entry->x509 != nullptr ? 1 : 0) + (entry->crl != nullptr ? 1 : 0);
    }
    if (authorities == 0) {
        sk_X509_INFO_pop_free(entries, X509_INFO_free);
        return nullptr;
    }
    return entries;
}

} // namespace

// A connection's parse of the CA file costs some tenths of a millisecond (OpenSSL decodes each
// certificate's key anew); read once, the authorities are only added to each connection's store.
class TlsTrust {
public:
    TlsTrust(std::string file, std::optional<FileStamp> stamp, STACK_OF(X509_INFO) * authorities)
        : file_(std::move(file)), stamp_(stamp), authorities_(authorities) {}
    ~TlsTrust() {
        if (share_ != nullptr) {
            curl_share_cleanup(share_);
        }
        if (authorities_ != nullptr) {
            sk_X509_INFO_pop_free(authorities_, X509_INFO_free);
        }
    }
    TlsTrust(const TlsTrust&) = delete;
    TlsTrust& operator=(const TlsTrust&) = delete;

    bool is(const std::string& file, const std::optional<FileStamp>& stamp) const {
        return file_ == file && stamp_ == stamp;
    }

    CURLSH* share() {
        if (share_ == nullptr && !shareFailed_) {
            share_ = curl_share_init();
            if (share_ != nullptr && curl_share_setopt(share_, CURLSHOPT_SHARE,
                                                       CURL_LOCK_DATA_SSL_SESSION) != CURLSHE_OK) {
                curl_share_cleanup(share_);
                share_ = nullptr;
            }
            shareFailed_ = share_ == nullptr;
        }
        return share_;
    }

    bool addTo(X509_STORE* store) const {
        for (int i = 0; authorities_ != nullptr && i < sk_X509_INFO_num(authorities_); ++i) {
            const X509_INFO* entry = sk_X509_INFO_value(authorities_, i);
            if ((entry->x509 != nullptr && X509_STORE_add_cert(store, entry->x509) != 1) ||
                (entry->crl != nullptr && X509_STORE_add_crl(store, entry->crl) != 1)) {
                return false;
            }
        }
        return true;
    }

private:
    std::string file_;
    std::optional<FileStamp> stamp_;
    STACK_OF(X509_INFO) * authorities_;
    CURLSH* share_ = nullptr;
    bool shareFailed_ = false;
};

namespace {

// Exchanges run one at a time on the caller's thread, so the trusts need no locks. A trust whose
// file changed stays until the library unloads: a share still in use cannot be freed earlier.
std::vector<std::unique_ptr<TlsTrust>>& trusts() {
    static std::vector<std::unique_ptr<TlsTrust>> all;
    return all;
}

} // namespace

TlsTrust* tlsTrustFor(const std::string& extraCaFile) {
    const std::optional<FileStamp> stamp =
        extraCaFile.empty() ? std::nullopt : stampOf(extraCaFile);
    if (!extraCaFile.empty() && !stamp) {
        return nullptr;
    }
    for (const auto& trust : trusts()) {
        if (trust->is(extraCaFile, stamp)) {
            return trust.get();
        }
    }
    STACK_OF(X509_INFO)* authorities = nullptr;
    if (!extraCaFile.empty()) {
        authorities = readAuthorities(extraCaFile);
        if (authorities == nullptr) {
            return nullptr;
        }
    }
    trusts().push_back(std::make_unique<TlsTrust>(extraCaFile, stamp, authorities));
    return trusts().back().get();
}

CURLSH* sessionShareOf(TlsTrust& trust) {
    return trust.share();
}

bool addAuthorities(const TlsTrust& trust, X509_STORE* store) {
    return trust.addTo(store);
}

} // namespace kva::platform::posix
