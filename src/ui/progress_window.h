#pragma once
// TForm_Progress: the small stay-on-top wait window with a one-line text and an animated bar that
// the flows show while the calling thread is blocked.
#include <memory>
#include <string>

#include "ui/animation_thread.h"
#include "ui/form.h"

namespace kva::ui {

class TForm_Progress {
public:
    static constexpr int kAnimationInterval = 25;
    static constexpr std::uint32_t kBarColor = 0x0000FF; // blue, as 0x00RRGGBB
    static constexpr int kPanelBevel = 1;

    // Builds the window from its layout; no animation yet. The flows pass no owner.
    TForm_Progress();
    // Destroy: stops and waits for an animation that was not asked to stop yet.
    ~TForm_Progress();
    TForm_Progress(const TForm_Progress&) = delete;
    TForm_Progress& operator=(const TForm_Progress&) = delete;

    // Shows the window (not modal); FormShow runs.
    void Show();
    void Hide();
    // Hides the window; FormClose runs.
    void Close();

    void FormShow();
    void Form_Aktivieren();
    void FormClose();

    Form& form() { return form_; }

    std::string s_Text;
    std::shared_ptr<TAnimationThread> ani;

private:
    // Stops an animation that was not asked to stop yet and waits for its thread.
    void stopAnimation();

    Form form_;
};

} // namespace kva::ui
