/*
 * Builds a small wait window and lets a separate thread draw a moving bar on its panel. Showing
 * the window does not start the bar: Form_Aktivieren() is a call of its own. s_Text has to be set
 * before the window is shown, because FormShow() copies it into the label at that moment.
 */
#include "ui/progress_window.h"

#include "ui/backend.h"

namespace kva::ui {

namespace {

// The colour of a panel without its own colour (the system's button face).
constexpr std::uint32_t kButtonFaceRgb = 0xF0F0F0;

// Swaps the outer bytes and keeps the middle one: 0x112233 becomes 0x332211.
std::uint32_t bgrToRgb(std::uint32_t bgr) {
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

} // namespace

TForm_Progress::TForm_Progress() {
    form_.name = "TForm_Progress";
    form_.caption = "Bitte warten!";
    form_.clientWidth = 322;
    form_.clientHeight = 68;
    form_.stayOnTop = true;
    form_.centredOnScreen = true;
    form_.add(ControlKind::Label, "Label1", 8, 8, 305, 13).align = TextAlign::Centre;
    form_.add(ControlKind::Panel, "Panel1", 8, 32, 305, 25).bevel = Bevel::Lowered;
    // The handlers hold the address of this object, so a copied form would call back into the
    // original window.
    form_.onShow = [this] { FormShow(); };
    form_.onClose = [this] { FormClose(); };
}

TForm_Progress::~TForm_Progress() {
    stopAnimation();
    backend().destroy(form_);
}

void TForm_Progress::stopAnimation() {
    // An animation already asked to stop is only let go here, without waiting for it.
    if (ani && !ani->Terminated()) {
        ani->Terminate();
        ani->WaitFor();
    }
    ani.reset();
}

void TForm_Progress::Show() {
    backend().show(form_);
}

void TForm_Progress::Hide() {
    backend().hide(form_);
}

void TForm_Progress::Close() {
    backend().hide(form_);
    FormClose();
}

void TForm_Progress::FormShow() {
    form_.control("Label1").text = s_Text;
}

void TForm_Progress::Form_Aktivieren() {
    // A second activation replaces the running animation; two threads must not draw on one panel.
    stopAnimation();
    UiBackend& ui = backend();
    ui.setCursorBusy(form_, true);
    const Control& panel = form_.control("Panel1");
    // One pixel stays free at each edge for the bevel: the panel of 305 by 25 gives 1, 1, 304, 24.
    const TRect paintRect{kPanelBevel, kPanelBevel, panel.width - kPanelBevel,
                          panel.height - kPanelBevel};
    const std::uint32_t background = panel.color ? bgrToRgb(*panel.color) : kButtonFaceRgb;
    ani = TAnimationThread::create(ui.surface(form_, "Panel1"), paintRect, background, kBarColor,
                                   kAnimationInterval);
    ui.moveDownByOwnHeight(form_);
    ui.processMessages();
}

void TForm_Progress::FormClose() {
    backend().setCursorBusy(form_, false);
    if (ani) {
        // Asks the thread to stop but does not wait for it, unlike stopAnimation().
        ani->Terminate();
        ani.reset();
    }
}

} // namespace kva::ui
