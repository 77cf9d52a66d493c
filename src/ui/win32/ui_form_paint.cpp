// Colours of the controls and the painting of panels, tab sheets, images and the browser's place.
#include <algorithm>
#include <vector>

#include "platform/win32/wide_text.h"
#include "ui/win32/dib_info.h"
#include "ui/win32/ui_form_window.h"

namespace kva::platform::win32 {

namespace {

constexpr COLORREF kLinkColour = RGB(0, 0, 255);

UINT drawAlign(ui::TextAlign align) {
    switch (align) {
    case ui::TextAlign::Left:
        return DT_LEFT;
    case ui::TextAlign::Right:
        return DT_RIGHT;
    case ui::TextAlign::Centre:
        break;
    }
    return DT_CENTER;
}

// The picture scaled into the area; its transparent pixels show the background.
void paintImage(HDC dc, const RECT& area, const ui::Bitmap& image, COLORREF background) {
    const std::size_t count =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() < count) {
        return;
    }
    std::vector<std::uint32_t> pixels(image.pixels.begin(),
                                      image.pixels.begin() + static_cast<std::ptrdiff_t>(count));
    if (image.transparent) {
        const std::uint32_t beneath =
            (GetRValue(background) << 16) | (GetGValue(background) << 8) | GetBValue(background);
        std::replace(pixels.begin(), pixels.end(), *image.transparent, beneath);
    }
    const BITMAPINFO info = topDownRgbInfo(image.width, image.height);
    SetStretchBltMode(dc, HALFTONE);
    StretchDIBits(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, 0, 0,
                  image.width, image.height, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

} // namespace

HBRUSH FormWindow::brushOf(COLORREF colour) {
    const auto found = brushes_.find(colour);
    if (found != brushes_.end()) {
        return found->second;
    }
    const HBRUSH brush = CreateSolidBrush(colour);
    brushes_[colour] = brush;
    return brush;
}

COLORREF FormWindow::backgroundOf(const ui::Control& control) const {
    const ui::Control* current = &control;
    for (std::size_t depth = 0; current && depth <= form_.controls.size(); ++depth) {
        if (current->color) {
            return *current->color;
        }
        if (current->kind == ui::ControlKind::Browser) {
            return GetSysColor(COLOR_WINDOW);
        }
        if (current->kind == ui::ControlKind::Edit || current->kind == ui::ControlKind::Memo) {
            // A field that takes no input looks like the dialog around it, as Windows draws it.
            return GetSysColor(current->enabled ? COLOR_WINDOW : COLOR_BTNFACE);
        }
        current = parentOf(*current);
    }
    return GetSysColor(COLOR_BTNFACE);
}

LRESULT FormWindow::onControlColour(HWND child, HDC dc, bool editable) {
    const ui::Control* c = controlOfWindow(child);
    if (!c) {
        return DefWindowProcW(window_, editable ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                              reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child));
    }
    const COLORREF background = backgroundOf(*c);
    COLORREF text = GetSysColor(c->enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    if (c->kind == ui::ControlKind::LinkLabel) {
        text = kLinkColour;
    }
    if (c->textColor && c->enabled) {
        text = *c->textColor;
    }
    SetTextColor(dc, text);
    SetBkColor(dc, background);
    return reinterpret_cast<LRESULT>(brushOf(background));
}

void FormWindow::paintPanel(HWND panel) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(panel, &paint);
    RECT area;
    GetClientRect(panel, &area);
    const ui::Control* c = controlOfWindow(panel);
    if (!c) {
        EndPaint(panel, &paint);
        return;
    }
    const COLORREF background = backgroundOf(*c);
    FillRect(dc, &area, brushOf(background));
    if (c->kind == ui::ControlKind::Image && !c->images.empty()) {
        paintImage(dc, area, c->images.front(), background);
    }
    if (c->kind == ui::ControlKind::Panel && !c->text.empty()) {
        const HGDIOBJ previous = SelectObject(dc, font_);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, c->textColor.value_or(GetSysColor(COLOR_BTNTEXT)));
        RECT text = area;
        InflateRect(&text, -2, -1);
        DrawTextW(dc, widen(c->text).c_str(), -1, &text,
                  drawAlign(c->align) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, previous);
    }
    if (c->bevel != ui::Bevel::None) {
        DrawEdge(dc, &area, c->bevel == ui::Bevel::Lowered ? BDR_SUNKENOUTER : BDR_RAISEDOUTER,
                 BF_RECT);
    }
    EndPaint(panel, &paint);
}

} // namespace kva::platform::win32
