#pragma once
// Records shared by the download flows, the shop client and the data module.
#include <string>
#include <vector>

namespace kva {

// One downloadable bought product.
struct DownloadObjekt {
    std::string IDNode;
    std::string IDAuftrag;
    std::string transaktionsID;
    std::string zugriffslogID;
    std::string serviceID;
    std::string kaufdatum;
};

using DownloadObjektListe = std::vector<DownloadObjekt>;

} // namespace kva
