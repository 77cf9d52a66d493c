#pragma once
// What an owner-drawn grid cell paints on: a few drawing operations in the cell's coordinates.
// The Win32 backend draws with GDI; the headless backend records the operations for tests.
#include <cstdint>
#include <string>

namespace kva::ui {

struct CellRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class Canvas {
public:
    virtual ~Canvas() = default;
    // Outlines the rectangle with a solid one-pixel pen of the colour (0x00RRGGBB), unfilled.
    virtual void frameRect(const CellRect& rect, std::uint32_t color) = 0;
    virtual void fillRect(const CellRect& rect, std::uint32_t color) = 0;
    virtual int textWidth(const std::string& text) = 0;
    virtual int textHeight(const std::string& text) = 0;
    // Writes the text with its top-left corner at (x, y) on a transparent background.
    virtual void textOut(int x, int y, const std::string& text, std::uint32_t color) = 0;
};

} // namespace kva::ui
