// The Win32 backend: non-modal windows are real windows owned by the host window, with labels
// and panels as child windows and the panel as the progress animation's drawing surface.
#include <gtest/gtest.h>

#include <vector>

#include "common/error.h"
#include "dialog_clicker.h"
#include "host_window.h"
#include "screen_dpi.h"
#include "ui/progress_window.h"
#include "ui/win32/ui_backend_win32.h"
#include "ui/win32/ui_default.h"

namespace kva::wine {
namespace {

ui::Form progressForm() {
    ui::Form form;
    form.name = "TForm_Progress";
    form.caption = "Bitte warten \u2026";
    form.clientWidth = 300;
    form.clientHeight = 120;
    return form;
}

TEST(Win32Backend, ShowHideAndDestroyAWindowOwnedByTheHostWindow) {
    const HostWindow hostWindow;
    ui::setHostWindow(reinterpret_cast<std::uintptr_t>(hostWindow.handle()));
    platform::win32::Win32Backend backend;
    ui::Form form = progressForm();
    bool shown = false;
    form.onShow = [&] { shown = true; };

    backend.show(form);
    const HWND window = reinterpret_cast<HWND>(backend.windowOf(form));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetWindow(window, GW_OWNER), hostWindow.handle());
    EXPECT_EQ(windowText(window), "Bitte warten \u2026");
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, scaled(300));
    EXPECT_EQ(client.bottom, scaled(120));

    RECT before;
    GetWindowRect(window, &before);
    backend.moveDownByOwnHeight(form);
    RECT after;
    GetWindowRect(window, &after);
    EXPECT_EQ(after.top, before.bottom);
    EXPECT_EQ(after.left, before.left);

    backend.processMessages();
    backend.hide(form);
    EXPECT_FALSE(IsWindowVisible(window));
    backend.destroy(form);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(backend.windowOf(form), 0u);
    ui::setHostWindow(0);
}

TEST(Win32Backend, AControlOfAFormThatIsNotShownHasNoSurface) {
    const auto backend = platform::createDefaultUiBackend();
    ui::Form form = progressForm();
    form.add(ui::ControlKind::Edit, "Edit", 8, 8, 100, 21);
    EXPECT_THROW(backend->surface(form, "Edit"), KvaError);
    EXPECT_THROW(backend->showBalloon(form, "Edit", "Titel", "Text"), KvaError);
}

// The progress window's layout: a centred label and a panel whose window the animation draws
// into from its own thread.
TEST(Win32Backend, LabelsAndPanelsAreChildWindowsAndThePanelIsADrawingSurface) {
    platform::win32::Win32Backend backend;
    ui::Form form = progressForm();
    form.add(ui::ControlKind::Label, "Label1", 8, 8, 280, 13);
    form.add(ui::ControlKind::Panel, "Panel1", 8, 32, 280, 25);
    form.onShow = [&] { form.control("Label1").text = "Marktdaten werden ermittelt..."; };

    backend.show(form);
    const HWND label = reinterpret_cast<HWND>(backend.windowOf(form, "Label1"));
    const HWND panel = reinterpret_cast<HWND>(backend.windowOf(form, "Panel1"));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(GetParent(panel), reinterpret_cast<HWND>(backend.windowOf(form)));
    EXPECT_EQ(windowText(label), "Marktdaten werden ermittelt...");
    RECT outer;
    GetWindowRect(panel, &outer);
    EXPECT_EQ(outer.right - outer.left, scaled(280));
    EXPECT_EQ(outer.bottom - outer.top, scaled(25));

    // A second showing runs the show handler again and shows its text.
    form.onShow = [&] { form.control("Label1").text = "Download PNG Karte... 1/2"; };
    backend.show(form);
    EXPECT_EQ(windowText(label), "Download PNG Karte... 1/2");

    const auto surface = backend.surface(form, "Panel1");
    const std::vector<std::uint32_t> blue(278 * 23, 0x000000FF);
    EXPECT_TRUE(surface->drawFrame(1, 1, 278, 23, blue));
    const HDC dc = GetWindowDC(panel);
    // The frame is given at 96 dpi and covers the same part of the panel at any dpi.
    EXPECT_EQ(GetPixel(dc, scaled(10), scaled(10)), RGB(0, 0, 255));
    // The frame's last pixel, inside the bevel.
    EXPECT_EQ(GetPixel(dc, scaled(279) - 1, scaled(24) - 1), RGB(0, 0, 255));
    EXPECT_NE(GetPixel(dc, scaled(279), scaled(24)), RGB(0, 0, 255));
    ReleaseDC(panel, dc);
    EXPECT_FALSE(surface->drawFrame(1, 1, 278, 23, {})); // fewer pixels than the frame
    surface->invalidate();

    backend.destroy(form);
    EXPECT_FALSE(surface->drawFrame(1, 1, 278, 23, blue)); // the window is gone
}

TEST(Win32Backend, TheProgressWindowAnimatesInARealWindow) {
    ui::setBackend(platform::createDefaultUiBackend());
    {
        ui::TForm_Progress progress;
        progress.s_Text = "Marktdaten werden ermittelt...";
        progress.Show();
        progress.Form_Aktivieren();
        ASSERT_NE(progress.ani, nullptr);
        Sleep(150);
        auto& backend = static_cast<platform::win32::Win32Backend&>(ui::backend());
        EXPECT_EQ(windowText(reinterpret_cast<HWND>(backend.windowOf(progress.form(), "Label1"))),
                  "Marktdaten werden ermittelt...");
        progress.Close();
    }
    ui::setBackend(platform::createDefaultUiBackend());
}

TEST(Win32Backend, MessageBoxesGoThroughTheBackend) {
    const auto backend = platform::createDefaultUiBackend();
    DialogClicker clicker(IDNO);
    EXPECT_EQ(backend->messageBox(
                  {ui::MessageKind::Question, "Frage", "Ja oder nein?", ui::MessageButtons::YesNo}),
              ui::ModalResult::No);
    EXPECT_TRUE(clicker.result().found);
}

} // namespace
} // namespace kva::wine
