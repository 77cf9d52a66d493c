#pragma once
// Lets the shop client mark a cancelled product's download finished in the job database, through
// the map and download module of the call.
#include <string>

#include "shop/marktdaten_download_abschluss.h"

namespace kva::session {

class DatenbankDownloadAbschluss : public shop::DownloadAbschluss {
public:
    bool setDownloadAbgeschlossen(const std::string& transaktionsID,
                                  const std::string& zugriffslogID) override;
};

} // namespace kva::session
