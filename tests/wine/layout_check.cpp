/*
 * Inspects a window that is on screen and returns one line of text for each layout fault it finds,
 * such as a caption that is cut off or controls that overlap. The entry point compares the window
 * with the monitor's work area, then gathers the visible descendants that the caller's namer gives
 * a name, and picks a text check by window class. Each text check measures the caption with the
 * control's own font and compares the extent with the space the control offers. Positions are
 * compared last, over the complete list of gathered controls. Every check writes into one shared
 * collector, which puts the window's caption in front of each fault.
 */
#include "layout_check.h"

#include <commctrl.h>

#include <algorithm>
#include <sstream>

#include "dialog_clicker.h"

namespace kva::wine {

namespace {

struct Named {
    HWND window;
    std::string name;
};

// Travels through EnumChildWindows as its LPARAM. The namer is borrowed, which is sound because
// the enumeration finishes before layoutFaults goes on.
struct Walk {
    const ControlNamer* nameOf;
    std::vector<Named> controls;
};

// EnumChildWindows descends into nested children too, so controls inside panels arrive here as
// well. IsWindowVisible also looks at the ancestors: a control on a hidden panel is left out. An
// empty name exempts a control from every check, overlaps included.
BOOL CALLBACK collectNamed(HWND child, LPARAM context) {
    auto& walk = *reinterpret_cast<Walk*>(context);
    if (IsWindowVisible(child)) {
        std::string name = (*walk.nameOf)(child);
        if (!name.empty()) {
            walk.controls.push_back({child, std::move(name)});
        }
    }
    // FALSE would end the enumeration at this control.
    return TRUE;
}

int dpiOf(HWND window) {
    const HDC dc = GetDC(window);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(window, dc);
    return dpi;
}

// The extra character makes room for the terminator that GetWindowTextW writes. The second resize
// is needed because the announced length may exceed the number of characters really copied.
std::wstring wideTextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), text.size())));
    return text;
}

std::wstring className(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// The extent of the text in the font of the window whose font it is, laid out by the flags
// within the given width (DT_CALCRECT).
SIZE measure(HWND fontOwner, const std::wstring& text, UINT flags, int width) {
    const HDC dc = GetDC(fontOwner);
    // WM_GETFONT yields null for a control that was never given a font, hence the stock font as a
    // fallback. The font stays the control's property and is not deleted here.
    const auto font = reinterpret_cast<HFONT>(SendMessageW(fontOwner, WM_GETFONT, 0, 0));
    const HGDIOBJ previous = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    // With DT_SINGLELINE the rectangle grows to the text's natural width, so 0 is a valid start.
    // With DT_WORDBREAK the width is kept and the height grows, unless a single word is wider than
    // the line.
    RECT rect{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), -1, &rect, flags | DT_CALCRECT);
    SelectObject(dc, previous);
    ReleaseDC(fontOwner, dc);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

std::string utf8(const std::wstring& text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    // The size counts the terminator because the input length is -1: "ü" reports 3, and the string
    // gets 2 characters. A failed conversion reports 0 and gives an empty string.
    std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    return out;
}

class Faults {
public:
    explicit Faults(std::string window) : window_(std::move(window)) {}

    void textDoesNotFit(const std::string& control, const std::wstring& text, SIZE needed,
                        SIZE shown) {
        std::ostringstream out;
        out << window_ << ": " << control << ": the text \"" << utf8(text) << "\" needs "
            << needed.cx << " x " << needed.cy << " px, the control shows " << shown.cx << " x "
            << shown.cy << " px";
        faults_.push_back(out.str());
    }
    void add(const std::string& fault) { faults_.push_back(window_ + ": " + fault); }
    // Moves the list out, so it belongs at the end, after the last check.
    std::vector<std::string> take() { return std::move(faults_); }

private:
    std::string window_;
    std::vector<std::string> faults_;
};

std::string describe(const RECT& r) {
    std::ostringstream out;
    out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
    return out.str();
}

// Labels: word-wrapped unless they are single-line statics; the text must fit both ways.
void checkStatic(const Named& c, Faults& faults) {
    const std::wstring text = wideTextOf(c.window);
    if (text.empty()) {
        return;
    }
    const auto style = static_cast<DWORD>(GetWindowLongW(c.window, GWL_STYLE));
    const DWORD type = style & SS_TYPEMASK;
    // The types are enumerated values rather than single bits, so they are compared whole after
    // masking. Icons, bitmaps, frames and owner-drawn statics have no caption to measure this way.
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP &&
        type != SS_SIMPLE) {
        return;
    }
    RECT client;
    GetClientRect(c.window, &client);
    const bool wraps = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
    // Without SS_NOPREFIX an ampersand marks the access key and takes no width of its own; the
    // measurement has to follow the control in this.
    const UINT flags = DT_EXPANDTABS | (wraps ? DT_WORDBREAK : DT_SINGLELINE) |
                       ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
    const SIZE needed = measure(c.window, text, flags, client.right);
    if (needed.cx > client.right || needed.cy > client.bottom) {
        faults.textDoesNotFit(c.name, text, needed, {client.right, client.bottom});
    }
}

