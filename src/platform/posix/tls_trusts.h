#pragma once
// What the https connections of the loaded library trust beside the system's roots, kept for the
// library's life: per extra CA file, the TLS sessions checked under it and its authorities as
// read once.
#include <curl/curl.h>
#include <openssl/x509.h>

#include <string>

namespace kva::platform::posix {

class TlsTrust;

// The trust for connections trusting extraCaFile (empty: the system's roots only); null when the
// file cannot be read as PEM authorities (its handshakes then fail as for an unreadable file).
// A file changed since it was read (size, time or file) is read anew, and the sessions checked
// under its old contents are not resumed.
TlsTrust* tlsTrustFor(const std::string& extraCaFile);

// The share of TLS sessions for the trust's connections; null when libcurl cannot make one (every
// handshake is then a full one).
CURLSH* sessionShareOf(TlsTrust& trust);

// Adds the trust's authorities to a connection's store; false when one cannot be added.
bool addAuthorities(const TlsTrust& trust, X509_STORE* store);

} // namespace kva::platform::posix
