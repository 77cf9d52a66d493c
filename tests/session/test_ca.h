#pragma once
// Certificate authorities and server certificates made with the openssl tool for one test: a
// CA the library is told to trust, and server certificates for 127.0.0.1 or for another name,
// signed by that CA or by a second one nobody trusts.
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "temp_folder.h"

class TestCa {
public:
    struct ServerCertificate {
        std::string cert;
        std::string key;
    };

    // KVA_TEST_CA_DIR names a folder with a trusted CA made beforehand (trusted-ca.pem,
    // trusted-ca-key.pem): the Windows tests under Wine add it to the system's root store once.
    TestCa() {
        const char* given = std::getenv("KVA_TEST_CA_DIR");
        if (given != nullptr && *given != '\0') {
            for (const char* name : {"trusted-ca.pem", "trusted-ca-key.pem"}) {
                run("cp '" + std::string(given) + "/" + name + "' '" + file(name) + "'");
            }
        } else {
            makeCa("trusted");
        }
        makeCa("untrusted");
    }

    // The PEM file of the CA the library is told to trust.
    std::string trustedCaFile() const { return file("trusted-ca.pem"); }

    // A server certificate with the subject alternative name (e.g. "IP:127.0.0.1" or
    // "DNS:shop.anderer-name.example"), signed by the trusted or the untrusted CA.
    ServerCertificate server(const std::string& name, const std::string& altName,
                             bool trustedIssuer = true) const {
        const std::string ca = trustedIssuer ? "trusted" : "untrusted";
        const std::string key = file(name + "-key.pem");
        const std::string csr = file(name + ".csr");
        const std::string cert = file(name + ".pem");
        const std::string ext = file(name + ".ext");
        run("printf 'subjectAltName=" + altName + "\\n' > '" + ext + "'");
        run("openssl req -new -newkey rsa:2048 -nodes -subj '/CN=" + name + "' -keyout '" + key +
            "' -out '" + csr + "'");
        run("openssl x509 -req -in '" + csr + "' -CA '" + file(ca + "-ca.pem") + "' -CAkey '" +
            file(ca + "-ca-key.pem") + "' -CAcreateserial -days 1 -extfile '" + ext + "' -out '" +
            cert + "'");
        return {cert, key};
    }

private:
    std::string file(const std::string& name) const { return folder_.str() + "/" + name; }

    void makeCa(const std::string& name) const {
        run("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj '/CN=Korvana Test " + name +
            "' -keyout '" + file(name + "-ca-key.pem") + "' -out '" + file(name + "-ca.pem") + "'");
    }

    static void run(const std::string& command) {
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
            throw std::runtime_error("failed: " + command);
        }
    }

    TempFolder folder_;
};