// Buttons: a push button's text inside its border and focus frame; a check box's or radio
// button's text beside its box.
void checkButton(const Named& c, int dpi, Faults& faults) {
    const std::wstring text = wideTextOf(c.window);
    if (text.empty()) {
        return;
    }
    const auto style = static_cast<DWORD>(GetWindowLongW(c.window, GWL_STYLE));
    const DWORD type = style & BS_TYPEMASK;
    RECT client;
    GetClientRect(c.window, &client);
    const SIZE textSize = measure(c.window, text, DT_SINGLELINE, 0);
    SIZE needed = textSize;
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
        // At 96 dpi this is 4 pixels, adding 8 to each dimension; at 144 dpi it is 6, adding 12.
        const int frame = MulDiv(4, dpi, 96); // border, focus frame and a pixel of air per side
        needed.cx += 2 * frame;
        needed.cy += 2 * frame;
    } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
               type == BS_AUTORADIOBUTTON) {
        // At 120 dpi the box is 16 pixels and the gap 5, so a text 100 pixels wide needs 121. The
        // height is that of the taller of the two, not their sum.
        const int box = MulDiv(13, dpi, 96);
        needed.cx += box + MulDiv(4, dpi, 96);
        needed.cy = std::max<LONG>(needed.cy, box);
    } else {
        // Group boxes and owner-drawn buttons end here unmeasured.
        return;
    }
    if (needed.cx > client.right || needed.cy > client.bottom) {
        faults.textDoesNotFit(c.name, text, needed, {client.right, client.bottom});
    }
}

