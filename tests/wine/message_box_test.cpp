// Message boxes are owned by the host window, centred over it, and give the pressed button.
#include <gtest/gtest.h>

#include "dialog_clicker.h"
#include "host_window.h"
#include "ui/backend.h"
#include "ui/win32/ui_message_box.h"

namespace kva::wine {
namespace {

using ui::MessageButtons;
using ui::MessageKind;
using ui::ModalResult;

// One row of the table: the clicker presses the button with id press, and expected is the answer
// that must come back. In each row the two id lists together cover OK, Cancel, Yes and No, so a
// surplus button fails the test just as a lacking one does.
struct BoxCase {
    const char* name;
    MessageKind kind;
    MessageButtons buttons;
    int press;
    ModalResult expected;
    std::vector<int> shownButtons;
    std::vector<int> absentButtons;
};

const BoxCase kBoxCases[] = {
    {"information",
     MessageKind::Information,
     MessageButtons::OK,
     IDOK,
     ModalResult::OK,
     {IDOK},
     {IDCANCEL, IDYES, IDNO}},
    {"error",
     MessageKind::Error,
     MessageButtons::OK,
     IDOK,
     ModalResult::OK,
     {IDOK},
     {IDCANCEL, IDYES, IDNO}},
    {"question answered yes",
     MessageKind::Question,
     MessageButtons::YesNo,
     IDYES,
     ModalResult::Yes,
     {IDYES, IDNO},
     {IDOK, IDCANCEL}},
    {"question answered no",
     MessageKind::Question,
     MessageButtons::YesNo,
     IDNO,
     ModalResult::No,
     {IDYES, IDNO},
     {IDOK, IDCANCEL}},
};

// Integer division drops a half pixel: edges 100 and 301 give 200. The comparisons of centres
// therefore allow a difference of 2.
POINT centreOf(const RECT& rect) {
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

TEST(MessageBoxes, AreOwnedByTheHostWindowCentredOverItAndAnswerWithThePressedButton) {
    const HostWindow hostWindow;
    ui::setHostWindow(reinterpret_cast<std::uintptr_t>(hostWindow.handle()));
    // Measured once before the loop, as no case moves the host window.
    RECT hostRect;
    GetWindowRect(hostWindow.handle(), &hostRect);
    for (const BoxCase& c : kBoxCases) {
        SCOPED_TRACE(c.name);
        // The clicker has to exist before the box is shown: showMessageBox returns only after a
        // button was pressed, so nothing after it could do the pressing.
        DialogClicker clicker(c.press);
        const ModalResult result = platform::win32::showMessageBox(
            {c.kind, "Korvana", "Gr\u00FC\u00DFe aus dem Test", c.buttons});
        const SeenDialog seen = clicker.result();
        // Ends the test here, because caption, owner and rectangle mean nothing when no dialog was
        // seen.
        ASSERT_TRUE(seen.found);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(seen.caption, "Korvana");
        EXPECT_EQ(seen.text, "Gr\u00FC\u00DFe aus dem Test");
        EXPECT_EQ(seen.owner, hostWindow.handle());
        const POINT boxCentre = centreOf(seen.rect);
        const POINT hostCentre = centreOf(hostRect);
        EXPECT_NEAR(boxCentre.x, hostCentre.x, 2);
        EXPECT_NEAR(boxCentre.y, hostCentre.y, 2);
        for (const int id : c.shownButtons) {
            EXPECT_TRUE(seen.hadButton[id]) << "button " << id;
        }
        for (const int id : c.absentButtons) {
            EXPECT_FALSE(seen.hadButton[id]) << "button " << id;
        }
    }
    // Takes the handle back while hostWindow still exists, so that later tests do not start with
    // this owner.
    ui::setHostWindow(0);
}

// A host window off the screen or minimised: the box still lies inside the work area.
TEST(MessageBoxes, StayInsideTheWorkAreaWhateverTheHostWindow) {
    const HostWindow hostWindow;
    ui::setHostWindow(reinterpret_cast<std::uintptr_t>(hostWindow.handle()));
    RECT work;
    // This is the work area of the primary monitor, in screen coordinates and without the taskbar.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The order matters: the second pass minimises a window that the first pass has already moved
    // off the screen.
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "minimised" : "off the screen");
        if (minimised) {
            ShowWindow(hostWindow.handle(), SW_MINIMIZE);
        } else {
            // SWP_NOSIZE makes the call ignore the two zeros for width and height, and
            // SWP_NOZORDER the null window to insert after, so only the position changes.
            SetWindowPos(hostWindow.handle(), nullptr, 3000, -2000, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER);
        }
        DialogClicker clicker(IDOK);
        platform::win32::showMessageBox(
            {MessageKind::Information, "Korvana", "Hinweis", MessageButtons::OK});
        const SeenDialog seen = clicker.result();
        ASSERT_TRUE(seen.found);
        // The box may touch the edges. Right and bottom of both rectangles lie one past the last
        // pixel, so equality is still inside.
        EXPECT_GE(seen.rect.left, work.left);
        EXPECT_GE(seen.rect.top, work.top);
        EXPECT_LE(seen.rect.right, work.right);
        EXPECT_LE(seen.rect.bottom, work.bottom);
    }
    ui::setHostWindow(0);
}

TEST(MessageBoxes, WithoutAHostWindowStillAppearAndAnswer) {
    // Set explicitly, so the result does not depend on which test ran before.
    ui::setHostWindow(0);
    DialogClicker clicker(IDOK);
    const ModalResult result = platform::win32::showMessageBox(
        {MessageKind::Information, "Korvana", "Ohne Fenster", MessageButtons::OK});
    EXPECT_TRUE(clicker.result().found);
    EXPECT_EQ(result, ModalResult::OK);
}

} // namespace
} // namespace kva::wine
