/*
 * Gives a test a real database server that it can take down and bring back in the middle of a
 * scenario. The constructor picks a port, has a shell script start the server and reads the
 * server's root folder and password from the lines the script prints. From then on root_ is both
 * the server's folder and the sign of success: it is empty when no server came up, so laeuft() has
 * to be asked before the other calls. beenden() and starten() share the process id through
 * server.pid under root_, and both then watch the port for up to about ten seconds.
 */
#pragma once
// A Firebird server of one test on a loopback port of its own (scripts/firebird/start_server.sh
// in the test's folder), which the test can kill and start again on cue.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <netinet/in.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "temp_folder.h"

class EigenerFbServer {
public:
    EigenerFbServer() {
        if (!std::filesystem::exists("/usr/sbin/firebird")) {
            return;
        }
        port_ = std::to_string(freierPort());
        const std::string env = folder_.str() + "/env";
        // The script's standard output is the way back for its results: it lands in the env file,
        // which is parsed below.
        const std::string befehl = "TMPDIR='" + folder_.str() + "' KVA_FB_PORT=" + port_ + " '" +
                                   KVA_SOURCE_DIR + "/scripts/firebird/start_server.sh' > '" + env +
                                   "' 2>/dev/null";
        if (std::system(befehl.c_str()) != 0) {
            return;
        }
        std::ifstream in(env);
        for (std::string zeile; std::getline(in, zeile);) {
            root_ = wert(zeile, "KVA_FB_SERVER_ROOT", root_);
            password_ = wert(zeile, "KVA_FB_PASSWORD", password_);
        }
        // A server whose port does not open in time counts as absent, which laeuft() reads from
        // the empty root_.
        if (!warten(true)) {
            root_.clear();
        }
    }
    ~EigenerFbServer() {
        if (!root_.empty()) {
            // The process has to be gone before its folder is removed, because its lock, log and
            // temporary files live there. The error_code overload reports a failed removal instead
            // of throwing out of the destructor.
            beenden();
            std::error_code ignored;
            std::filesystem::remove_all(root_, ignored);
        }
    }
    EigenerFbServer(const EigenerFbServer&) = delete;
    EigenerFbServer& operator=(const EigenerFbServer&) = delete;

    bool laeuft() const { return !root_.empty(); }
    std::string pfad(const std::string& datei) const { return "localhost/" + port_ + ":" + datei; }
    static const char* user() { return "SYSDBA"; }
    const std::string& password() const { return password_; }

    // As a crash: no goodbye to the clients.
    void beenden() {
        std::ifstream in(root_ + "/server.pid");
        pid_t pid = 0;
        // An id of 0 or below must not reach kill(), which would take it for a process group, the
        // test's own included.
        if (in >> pid && pid > 0) {
            ::kill(pid, SIGKILL);
        }
        warten(false);
    }
    void starten() {
        const std::string befehl = "cd '" + root_ + "' && FIREBIRD='" + root_ +
                                   "' FIREBIRD_LOCK='" + root_ + "/lock' FIREBIRD_TMP='" + root_ +
                                   "/tmp' /usr/sbin/firebird >> '" + root_ +
                                   "/server.log' 2>&1 & echo $! > '" + root_ + "/server.pid'";
        // The status belongs to the final echo, as the server runs in the background; whether it
        // came up is known from the port alone.
        if (std::system(befehl.c_str()) == 0) {
            warten(true);
        }
    }
    // Runs gfix against a database of the server (e.g. "-mode read_only").
    int gfix(const std::string& optionen, const std::string& datei) const {
        const std::string befehl = "gfix " + optionen + " -user " + user() + " -password '" +
                                   password_ + "' '" + pfad(datei) + "' >/dev/null 2>&1";
        return std::system(befehl.c_str());
    }

private:
    static std::string wert(const std::string& zeile, const std::string& name,
                            const std::string& bisher) {
        // The line export KVA_FB_PASSWORD='abc' yields abc: the prefix ends with the opening quote
        // and the last character is cut off as the closing one. Other lines keep the value found
        // so far.
        const std::string anfang = "export " + name + "='";
        if (zeile.rfind(anfang, 0) != 0 || zeile.size() < anfang.size() + 1) {
            return bisher;
        }
        return zeile.substr(anfang.size(), zeile.size() - anfang.size() - 1);
    }
    static int freierPort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        // Port 0 lets the kernel choose a free port, which getsockname() reads back; closing the
        // socket frees the number for the server.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    }
    bool offen() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(std::stoi(port_)));
        const bool verbunden =
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return verbunden;
    }
    // Until the port is open (or closed); at most ten seconds.
    bool warten(bool sollOffen) const {
        // 200 tries with pauses of 50 ms make the ten seconds.
        for (int i = 0; i < 200; ++i) {
            if (offen() == sollOffen) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    TempFolder folder_;
    std::string port_, root_, password_;
};
