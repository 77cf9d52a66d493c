// The Win32 backend: non-modal windows are real windows owned by the host window; the steps of
// the form renderer that comes later say so instead of pretending.
#include <gtest/gtest.h>

#include "common/error.h"
#include "dialog_clicker.h"
#include "host_window.h"
#include "platform/ui_default.h"
#include "platform/win32/ui_backend_win32.h"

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
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 120);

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

TEST(Win32Backend, RendererStepsOfALaterVersionRaiseNotBuilt) {
    const auto backend = platform::createDefaultUiBackend();
    ui::Form form = progressForm();
    EXPECT_THROW(backend->showModal(form), NotBuiltError);
    EXPECT_THROW(backend->surface(form, "Image"), NotBuiltError);
    EXPECT_THROW(backend->showBalloon(form, "Edit", "Titel", "Text"), NotBuiltError);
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
