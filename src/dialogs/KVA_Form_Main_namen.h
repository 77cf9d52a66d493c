/*
 * Keeps control names in one place as compile-time constants, together with a helper that reads a
 * product's name.
 */
#pragma once
// The component names of the map window and what its two source files share.
#include <string>

#include "shop/shop_records.h"

namespace kva::dialogs::kartenfenster {

inline constexpr const char* kPageControl1 = "PageControl1";
inline constexpr const char* kTsProdukte = "tsProdukte";
inline constexpr const char* kTsKonfig = "tsKonfig";
inline constexpr const char* kPcKonfig = "pcKonfig";
inline constexpr const char* kGrid = "VirtualStringTree1";
inline constexpr const char* kWbKonfig = "wbKonfig";
inline constexpr const char* kOK = "Button_OK1";
inline constexpr const char* kCancel = "Button_Cancel1";
inline constexpr const char* kStartDownload = "btnStartDownload";
inline constexpr const char* kValidierungsTimer = "timerCheckGrundbuchValidation";
inline constexpr const char* kGrundbuchauszug = "Grundbuchauszug";

// A product without a name gives an empty text, so callers cannot tell a missing name from an
// empty one. The result is a copy and does not depend on the product's lifetime.
inline std::string name(const shop::dienstleistungWS& produkt) {
    return produkt.name_.value_or("");
}

} // namespace kva::dialogs::kartenfenster
