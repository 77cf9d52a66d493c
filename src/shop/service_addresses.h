#pragma once
// The shop's addresses, computed from "kva_config.ini" or the built-in base address.
#include <string>

namespace kva::shop {

// The shop's base address: "kva_url"/"Url" of the configuration file, else the built-in one.
std::string shopBasisadresse();
std::string serviceDescriptionAddress(); // base + service path + "?wsdl"
std::string endpointAddress();           // base + service path

} // namespace kva::shop
