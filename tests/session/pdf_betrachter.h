#pragma once
// The program the system associates with PDF files, for one test: a recorder that writes the
// arguments it was started with. The stand-in inherits PATH and XDG_DATA_HOME, so the library's
// search for the associated program finds it. Under Wine the prefix associates PDF files with a
// recorder of its own (tests/wine/run_dll_e2e.sh) that writes into KVA_PDF_VIEWER_LOG; the
// Windows names it receives ("Z:\tmp\x.pdf") are read back as the Unix names they stand for.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "temp_folder.h"

class PdfBetrachter {
public:
    PdfBetrachter() {
        const std::string bin = folder_.str() + "/bin";
        const std::string apps = folder_.str() + "/share/applications";
        std::filesystem::create_directories(bin);
        std::filesystem::create_directories(apps);
        skript(bin + "/xdg-mime", "if [ \"$2\" = filetype ]; then echo application/pdf; else echo "
                                  "betrachter.desktop; fi\n");
        skript(bin + "/betrachter", "printf '%s\\n' \"$@\" >> '" + protokoll() + "'\n");
        std::ofstream(apps + "/betrachter.desktop")
            << "[Desktop Entry]\nType=Application\nExec=" << bin << "/betrachter %f\n";
        const char* path = std::getenv("PATH");
        previousPath_ = path ? path : "";
        ::setenv("PATH", (bin + ":" + previousPath_).c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder_.str() + "/share").c_str(), 1);
        ::setenv("KVA_PDF_VIEWER_LOG", protokoll().c_str(), 1);
    }
    ~PdfBetrachter() {
        ::setenv("PATH", previousPath_.c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("KVA_PDF_VIEWER_LOG");
    }
    PdfBetrachter(const PdfBetrachter&) = delete;
    PdfBetrachter& operator=(const PdfBetrachter&) = delete;

    // Every argument the viewer received, one per start and argument. The library starts the
    // viewer without waiting for it: when one is expected, this waits (up to 30 s, a loaded
    // machine may take that long) until its lines are written whole.
    std::vector<std::string> geoeffnet(bool erwartet = true) const {
        for (int i = 0; erwartet && i < 3000 && !protokollGeschrieben(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<std::string> zeilen;
        std::ifstream in(protokoll());
        for (std::string zeile; std::getline(in, zeile);) {
            if (zeile.starts_with("Z:\\")) {
                zeile.erase(0, 2);
                std::replace(zeile.begin(), zeile.end(), '\\', '/');
            }
            zeilen.push_back(zeile);
        }
        return zeilen;
    }

private:
    std::string protokoll() const { return folder_.str() + "/geoeffnet.txt"; }
    bool protokollGeschrieben() const {
        std::ifstream in(protokoll(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        return !text.empty() && text.back() == '\n';
    }
    static void skript(const std::string& pfad, const std::string& inhalt) {
        std::ofstream(pfad) << "#!/bin/sh\n" << inhalt;
        std::filesystem::permissions(pfad, std::filesystem::perms::owner_all);
    }

    TempFolder folder_;
    std::string previousPath_;
};
