#pragma once
// One form shown as a real window: every control is a child window with its own control id,
// laid out at the system's DPI. Events of the controls update the form data and run its
// handlers; after each handler the windows are brought in step with the form data again.
#include <windows.h>

#include <commctrl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/form.h"

namespace kva::platform::win32 {

class Win32Browser;

class FormWindow {
public:
    // Creates the window (hidden) and its controls, owned by ownerForNewWindow().
    FormWindow(ui::Form& form, bool modal);
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    HWND handle() const { return window_; }
    HWND childWindow(const std::string& control) const;
    HWND balloonWindow() const { return balloon_; }
    int dpi() const { return dpi_; }

    // Runs the show handler, brings the windows in step, places the window at its first showing
    // and shows it (without activating a non-modal window).
    void show();
    void hide();
    // Shows the form modally: the thread's other windows are disabled until it closes.
    ui::ModalResult runModal();
    // Brings every window in step with the form data.
    void sync();
    void showBalloon(const std::string& control, const std::string& title, const std::string& text);
    // The browser of a Browser control, created in the control's window at the first call;
    // released when the form closes.
    std::shared_ptr<Win32Browser> browser(const std::string& control);
    void releaseBrowsers();

    static LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK panelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    struct Child {
        HWND window = nullptr;
        int id = 0;
        // What the window shows now, to change only what the form data changed.
        std::string text;
        std::vector<std::string> items;
        int itemIndex = -2;
        bool visible = false;
        bool enabled = true;
        bool checked = false;
        bool readOnly = false;
        RECT rect{-1, -1, -1, -1};
        std::string columnsKey;
        std::string rowsKey;
        std::string checksKey;
        std::vector<std::vector<int>> rowPaths; // grid: the row path of each list item
        HIMAGELIST images = nullptr;
    };

    int scaled(int value) const { return MulDiv(value, dpi_, 96); }
    ui::Control* controlById(int id) const;
    // The control whose window this is, or whose window holds it (the edit field of a combo
    // box, whose id may be any number).
    ui::Control* controlOfWindow(HWND window) const;
    void fitLabelHeight(ui::Control& label, const Child& child);
    Child* childOf(const ui::Control& control);
    const ui::Control* parentOf(const ui::Control& control) const;
    Child& ensureChild(ui::Control& control, int depth);
    void createChild(ui::Control& control, Child& child);
    void syncFrame();
    void fitIntoWorkArea();
    void syncTimers();
    void syncControl(ui::Control& control, Child& child);
    void syncTexts(const ui::Control& control, Child& child);
    void syncPages(const ui::Control& pages, Child& child);
    // The page indexes of the visible sheets of a page control, in tab order.
    std::vector<int> visiblePages(const ui::Control& pages) const;
    void syncGrid(const ui::Control& grid, Child& child);
    void fillGrid(const ui::Control& grid, Child& child);
    bool shownNow(const ui::Control& control) const;
    RECT placeOf(const ui::Control& control) const;
    void afterEvent();
    // The form data learns which control has the focus now, before an event's handler runs.
    void noteFocus();

    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void onCommand(int id, int code, HWND from);
    LRESULT onNotify(const NMHDR& header);
    LRESULT onGridNotify(ui::Control& grid, Child& child, const NMHDR& header);
    LRESULT onGridDraw(const ui::Control& grid, NMLVCUSTOMDRAW& draw);
    LRESULT onControlColour(HWND child, HDC dc, bool editable);
    void paintPanel(HWND panel);
    COLORREF backgroundOf(const ui::Control& control) const;
    HBRUSH brushOf(COLORREF colour);
    int defaultButtonId() const;
    void pressCancel();

    ui::Form& form_;
    bool modal_;
    HWND window_ = nullptr;
    HWND owner_ = nullptr;
    HWND balloon_ = nullptr;
    int dpi_ = 96;
    HFONT font_ = nullptr;
    HFONT linkFont_ = nullptr;
    bool placed_ = false;
    bool syncing_ = false;
    bool stayOnTop_ = false;
    std::string caption_;
    int clientWidth_ = -1, clientHeight_ = -1;
    std::string focused_;
    std::map<const ui::Control*, Child> children_;
    std::map<int, ui::Control*> byId_;
    int nextId_ = 1000;
    std::map<std::size_t, int> runningTimers_; // timer index -> interval
    std::map<COLORREF, HBRUSH> brushes_;
    std::map<std::string, std::shared_ptr<Win32Browser>> browsers_;
};

} // namespace kva::platform::win32
