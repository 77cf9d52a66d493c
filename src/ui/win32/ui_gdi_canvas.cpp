#include "ui/win32/ui_gdi_canvas.h"

#include "platform/win32/wide_text.h"

namespace kva::platform::win32 {

namespace {

COLORREF colourOf(std::uint32_t rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

RECT rectOf(const ui::CellRect& rect) {
    return RECT{rect.left, rect.top, rect.right, rect.bottom};
}

} // namespace

GdiCanvas::GdiCanvas(HDC dc, HFONT font)
    : dc_(dc), previousFont_(SelectObject(dc, font)), previousMode_(SetBkMode(dc, TRANSPARENT)),
      previousColour_(GetTextColor(dc)) {}

GdiCanvas::~GdiCanvas() {
    SetTextColor(dc_, previousColour_);
    SetBkMode(dc_, previousMode_);
    SelectObject(dc_, previousFont_);
}

void GdiCanvas::frameRect(const ui::CellRect& rect, std::uint32_t color) {
    const RECT r = rectOf(rect);
    const HBRUSH brush = CreateSolidBrush(colourOf(color));
    FrameRect(dc_, &r, brush);
    DeleteObject(brush);
}

void GdiCanvas::fillRect(const ui::CellRect& rect, std::uint32_t color) {
    const RECT r = rectOf(rect);
    const HBRUSH brush = CreateSolidBrush(colourOf(color));
    FillRect(dc_, &r, brush);
    DeleteObject(brush);
}

SIZE GdiCanvas::extentOf(const std::string& text) const {
    const std::wstring wide = widen(text);
    SIZE size{};
    GetTextExtentPoint32W(dc_, wide.c_str(), static_cast<int>(wide.size()), &size);
    return size;
}

int GdiCanvas::textWidth(const std::string& text) {
    return extentOf(text).cx;
}

int GdiCanvas::textHeight(const std::string& text) {
    return extentOf(text).cy;
}

void GdiCanvas::textOut(int x, int y, const std::string& text, std::uint32_t color) {
    const std::wstring wide = widen(text);
    SetTextColor(dc_, colourOf(color));
    TextOutW(dc_, x, y, wide.c_str(), static_cast<int>(wide.size()));
}

} // namespace kva::platform::win32
