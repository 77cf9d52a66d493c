#pragma once
// A form is data (its controls with position, size, text, items and state) plus event handlers.
// Dialogs build a Form and hand it to the UiBackend, which shows it (Win32 window, console text,
// or a scripted user in tests). No platform code here.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/canvas.h"

namespace kva::ui {

enum class ModalResult { None, OK, Cancel, Yes, No, Abort, Retry, Ignore, Close };

enum class ControlKind {
    Label,
    LinkLabel,
    Button,
    Edit,
    ComboBox,     // editable combo box
    DropDownList, // choose one of items
    CheckBox,
    RadioButton,
    Memo,        // multi-line, read-only unless readOnly is false
    Panel,       // container; other controls name it as parent
    PageControl, // container of TabSheets; itemIndex is the active page
    TabSheet,    // container; its parent is a PageControl
    Grid,        // grid / tree list with columns, rows, check boxes and cell images
    Browser,     // embedded web browser
    Image,
};

struct GridRow {
    std::vector<std::string> cells;
    bool checkable = false;
    bool checked = false;
    std::vector<int> cellImages; // image index per cell, -1 for none
    std::vector<GridRow> children;
    std::int64_t tag = 0; // the dialog's own key for the row
};

// A picture: width x height pixels, row-major 0x00RRGGBB from the top row.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // Pixels of this colour show what lies beneath (the picture is not a rectangle).
    std::optional<std::uint32_t> transparent;
};

struct FontSpec {
    std::string name = "MS Sans Serif";
    int pointSize = 8;
};

enum class Bevel { None, Lowered, Raised }; // the outer bevel of a panel, one pixel wide
enum class TextAlign { Left, Centre, Right };

struct GridColumn {
    std::string caption;
    int width = 0;
    int headerImage = -1; // image index shown in the header instead of a caption, -1 for none
    bool fixed = false;   // the user cannot resize it
};

class Control {
public:
    std::string name;
    ControlKind kind = ControlKind::Label;
    std::string parent; // name of the containing Panel/TabSheet; empty for the form itself
    int left = 0, top = 0, width = 0, height = 0;
    std::string text;               // caption, edit text, memo text, browser address
    std::vector<std::string> items; // combo and list entries
    int itemIndex = -1;             // selected entry, active page, selected grid row
    bool visible = true;
    bool enabled = true;
    bool checked = false;                        // check box and radio button
    bool readOnly = false;                       // edits and memos
    std::optional<std::uint32_t> color;          // background colour 0xBBGGRR when set
    std::string group;                           // radio buttons of one group exclude each other
    ModalResult modalResult = ModalResult::None; // a button that closes the form with it
    bool isDefault = false;                      // Enter presses it
    bool isCancel = false;                       // Escape presses it
    std::string hint;                            // tool tip / balloon text
    int helpContext = 0;                         // a help button: the host help's topic
    std::vector<GridColumn> columns;             // Grid
    std::vector<GridRow> rows;                   // Grid
    std::optional<std::uint32_t> textColor;      // text colour 0xBBGGRR when set
    Bevel bevel = Bevel::None;                   // Panel
    TextAlign align = TextAlign::Left;           // labels and panels
    std::vector<Bitmap> images; // Grid: the images cellImages index; Image: the picture
    // Takes its parent's whole client area whatever its size there is (a browser on a tab sheet
    // whose tabs take what the backend's tabs need); left, top, width and height are ignored.
    bool fillsParent = false;

    int clickedColumn = -1; // Grid: the column of the last cell click

    std::function<void()> onClick;     // buttons, labels, check boxes, radio buttons, grid rows
    std::function<void()> onChange;    // edits, combos, lists, check state of grid rows
    std::function<void()> onMouseMove; // the mouse moves over the control
    // Grid: a row's check box changed (rowPath: index at each level); runs before onChange.
    std::function<void(const std::vector<int>& rowPath)> onCheck;
    // Grid: paints over a cell after the cell itself was painted (owner-drawn cells).
    std::function<void(Canvas& canvas, std::size_t row, int column, const CellRect& cell)>
        onAfterCellPaint;
};

struct Timer {
    std::string name;
    int intervalMs = 1000;
    bool enabled = false;
    std::function<void()> onTimer;
};

class Form {
public:
    std::string name;    // the dialog's class name, e.g. "TForm_Progress"
    std::string caption; // window title
    int clientWidth = 0, clientHeight = 0;
    bool stayOnTop = false;
    bool centredOnScreen = false; // otherwise centred over the host window
    bool sizeable = false;        // a sizeable tool window instead of a dialog border
    FontSpec font;
    int balloonMaxWidth = 255; // widest balloon tip in pixels
    std::vector<std::unique_ptr<Control>> controls;
    std::vector<Timer> timers;
    std::string focused; // name of the focused control
    ModalResult modalResult = ModalResult::None;

    std::function<void()> onShow;
    // Asked before the form closes with a modal result; false keeps it open.
    std::function<bool(ModalResult)> onCloseQuery;
    std::function<void()> onClose;
    // The backend changed clientWidth and clientHeight (a window larger than the screen is made
    // to fit it); the form lines its controls up for the new size.
    std::function<void()> onResize;

    Control& add(ControlKind kind, const std::string& controlName, int left, int top, int width,
                 int height, const std::string& text = {}, const std::string& parentName = {});
    // The control of that name; raises KvaError when there is none.
    Control& control(const std::string& controlName);
    const Control& control(const std::string& controlName) const;
    Control* find(const std::string& controlName);
    // The timer of that name; a disabled one is added when the form has none yet.
    Timer& timer(const std::string& timerName);

    // Whether the control and all its containers are visible.
    bool isShowing(const Control& c) const;
    // Ends a modal run with the result when onCloseQuery agrees; returns whether it closes.
    bool close(ModalResult result);
    // What a click on the control does: runs onClick, toggles check boxes, selects radio
    // buttons (clearing the others of the group), and closes the form for buttons with a
    // modal result.
    void click(const std::string& controlName);
    void setText(const std::string& controlName, const std::string& value); // and onChange
    void select(const std::string& controlName, int index);                 // and onChange
    // Ticks or clears the check box of a grid row (rowPath: index at each level) and runs the
    // grid's onChange; raises KvaError for a row that does not exist or has no check box.
    void tick(const std::string& gridName, const std::vector<int>& rowPath, bool checked);
    // A click on a cell of a top-level grid row: selects the row, remembers the column in
    // clickedColumn and runs onClick; raises KvaError for a cell that does not exist.
    void clickCell(const std::string& gridName, int row, int column);
    // Runs the timer's handler once as if it fell due; nothing happens while it is disabled.
    void fireTimer(const std::string& timerName);
};

} // namespace kva::ui
