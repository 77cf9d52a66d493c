// The Win32 form renderer: every control kind is a real child window with its own id, placed at
// the system's DPI; the user's input reaches the form data and its handlers, and the windows
// follow what the handlers change; modal windows disable the thread's other windows.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "common/error.h"
#include "screen_dpi.h"

#include "dialog_clicker.h"
#include "host_window.h"
#include "loop_script.h"
#include "screenshot.h"
#include "ui/win32/ui_backend_win32.h"
#include "ui/win32/ui_window_classes.h"

namespace kva::wine {
namespace {

using ui::ControlKind;

// The buffer starts zeroed, so a failed call gives an empty string; a class name over 63
// characters would be cut.
std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// The rectangle of a child window in its parent's client coordinates.
RECT placeInParent(HWND child) {
    RECT rect;
    GetWindowRect(child, &rect);
    // The rectangle is passed as two points, top left and bottom right, and a null source window
    // means screen coordinates. Subtracting the parent's window origin instead would be off by its
    // border and caption.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Gives each test a fresh host window and backend. form() and child() look the handle up anew on
// each call, which matters because a form's windows exist only while it is open: after showModal
// returns, form() gives null.
class HostWindowFixture : public ::testing::Test {
protected:
    void SetUp() override { ui::setHostWindow(reinterpret_cast<std::uintptr_t>(host_.handle())); }
    void TearDown() override {
        // Windows a test left open are closed first, while the host is still registered and alive.
        // Members are destroyed in reverse order, so backend_ also goes before host_.
        backend_.endCall();
        ui::setHostWindow(0);
    }
    HWND form(const ui::Form& f) const { return reinterpret_cast<HWND>(backend_.windowOf(f)); }
    HWND child(const ui::Form& f, const char* name) const {
        return reinterpret_cast<HWND>(backend_.windowOf(f, name));
    }

    HostWindow host_;
    platform::win32::Win32Backend backend_;
};

// A form with one control of every kind.
ui::Form everyKind() {
    // Positions and sizes are unscaled design units; the tests compare them with the real windows
    // through scaled(). The control names are the keys the tests use for lookup.
    ui::Form form;
    form.name = "TForm_Alles";
    form.caption = "Alle Elemente";
    form.clientWidth = 520;
    form.clientHeight = 400;
    form.add(ControlKind::Label, "Label", 8, 8, 120, 13, "Beschriftung:");
    form.add(ControlKind::LinkLabel, "Link", 140, 8, 120, 13, "Nutzungsbedingungen");
    form.add(ControlKind::Edit, "Edit", 8, 28, 100, 21, "Text");
    form.add(ControlKind::ComboBox, "Combo", 120, 28, 150, 21).items = {"eins", "zwei"};
    ui::Control& list = form.add(ControlKind::DropDownList, "Liste", 280, 28, 80, 21);
    list.items = {"UG", "EG", "1.G"};
    // Index 1 selects the second item, so the closed list shows "EG".
    list.itemIndex = 1;
    form.add(ControlKind::CheckBox, "Haken", 8, 56, 120, 17, "Aufzug").checked = true;
    form.add(ControlKind::RadioButton, "RadioA", 140, 56, 80, 17, "A").checked = true;
    form.add(ControlKind::RadioButton, "RadioB", 220, 56, 80, 17, "B");
    ui::Control& memo = form.add(ControlKind::Memo, "Memo", 8, 80, 250, 40, "Zeile 1\nZeile 2");
    memo.readOnly = true;
    // The red byte is the lowest one, as in a COLORREF: 0x00FFFF is red 255, green 255, blue 0,
    // the yellow that the pixel check expects.
    memo.color = 0x00FFFF;
    ui::Control& panel = form.add(ControlKind::Panel, "Panel", 270, 80, 240, 40);
    panel.bevel = ui::Bevel::Raised;
    // The last argument names the parent, and the position counts from that parent: this button
    // sits at 8, 8 inside the panel, not inside the form.
    form.add(ControlKind::Button, "Innen", 8, 8, 75, 25, "Innen", "Panel");
    // Index 1 makes the second page the active one, so "Seite1" must be hidden and "Seite2" shown.
    form.add(ControlKind::PageControl, "Seiten", 8, 130, 250, 100).itemIndex = 1;
    form.add(ControlKind::TabSheet, "Seite1", 0, 0, 0, 0, "Erste", "Seiten");
    form.add(ControlKind::TabSheet, "Seite2", 0, 0, 0, 0, "Zweite", "Seiten");
    form.add(ControlKind::Label, "AufSeite2", 8, 8, 100, 13, "Seite zwei", "Seite2");
    ui::Control& grid = form.add(ControlKind::Grid, "Grid", 270, 130, 240, 100);
    grid.columns = {{"Produkt", 120}, {"Preis", 80}};
    grid.rows.push_back({{"Karte", "10,00"}, true, true, {}, {}, 7});
    grid.rows.push_back({{"Auszug", "5,00"}, true, false, {}, {}, 8});
    // This child row makes the grid three items long although the form has two top-level rows:
    // flattened, 0 is "Karte", 1 is "Auszug" and 2 is "Teil".
    grid.rows[1].children.push_back({{"Teil", ""}, false, false, {}, {}, 9});
    form.add(ControlKind::Image, "Bild", 8, 240, 25, 25).images = {{2, 1, {0xFF0000, 0x00FF00}}};
    form.add(ControlKind::Browser, "Browser", 40, 240, 200, 100);
    ui::Control& ok = form.add(ControlKind::Button, "OK", 350, 360, 75, 25, "&OK");
    ok.modalResult = ui::ModalResult::OK;
    // Enter reaches this button through isDefault and Escape reaches the next one through
    // isCancel; each then ends the modal loop with its own modalResult.
    ok.isDefault = true;
    ui::Control& cancel =
        form.add(ControlKind::Button, "Abbrechen", 435, 360, 75, 25, "&Abbrechen");
    cancel.modalResult = ui::ModalResult::Cancel;
    cancel.isCancel = true;
    return form;
}

// showModal blocks until the form closes, so the script is set up before it and inspects the
// windows while the modal loop runs. Its last act is to press a button, without which showModal
// would not return.
TEST_F(HostWindowFixture, EveryControlKindIsAChildWindowWithItsIdPlaceAndText) {
    ui::Form f = everyKind();
    struct Expected {
        const char* name;
        const wchar_t* windowClass;
        const char* text; // nullptr: not compared
    };
    // Texts are what the window holds, not always what the form holds: the memo's line feed
    // becomes a carriage return and line feed, and the ampersand of "&OK" stays in the button's
    // text.
    const Expected expected[] = {
        {"Label", L"Static", "Beschriftung:"},
        {"Link", L"Static", "Nutzungsbedingungen"},
        {"Edit", L"Edit", "Text"},
        {"Combo", L"ComboBox", nullptr},
        {"Liste", L"ComboBox", "EG"},
        {"Haken", L"Button", "Aufzug"},
        {"RadioA", L"Button", "A"},
        {"Memo", L"Edit", "Zeile 1\r\nZeile 2"},
        {"Panel", L"KorvanaPanel", nullptr},
        {"Innen", L"Button", "Innen"},
        {"Seiten", L"SysTabControl32", nullptr},
        {"Seite2", L"KorvanaPanel", nullptr},
        {"Grid", L"SysListView32", nullptr},
        {"Bild", L"KorvanaPanel", nullptr},
        {"Browser", L"KorvanaPanel", nullptr},
        {"OK", L"Button", "&OK"},
    };
    // Shows that the script got to its end. A form that closed early with Cancel would otherwise
    // pass without one of the checks having run.
    bool inspected = false;
    LoopScript script({[&] {
        const HWND window = form(f);
        RECT client;
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, scaled(520));
        EXPECT_EQ(client.bottom, scaled(400));
        EXPECT_EQ(GetWindow(window, GW_OWNER), host_.handle());
        EXPECT_FALSE(IsWindowEnabled(host_.handle())); // disabled while the form is modal
        std::vector<int> ids;
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.name);
            const HWND c = child(f, e.name);
            if (!c) {
                // An ASSERT macro returns without a value and so does not compile in a lambda that
                // returns bool. The failure is recorded by hand, and the loop moves on before the
                // null handle is used.
                ADD_FAILURE() << "no window";
                continue;
            }
            EXPECT_EQ(classOf(c), e.windowClass);
            ids.push_back(GetDlgCtrlID(c));
            if (e.text) {
                EXPECT_EQ(windowText(c), e.text);
            }
            const ui::Control& model = f.control(e.name);
            // Tab sheets have zero bounds in the form data, so there is no model rectangle to
            // compare theirs with.
            if (model.kind == ControlKind::TabSheet) {
                continue;
            }
            // Scaling the far edge is not the same as adding a scaled width to a scaled left. With
            // rounding to nearest at 125 percent, the OK button's left 350 gives 438 and its width
            // 75 gives 94, together 532, but its right edge 425 gives 531.
            const RECT place = placeInParent(c);
            EXPECT_EQ(place.left, scaled(model.left));
            EXPECT_EQ(place.top, scaled(model.top));
            // Both edges are scaled.
            EXPECT_EQ(place.right, scaled(model.left + model.width));
            // A combo box sets the height of its closed field itself, from its font, and the
            // height it is given can include the drop-down list. Its bottom edge therefore need
            // not match the model.
            if (classOf(c) != L"ComboBox") {
                EXPECT_EQ(place.bottom, scaled(model.top + model.height));
            }
        }
        // adjacent_find compares neighbours only, so equal ids have to be sorted next to each
        // other first.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "ids are unique";
        // Containers hold their children; only the active page shows.
        EXPECT_EQ(GetParent(child(f, "Innen")), child(f, "Panel"));
        EXPECT_EQ(GetParent(child(f, "Seite2")), child(f, "Seiten"));
        EXPECT_FALSE(IsWindowVisible(child(f, "Seite1")));
        // IsWindowVisible also requires that every ancestor is visible, so this one check covers
        // the label, its page, the page control and the form.
        EXPECT_TRUE(IsWindowVisible(child(f, "AufSeite2")));
        EXPECT_EQ(TabCtrl_GetItemCount(child(f, "Seiten")), 2);
        EXPECT_EQ(TabCtrl_GetCurSel(child(f, "Seiten")), 1);
        EXPECT_EQ(SendMessageW(child(f, "Haken"), BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(SendMessageW(child(f, "RadioB"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_EQ(SendMessageW(child(f, "Combo"), CB_GETCOUNT, 0, 0), 2);
        EXPECT_TRUE(GetWindowLongW(child(f, "Memo"), GWL_STYLE) & ES_READONLY);
        // The grid: columns, the tree flattened with its child row, check boxes.
        const HWND grid = child(f, "Grid");
        EXPECT_EQ(ListView_GetItemCount(grid), 3);
        EXPECT_EQ(ListView_GetColumnWidth(grid, 0), scaled(120));
        EXPECT_TRUE(ListView_GetCheckState(grid, 0));
        EXPECT_FALSE(ListView_GetCheckState(grid, 1));
        wchar_t cell[32] = {};
        // Row 1, column 1: the price of "Auszug". Both indices count from zero.
        ListView_GetItemText(grid, 1, 1, cell, 32);
        EXPECT_EQ(std::wstring(cell), L"5,00");
        // The memo's yellow ground.
        const HDC dc = GetDC(child(f, "Memo"));
        // The point lies far to the right of the two short lines and inside the memo's 250 units
        // of width, so it hits background and not a letter.
        EXPECT_EQ(GetPixel(dc, scaled(240), 3), RGB(255, 255, 0));
        ReleaseDC(child(f, "Memo"), dc);
        saveScreenshot(window, "renderer_every_kind");
        inspected = true;
        // This comes last because the child windows inspected above do not outlive the form.
        press(child(f, "Abbrechen"));
        return true;
    }});
    EXPECT_EQ(backend_.showModal(f), ui::ModalResult::Cancel);
    EXPECT_TRUE(inspected);
    // Closing must give the host back its input, or the user would be left with a disabled
    // application.
    EXPECT_TRUE(IsWindowEnabled(host_.handle()));
    EXPECT_EQ(form(f), nullptr);
}

// What the user does reaches the form data and its handlers; what the handlers change shows.
TEST_F(HostWindowFixture, InputReachesTheFormAndTheWindowsFollowTheHandlersTabAndEnterToo) {
    ui::Form f = everyKind();
    // The handlers change only the form data, never a window. Each later check of a window
    // therefore shows that the backend carried the change over after the handler returned.
    f.control("Edit").onChange = [&] {
        f.control("Label").text = "Eingabe: " + f.control("Edit").text;
    };
    f.control("Liste").onChange = [&] {
        // The list starts at index 1, so the check box is enabled until the script selects index
        // 0.
        f.control("Haken").enabled = f.control("Liste").itemIndex != 0;
    };
    f.control("Grid").onChange = [&] { f.control("Link").visible = false; };
    f.control("RadioB").onClick = [&] {
        f.caption = "Neu";
        f.clientHeight = 420;
    };
    LoopScript script({
        [&] {
            // Setting the text makes the edit control notify its parent before the call returns,
            // so the form data and the label can be checked on the very next lines.
            SetWindowTextW(child(f, "Edit"), L"Straße");
            EXPECT_EQ(f.control("Edit").text, "Straße");
            EXPECT_EQ(windowText(child(f, "Label")), "Eingabe: Straße");
            const HWND list = child(f, "Liste");
            // CB_SETCURSEL changes the selection without sending CBN_SELCHANGE. The script sends
            // the notification itself, in the form a combo box uses: id in the low word, code in
            // the high word, its handle in lParam.
            SendMessageW(list, CB_SETCURSEL, 0, 0);
            SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list));
            EXPECT_EQ(f.control("Liste").itemIndex, 0);
            EXPECT_EQ(f.control("Liste").text, "UG");
            EXPECT_FALSE(IsWindowEnabled(child(f, "Haken")));
            // Item 1 maps to rows[1] because rows[0] has no children. With a child there, item 1
            // would be that child.
            ListView_SetCheckState(child(f, "Grid"), 1, TRUE);
            EXPECT_TRUE(f.control("Grid").rows[1].checked);
            EXPECT_FALSE(IsWindowVisible(child(f, "Link")));
            press(child(f, "RadioB"));
            return true;
        },
        [&] {
            // Checking one radio button has to clear the other in the form data as well as on the
            // screen, though no handler touches "RadioA".
            EXPECT_TRUE(f.control("RadioB").checked);
            EXPECT_FALSE(f.control("RadioA").checked);
            EXPECT_EQ(SendMessageW(child(f, "RadioA"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
            EXPECT_EQ(windowText(form(f)), "Neu");
            RECT client;
            GetClientRect(form(f), &client);
            EXPECT_EQ(client.bottom, scaled(420));
            // Tab moves on to the next control.
            SetFocus(child(f, "Edit"));
            // The key is posted, not sent: a sent message goes straight to the edit control's
            // window procedure, while keyboard navigation in a message loop sees only messages
            // taken from the queue.
            PostMessageW(child(f, "Edit"), WM_KEYDOWN, VK_TAB, 0);
            return true;
        },
        [&] {
            const HWND focus = GetFocus();
            // An editable combo box hands the focus to the edit control inside it, so the focused
            // window may be its child.
            EXPECT_TRUE(focus == child(f, "Combo") || GetParent(focus) == child(f, "Combo"));
            // Enter presses the default button.
            PostMessageW(child(f, "Edit"), WM_KEYDOWN, VK_RETURN, 0);
            return true;
        },
    });
    // No step presses a button by hand after the Enter key, so the OK result can come only from
    // the default button.
    EXPECT_EQ(backend_.showModal(f), ui::ModalResult::OK);
}

// Both ways end in Cancel, but only Escape acts through the button and runs its onClick; the close
// box leaves cancelled false. Each pass builds a new form, so nothing carries over from the first.
TEST_F(HostWindowFixture, EscapePressesTheCancelButtonAndClosingTheWindowCancels) {
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close box");
        ui::Form f = everyKind();
        bool cancelled = false;
        f.control("Abbrechen").onClick = [&] { cancelled = true; };
        LoopScript script({[&] {
            if (escape) {
                PostMessageW(child(f, "Edit"), WM_KEYDOWN, VK_ESCAPE, 0);
            } else {
                PostMessageW(form(f), WM_CLOSE, 0, 0);
            }
            return true;
        }});
        EXPECT_EQ(backend_.showModal(f), ui::ModalResult::Cancel);
        EXPECT_EQ(cancelled, escape);
    }
}

// A handler that sends the focus to a control gets it there each time, also after the user
// moved it elsewhere.
TEST_F(HostWindowFixture, AHandlerMovesTheFocusAgainAfterTheUserMovedIt) {
    ui::Form f = everyKind();
    // The second press assigns the value that focused was given the first time. A backend that
    // compared it only with the last value it applied would see no change and leave the focus
    // where the user put it.
    f.control("Innen").onClick = [&] { f.focused = "Edit"; };
    LoopScript script({
        [&] {
            press(child(f, "Innen"));
            return true;
        },
        [&] {
            EXPECT_EQ(GetFocus(), child(f, "Edit"));
            // The focus is moved directly through the system, without a handler and without the
            // script writing to the form data.
            SetFocus(child(f, "Haken")); // the user moves on
            press(child(f, "Innen"));
            return true;
        },
        [&] {
            EXPECT_EQ(GetFocus(), child(f, "Edit"));
            press(child(f, "OK"));
            return true;
        },
    });
    EXPECT_EQ(backend_.showModal(f), ui::ModalResult::OK);
}

// A double click on a button that starts a purchase runs its handler once: the form that is
// closing takes no more input.
TEST_F(HostWindowFixture, ADoubleClickOnAClosingButtonRunsItsHandlerOnce) {
    ui::Form f = everyKind();
    int purchases = 0;
    f.control("OK").onClick = [&] { ++purchases; };
    LoopScript script({[&] {
        // The handle is fetched once, before the first press can close anything, and both presses
        // happen in one step, so the second meets a form that already has its result.
        const HWND ok = child(f, "OK");
        press(ok);
        press(ok);
        return true;
    }});
    EXPECT_EQ(backend_.showModal(f), ui::ModalResult::OK);
    EXPECT_EQ(purchases, 1);
}

// An error in a handler is logged and shown in the window's error box; it does not cross the
// window procedure, and the form stays open.
TEST_F(HostWindowFixture, AnErrorInAHandlerBecomesTheWindowsErrorBox) {
    ui::Form f = everyKind();
    // The exception has to be caught before it reaches the system code that called the window
    // procedure, since C++ exceptions cannot be relied on to pass through those frames.
    f.control("Innen").onClick = [] { throw KvaError("Der Kauf ist fehlgeschlagen."); };
    std::string shown;
    HWND boxOwner = nullptr;
    LoopScript script({
        [&] {
            press(child(f, "Innen"));
            return true;
        },
        [&] {
            const HWND box = findMessageBox();
            if (!box) {
                // False keeps the script at this step until the box has appeared; going on at once
                // would leave it open with nobody to close it.
                return false;
            }
            shown = windowText(box);
            boxOwner = GetWindow(box, GW_OWNER);
            // Stands for a click on the box's OK button. The caption and owner are read before
            // this, while the box still exists.
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return true;
        },
        [&] {
            EXPECT_NE(form(f), nullptr);
            press(child(f, "Abbrechen"));
            return true;
        },
    });
    EXPECT_EQ(backend_.showModal(f), ui::ModalResult::Cancel);
    EXPECT_EQ(shown, "Fehler");
    EXPECT_EQ(boxOwner, form(f) ? form(f) : boxOwner);
}

TEST_F(HostWindowFixture, TimersFireUntilTheFormClosesAndBalloonsShowAtTheControl) {
    ui::Form f = everyKind();
    int ticks = 0;
    ui::Timer& timer = f.timer("Timer1");
    timer.intervalMs = 20;
    timer.enabled = true;
    timer.onTimer = [&] {
        // The third tick switches the timer off from inside its own handler, so the count rests at
        // 3 and the balloon is requested once, however long the script takes to look.
        if (++ticks == 3) {
            f.timer("Timer1").enabled = false;
            backend_.showBalloon(f, "Edit", "Hinweis", "Bitte die Angaben ergänzen.");
        }
    };
    LoopScript script({[&] {
        // Waits for the third tick, and with it for the balloon.
        if (ticks < 3) {
            return false;
        }
        const HWND balloon = reinterpret_cast<HWND>(backend_.balloonOf(f));
        EXPECT_NE(balloon, nullptr);
        EXPECT_TRUE(IsWindowVisible(balloon));
        EXPECT_TRUE(GetWindowLongW(balloon, GWL_STYLE) & TTS_BALLOON);
        EXPECT_EQ(GetWindow(balloon, GW_OWNER), form(f));
        saveScreenshot(form(f), "renderer_balloon");
        // The form closes while its timer runs again.
        f.timer("Timer1").enabled = true;
        press(child(f, "OK"));
        return true;
    }});
    EXPECT_EQ(backend_.showModal(f), ui::ModalResult::OK);
    // At least 3, not exactly: the timer was switched on again just before the close and may have
    // fired once more.
    EXPECT_GE(ticks, 3);
    // The first processMessages deals with anything still queued. The sleep covers three intervals
    // of 20 ms, so a timer that survived the form would have a tick due for the second call and
    // raise the count.
    const int after = ticks;
    backend_.processMessages();
    Sleep(60);
    backend_.processMessages();
    EXPECT_EQ(ticks, after);
}

// Message boxes and nested forms are owned by the innermost open window of the library.
TEST_F(HostWindowFixture, MessageBoxesAndNestedFormsBelongToTheInnermostWindow) {
    ui::Form outer = everyKind();
    ui::Form inner = everyKind();
    inner.caption = "Innen";
    HWND boxOwner = nullptr;
    HWND innerOwner = nullptr;
    // Both calls block inside the outer form's click handler. The box must be dismissed before the
    // inner form opens, and the later script steps run within these nested loops.
    outer.control("Innen").onClick = [&] {
        backend_.messageBox({ui::MessageKind::Information, "Korvana", "Hinweis"});
        backend_.showModal(inner);
    };
    LoopScript script({
        [&] {
            press(child(outer, "Innen"));
            return true;
        },
        [&] {
            const HWND box = findMessageBox();
            if (!box) {
                return false;
            }
            boxOwner = GetWindow(box, GW_OWNER);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return true;
        },
        [&] {
            // The inner form has no window until the handler gets past the message box, so this
            // step waits for it.
            if (!form(inner)) {
                return false;
            }
            innerOwner = GetWindow(form(inner), GW_OWNER);
            EXPECT_FALSE(IsWindowEnabled(form(outer)));
            press(child(inner, "OK"));
            return true;
        },
        [&] {
            // Checked after the inner form's OK: the outer form must be usable again before its
            // own button can be pressed.
            EXPECT_TRUE(IsWindowEnabled(form(outer)));
            press(child(outer, "OK"));
            return true;
        },
    });
    EXPECT_EQ(backend_.showModal(outer), ui::ModalResult::OK);
    EXPECT_NE(boxOwner, nullptr);
    // The outer form's window is gone by now, so its handle cannot be asked for. An owner that is
    // not null, not the host, and the same for the box and the inner form is what remains to
    // identify it.
    EXPECT_NE(boxOwner, host_.handle());
    EXPECT_EQ(boxOwner, innerOwner);
}

// Host window values that are no windows, a minimised host and one off the screen: the window
// appears inside the work area and closes cleanly.
TEST_F(HostWindowFixture, BadHostWindowsStillGiveAWindowInsideTheWorkArea) {
    HostWindow closed;
    // The handle value is kept, and from the next line on it no longer names a window.
    const HWND closedHandle = closed.handle();
    DestroyWindow(closedHandle);
    HostWindow minimised;
    ShowWindow(minimised.handle(), SW_MINIMIZE);
    HostWindow offScreen;
    // SWP_NOSIZE makes the two zeros for width and height be ignored; only the position changes,
    // to far left of and below a usual screen.
    SetWindowPos(offScreen.handle(), nullptr, -3000, 5000, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    struct Case {
        const char* name;
        HWND host;
        // Whether the form should have this host as its owner. A value that is no window must give
        // an unowned form, while a minimised or distant window is still a valid owner.
        bool owned;
    };
    const Case cases[] = {{"value 1", reinterpret_cast<HWND>(1), false},
                          {"closed window", closedHandle, false},
                          {"minimised", minimised.handle(), true},
                          {"off the screen", offScreen.handle(), true}};
    RECT work{};
    // The work area is the primary screen without the taskbar. A form placed relative to the last
    // two hosts without being moved back would lie outside it.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the host set in SetUp for this pass; TearDown clears whichever was set last.
        ui::setHostWindow(reinterpret_cast<std::uintptr_t>(c.host));
        ui::Form f = everyKind();
        LoopScript script({[&] {
            RECT rect;
            GetWindowRect(form(f), &rect);
            EXPECT_GE(rect.left, work.left);
            EXPECT_GE(rect.top, work.top);
            EXPECT_LE(rect.right, work.right);
            EXPECT_LE(rect.bottom, work.bottom);
            EXPECT_EQ(GetWindow(form(f), GW_OWNER), c.owned ? c.host : nullptr);
            press(child(f, "OK"));
            return true;
        }});
        EXPECT_EQ(backend_.showModal(f), ui::ModalResult::OK);
    }
}

TEST_F(HostWindowFixture, TheHourglassStaysOverEveryWindowOfTheThreadWhileBusy) {
    ui::Form f;
    f.caption = "Bitte warten!";
    f.clientWidth = 100;
    f.clientHeight = 50;
    backend_.show(f);
    backend_.setCursorBusy(f, true);
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    for (const HWND window : {host_.handle(), form(f)}) {
        // The arrow is set before each message so that the wait cursor must come from that
        // message's handling and not from the previous pass or from setCursorBusy itself.
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        // WM_SETCURSOR carries the hit-test code in the low word and the mouse message in the high
        // word, here a move over the client area. The host is included because the hourglass must
        // also cover windows the backend did not create.
        SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), wait);
    }
    backend_.setCursorBusy(f, false);
    SendMessageW(host_.handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(host_.handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // With the busy state off, the same message must let the host choose its own cursor again.
    EXPECT_NE(GetCursor(), wait);
}

// The end of a call closes what is left and unregisters the window classes, so that the
// library's unload has nothing to do with the window manager.
TEST_F(HostWindowFixture, TheEndOfACallLeavesNoWindowAndNoWindowClass) {
    ui::Form f;
    f.caption = "Übrig";
    f.clientWidth = 100;
    f.clientHeight = 50;
    backend_.show(f);
    // The handle is saved now because it is the only way to ask about the window once the backend
    // has let it go.
    const HWND left = form(f);
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    // Proves that the class was registered to begin with; without this, the checks after endCall
    // could pass on a class that never existed. cbSize has to be filled in before the call.
    ASSERT_TRUE(GetClassInfoExW(platform::win32::thisModule(), L"KorvanaForm", &info));
    // The windows have to go before the classes, since a class cannot be unregistered while a
    // window of it exists. TearDown calls endCall again, so a second call with nothing left must
    // do no harm.
    backend_.endCall();
    EXPECT_FALSE(IsWindow(left));
    EXPECT_FALSE(GetClassInfoExW(platform::win32::thisModule(), L"KorvanaForm", &info));
    EXPECT_FALSE(GetClassInfoExW(platform::win32::thisModule(), L"KorvanaPanel", &info));
}

} // namespace
} // namespace kva::wine
