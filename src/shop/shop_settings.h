#pragma once
// Built-in settings of the shop connection.
#include "settings/konfiguration.h"

namespace kva::shop {

inline constexpr const char* kBuiltInBaseAddress = kShopBasisadresse;
inline constexpr const char* kServiceNamespace = "http://ws.korvana.example/";
inline constexpr const char* kServiceName = "WebShopAbrechnungWSService";
inline constexpr const char* kPortName = "WebShopAbrechnungWSPort";
// Begins with a slash and is appended as is, so the base address should end without one.
inline constexpr const char* kServicePath = "/QZWebShopAbrechnung/WebShopAbrechnungWSService";
inline constexpr const char* kWsdlSuffix = "?wsdl";

} // namespace kva::shop
