#pragma once
// Screenshots of windows as PNG files in the folder named by KVA_SCREENSHOT_DIR (else the
// current folder), their names ending in KVA_SCREENSHOT_SUFFIX (the run's dpi), for a person to
// look at after a test run.
#include <windows.h>
// The form toolkit has a type of that name.
#undef MessageBox

#include <cstdint>
#include <string>
#include <vector>

namespace kva::wine {

// Writes the pixels (row-major 0x00RRGGBB) as an 8-bit RGB PNG; returns false when it fails.
bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint32_t>& pixels);
struct Screenshot {
    std::string path;      // empty when it could not be saved
    bool oneColour = true; // nothing drawn that a person could read
};
// Copies the window as it is on the screen into "<name>.png".
Screenshot saveScreenshot(HWND window, const std::string& name);

} // namespace kva::wine