// A read-only memo shows the system's text: all of it must be visible.
void checkMemo(const Named& c, Faults& faults) {
    const auto style = static_cast<DWORD>(GetWindowLongW(c.window, GWL_STYLE));
    if (!(style & ES_MULTILINE) || !(style & ES_READONLY)) {
        return;
    }
    const std::wstring text = wideTextOf(c.window);
    if (text.empty()) {
        return;
    }
    RECT format{};
    // The formatting rectangle is the area the edit control draws text in, which can be smaller
    // than its client area.
    SendMessageW(c.window, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const SIZE shown{format.right - format.left, format.bottom - format.top};
    const SIZE needed =
        measure(c.window, text, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS,
                static_cast<int>(shown.cx));
    // Height alone decides, since the text was already wrapped to the shown width.
    if (needed.cy > shown.cy) {
        faults.textDoesNotFit(c.name, text, needed, shown);
    }
}

// The headers of a grid's columns, each inside its column with the header's margins.
void checkGridHeaders(const Named& c, Faults& faults) {
    const HWND header = ListView_GetHeader(c.window);
    if (!header || !IsWindowVisible(header)) {
        return;
    }
    const int margin = 3 * GetSystemMetrics(SM_CXEDGE);
    const int count = Header_GetItemCount(header);
    for (int index = 0; index < count; ++index) {
        wchar_t caption[256] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = caption;
        item.cchTextMax = 256;
        // The caption buffer starts zeroed, so a column without text is skipped below.
        Header_GetItem(header, index, &item);
        if (!caption[0]) {
            continue;
        }
        RECT rect;
        Header_GetItemRect(header, index, &rect);
        SIZE needed = measure(header, caption, DT_SINGLELINE | DT_NOPREFIX, 0);
        needed.cx += 2 * margin;
        const SIZE shown{rect.right - rect.left, rect.bottom - rect.top};
        if (needed.cx > shown.cx || needed.cy > shown.cy) {
            faults.textDoesNotFit(c.name + " column " + std::to_string(index), caption, needed,
                                  shown);
        }
    }
}

RECT placeInParent(HWND child) {
    RECT rect;
    GetWindowRect(child, &rect);
    // Parent client coordinates make siblings comparable with each other and with the parent's
    // client area.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Shared edges count as inside, so a rectangle contains itself.
bool contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Sibling controls side by side: none covers part of another; each lies inside its parent.
void checkPlaces(const std::vector<Named>& controls, Faults& faults) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const HWND parent = GetParent(controls[i].window);
        const RECT place = placeInParent(controls[i].window);
        RECT parentArea;
        GetClientRect(parent, &parentArea);
        if (!contains(parentArea, place)) {
            faults.add(controls[i].name + " at " + describe(place) +
                       " reaches beyond its parent's client area " + describe(parentArea));
        }
        // Starting after i visits each pair once and never compares a control with itself.
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            if (GetParent(controls[j].window) != parent) {
                continue;
            }
            const RECT other = placeInParent(controls[j].window);
            RECT common;
            // Full containment is allowed, as with a group box around its sibling controls. Places
            // (0, 0)-(100, 20) and (90, 0)-(150, 20) are a fault; if the second began at 100 they
            // would merely touch, and IntersectRect reports no intersection.
            if (IntersectRect(&common, &place, &other) && !contains(place, other) &&
                !contains(other, place)) {
                faults.add(controls[i].name + " at " + describe(place) + " overlaps " +
                           controls[j].name + " at " + describe(other));
            }
        }
    }
}

void checkWorkArea(HWND window, Faults& faults) {
    RECT rect;
    GetWindowRect(window, &rect);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    if (!contains(monitor.rcWork, rect)) {
        faults.add("the window at " + describe(rect) + " lies outside the work area " +
                   describe(monitor.rcWork));
    }
}

} // namespace

// The window should be visible when this is called, as a hidden one yields no controls to check.
// Controls of other classes still take part in the comparison of places. An empty result means no
// fault was found.
std::vector<std::string> layoutFaults(HWND window, const ControlNamer& nameOf) {
    Faults faults(windowText(window));
    checkWorkArea(window, faults);
    Walk walk{&nameOf, {}};
    EnumChildWindows(window, collectNamed, reinterpret_cast<LPARAM>(&walk));
    const int dpi = dpiOf(window);
    for (const Named& c : walk.controls) {
        const std::wstring kind = className(c.window);
        if (lstrcmpiW(kind.c_str(), L"Static") == 0) {
            checkStatic(c, faults);
        } else if (lstrcmpiW(kind.c_str(), L"Button") == 0) {
            checkButton(c, dpi, faults);
        } else if (lstrcmpiW(kind.c_str(), L"Edit") == 0) {
            checkMemo(c, faults);
        } else if (lstrcmpiW(kind.c_str(), WC_LISTVIEWW) == 0) {
            checkGridHeaders(c, faults);
        }
    }
    checkPlaces(walk.controls, faults);
    return faults.take();
}

} // namespace kva::wine
