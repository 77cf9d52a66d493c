#pragma once
// The canvas an owner-drawn grid cell paints on: GDI on the list view's device context, with the
// form's font. Colours arrive as 0x00RRGGBB.
#include <windows.h>

#include "ui/canvas.h"

namespace kva::platform::win32 {

class GdiCanvas : public ui::Canvas {
public:
    GdiCanvas(HDC dc, HFONT font);
    ~GdiCanvas() override;
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    void frameRect(const ui::CellRect& rect, std::uint32_t color) override;
    void fillRect(const ui::CellRect& rect, std::uint32_t color) override;
    int textWidth(const std::string& text) override;
    int textHeight(const std::string& text) override;
    void textOut(int x, int y, const std::string& text, std::uint32_t color) override;

private:
    SIZE extentOf(const std::string& text) const;

    HDC dc_;
    HGDIOBJ previousFont_;
    int previousMode_;
    COLORREF previousColour_;
};

} // namespace kva::platform::win32
