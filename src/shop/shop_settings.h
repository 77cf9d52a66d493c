#pragma once
// Built-in settings of the shop connection.
namespace kva::shop {

// https: the credentials travel in every request body.
inline constexpr const char* kBuiltInBaseAddress = "https://shop.korvana.example";
inline constexpr const char* kServiceNamespace = "http://ws.korvana.example/";
inline constexpr const char* kServiceName = "WebShopAbrechnungWSService";
inline constexpr const char* kPortName = "WebShopAbrechnungWSPort";
inline constexpr const char* kServicePath = "/QZWebShopAbrechnung/WebShopAbrechnungWSService";
inline constexpr const char* kWsdlSuffix = "?wsdl";
inline constexpr int kDefaultConnectTimeoutMs = 15000;
inline constexpr int kDefaultReceiveTimeoutMs = 60000;

} // namespace kva::shop
