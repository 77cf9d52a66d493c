#pragma once
// How the shop client marks a cancelled product's download as finished in the host database.
// The session wires the data module to it, so that the shop layer stays free of the database.
#include <string>

namespace kva::shop {

class DownloadAbschluss {
public:
    virtual ~DownloadAbschluss() = default;
    virtual bool setDownloadAbgeschlossen(const std::string& transaktionsID,
                                          const std::string& zugriffslogID) = 0;
};

} // namespace kva::shop
