#pragma once
// Built-in settings of the shop connection.
#include "common/konfiguration.h"

namespace kva::shop {

inline constexpr const char* kBuiltInBaseAddress = kShopBasisadresse;
inline constexpr const char* kServiceNamespace = "http://ws.korvana.example/";
inline constexpr const char* kServiceName = "WebShopAbrechnungWSService";
inline constexpr const char* kPortName = "WebShopAbrechnungWSPort";
inline constexpr const char* kServicePath = "/QZWebShopAbrechnung/WebShopAbrechnungWSService";
inline constexpr const char* kWsdlSuffix = "?wsdl";
inline constexpr int kDefaultConnectTimeoutMs = 15000;
inline constexpr int kDefaultReceiveTimeoutMs = 60000;
// A whole exchange, also one whose answer drips in slowly.
inline constexpr int kDefaultTotalTimeoutMs = 600000;
// The largest answer: its decoded content must still fit a 32-bit process beside the host.
inline constexpr int kDefaultMaxAnswerMB = 256;

} // namespace kva::shop
