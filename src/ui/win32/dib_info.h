#pragma once
// The header of a device-independent bitmap held as rows from the top, 0x00RRGGBB per pixel: the
// layout of the toolkit's images and of the progress animation's frames.
#include <windows.h>

namespace kva::platform::win32 {

inline BITMAPINFO topDownRgbInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

} // namespace kva::platform::win32
