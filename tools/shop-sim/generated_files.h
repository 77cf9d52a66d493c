#pragma once
// Byte contents the simulator hands out: small PDFs and PNGs, and large products for the
// benchmark, described in the scenario by a text or a small object.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace shopsim {

using Json = nlohmann::ordered_json;

// A minimal valid one-page PDF that shows text.
std::string makePdf(const std::string& text);
// A PNG of roughly size bytes (a valid header followed by filler chunks).
std::string makePng(std::size_t size);

// The bytes a scenario value describes: a text stands for itself; {"pdf": "text"},
// {"png": bytes}, {"mb": megabytes} (a PNG of that many MiB) or {"bytes": n} (filler).
std::string bytesFromDescription(const Json& description);

std::string base64Encode(const std::string& bytes);

} // namespace shopsim
