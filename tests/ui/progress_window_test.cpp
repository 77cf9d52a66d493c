/*
 * Runs the progress window with its real animation thread against a recording surface, and checks
 * both the drawn frames and how the thread ends. The fixture's start() sets the text, shows and
 * activates the window, and returns the recorder of its panel; the test then polls the frame count
 * while the thread draws. Three ways of ending are told apart: Close returns at once and lets the
 * thread run out, destroying an unclosed window waits for it, and joinAnimationThreads waits for
 * threads whose window is already gone.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

#include "ui/headless/headless_backend.h"
#include "ui/progress_references.h"
#include "ui/progress_window.h"

namespace kva::ui {
namespace {

using namespace std::chrono_literals;
using headless::RecordedFrame;
using headless::RecordingSurface;

constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kButtonFace = 0xF0F0F0;

// A half-open range of columns: e is one past the last blue pixel, so {0, 6} covers columns 0 to
// 5. The default value stands for a frame without a bar and can be compared like any other.
struct Bar {
    int a = -1, e = -1; // -1: no bar pixel in the frame
    bool operator==(const Bar&) const = default;
};

// GoogleTest uses this to print a readable range when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Bar& bar) {
    return os << "[" << bar.a << ", " << bar.e << ")";
}

Bar barOf(const RecordedFrame& frame) {
    Bar bar;
    for (int x = 0; x < static_cast<int>(frame.firstRow.size()); ++x) {
        if (frame.firstRow[static_cast<std::size_t>(x)] == kBlue) {
            // The first blue column fixes the start, while the end moves on with each blue column
            // found.
            bar.a = bar.a < 0 ? x : bar.a;
            bar.e = x + 1;
        }
    }
    return bar;
}

// Waits until the surface has at least n frames (or a generous time has passed).
void waitForFrames(const RecordingSurface& surface, std::size_t n) {
    // At most 1000 pauses of 10 ms, about ten seconds. Running out of time is not reported, so a
    // test that indexes into the frames has to check their number itself.
    for (int i = 0; i < 1000 && surface.frameCount() < n; ++i) {
        std::this_thread::sleep_for(10ms);
    }
}

// Frame counts seen a little apart: equal once the thread has ended.
bool framesStopped(const RecordingSurface& surface) {
    const std::size_t before = surface.frameCount();
    // The pause must be longer than the gap between two frames, or a running thread would look
    // stopped.
    std::this_thread::sleep_for(120ms);
    return surface.frameCount() == before;
}

class Progress : public ::testing::Test {
protected:
    headless::HeadlessBackend& ui = headless::install();

    std::shared_ptr<RecordingSurface> start(TForm_Progress& window, const std::string& text) {
        // Has to come before Show, which copies the text into the label; a later assignment stays
        // unseen until the next Show.
        window.s_Text = text;
        window.Show();
        window.Form_Aktivieren();
        // The shared pointer lets a test go on counting frames after the window is destroyed.
        return ui.recorder(window.form(), "Panel1");
    }
};

TEST_F(Progress, LayoutOfTheWindow) {
    TForm_Progress window;
    Form& form = window.form();
    EXPECT_EQ(form.name, "TForm_Progress");
    EXPECT_EQ(form.caption, "Bitte warten!");
    EXPECT_EQ(form.clientWidth, 322);
    EXPECT_EQ(form.clientHeight, 68);
    EXPECT_TRUE(form.stayOnTop);
    EXPECT_TRUE(form.centredOnScreen);
    const Control& label = form.control("Label1");
    const Control& panel = form.control("Panel1");
    EXPECT_EQ((std::array{label.left, label.top, label.width, label.height}),
              (std::array{8, 8, 305, 13}));
    EXPECT_EQ((std::array{panel.left, panel.top, panel.width, panel.height}),
              (std::array{8, 32, 305, 25}));
    // Constructing the window starts no animation.
    EXPECT_EQ(window.ani, nullptr);
}

TEST_F(Progress, TheBarRunsThroughItsPhasesInStepsOfSix) {
    TForm_Progress window;
    const auto surface = start(window, "Marktdaten werden ermittelt...");
    EXPECT_EQ(window.form().control("Label1").text, "Marktdaten werden ermittelt...");
    const auto shown = headless::shownRecords();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "window");
    EXPECT_EQ(shown[0].caption, "Bitte warten!");
    // A window is recorded with its label text, which is thus already set when the window is
    // shown.
    EXPECT_EQ(shown[0].text, "Marktdaten werden ermittelt...");
    EXPECT_TRUE(ui.isBusy(window.form()));
    EXPECT_EQ(ui.timesMovedDown(window.form()), 1);
    ASSERT_NE(surface, nullptr);
    // Enough for a full pass: 50 growing frames, the full bar, 50 shrinking ones, the empty frame
    // 102 and the first two steps back.
    waitForFrames(*surface, 104);
    const std::vector<RecordedFrame> frames = surface->frames();
    ASSERT_GE(frames.size(), 104u);
    // Frame k (from 1): grows to the right, then the left edge follows, then back to the left.
    const auto expected = [](int k) -> Bar {
        // The panel is 305 wide and the frame leaves one pixel on each side, so 303 columns
        // remain. Steps of six reach 300 at frame 50; the next would be 306 and is cut to 303.
        if (k <= 50)
            return {0, 6 * k};
        if (k == 51)
            return {0, 303};
        // Now the left edge moves: 6 at frame 52, 300 at frame 101. One more step would pass the
        // right edge, hence the empty frame 102.
        if (k <= 101)
            return {6 * (k - 51), 303};
        if (k == 102)
            return {};
        // The bar grows back from the right: it starts at 297 in frame 103 and at 291 in frame
        // 104.
        return {303 - 6 * (k - 102), 303};
    };
    for (int k = 1; k <= 104; ++k) {
        const RecordedFrame& frame = frames[static_cast<std::size_t>(k - 1)];
        ASSERT_EQ(barOf(frame), expected(k)) << "frame " << k;
        EXPECT_EQ((std::array{frame.x, frame.y, frame.width, frame.height}),
                  (std::array{1, 1, 303, 23}));
        EXPECT_TRUE(frame.columnsUniform);
        // The last column is blue as soon as the bar touches the right edge, from frame 51 on,
        // with the empty frame as the one exception.
        EXPECT_EQ(frame.firstRow.back(), k >= 51 && k != 102 ? kBlue : kButtonFace) << k;
    }
    window.Close();
    EXPECT_FALSE(ui.isBusy(window.form()));
}

TEST_F(Progress, CloseDoesNotWaitAndTheThreadEndsOnItsOwn) {
    TForm_Progress window;
    const auto surface = start(window, "x");
    waitForFrames(*surface, 2);
    const auto begin = std::chrono::steady_clock::now();
    window.Close();
    // A bound short enough to notice a Close that waits for the thread.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 20ms);
    // Close gives up the window's hold on the animation, even though the thread may still be
    // finishing.
    EXPECT_EQ(window.ani, nullptr);
    EXPECT_TRUE(framesStopped(*surface));
    // The one repaint of the panel that the thread asks for when it ends.
    EXPECT_EQ(surface->invalidations(), 1);
}

TEST_F(Progress, CloseAndFreeRightAwayLeavesNoThreadDrawing) {
    // Declared outside the block so that the recorder outlives the window and can show late
    // frames.
    std::shared_ptr<RecordingSurface> surface;
    {
        TForm_Progress window;
        surface = start(window, "x");
        waitForFrames(*surface, 1);
        window.Close();
    }
    EXPECT_TRUE(framesStopped(*surface));
}

// What an exported call does before it returns: no thread of a closed window runs on after it.
TEST_F(Progress, JoiningAfterCloseAndFreeEndsEveryAnimationThread) {
    std::shared_ptr<RecordingSurface> surface;
    std::shared_ptr<TAnimationThread> thread;
    {
        TForm_Progress window;
        surface = start(window, "x");
        // Taken before Close, which empties window.ani; this copy keeps the thread object alive
        // for the check at the end.
        thread = window.ani;
        waitForFrames(*surface, 1);
        window.Close();
    }
    joinAnimationThreads();
    // Holds without any further pause, because the join has already waited.
    EXPECT_TRUE(thread->Finished());
}

TEST_F(Progress, FreeingWithoutCloseWaitsForTheThread) {
    std::shared_ptr<RecordingSurface> surface;
    {
        TForm_Progress window;
        surface = start(window, "x");
        waitForFrames(*surface, 1);
    }
    // The thread had ended, and repainted the panel, before the window went away.
    EXPECT_EQ(surface->invalidations(), 1);
    // Counted directly after the destructor, with no time allowed: a thread still running would
    // add frames during the pause below.
    const std::size_t frames = surface->frameCount();
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(surface->frameCount(), frames);
}

TEST_F(Progress, HidingAndShowingKeepsTheAnimationAndSetsTheLabelAgain) {
    TForm_Progress window;
    const auto surface = start(window, "erst");
    // Kept for comparison: after hiding and showing, the window must hold this same object and not
    // a second animation.
    const auto animation = window.ani;
    window.Hide();
    EXPECT_FALSE(ui.isShown(window.form()));
    window.s_Text = "dann";
    EXPECT_EQ(window.form().control("Label1").text, "erst");
    const std::size_t before = surface->frameCount();
    // Hiding does not stop the thread, so more frames must arrive while the window is not shown.
    waitForFrames(*surface, before + 3);
    EXPECT_GT(surface->frameCount(), before); // still animating while hidden
    window.Show();
    EXPECT_EQ(window.form().control("Label1").text, "dann");
    EXPECT_EQ(window.ani, animation);
    window.Close();
}

TEST_F(Progress, TwoWindowsAnimateIndependently) {
    TForm_Progress first;
    TForm_Progress second;
    const auto one = start(first, "Download PNG Karte... 1 von 2");
    const auto two = start(second, "Download PDF Karte... 1 von 2");
    // Each window needs a recorder of its own, otherwise the frames of one would hide that the
    // other had stopped.
    ASSERT_NE(one, two);
    waitForFrames(*one, 3);
    waitForFrames(*two, 3);
    first.Close();
    EXPECT_TRUE(framesStopped(*one));
    // Counted after the first window has stopped, so the new frames can only come from the second
    // thread.
    const std::size_t before = two->frameCount();
    waitForFrames(*two, before + 2);
    EXPECT_GT(two->frameCount(), before);
}

TEST_F(Progress, APanelNarrowerThanFiftyPixelsShowsNoBar) {
    TForm_Progress window;
    // Must be set before start(), which begins the drawing. Taking one pixel off each side leaves
    // frames 38 wide; they still arrive, but without a blue pixel.
    window.form().control("Panel1").width = 40;
    const auto surface = start(window, "x");
    waitForFrames(*surface, 5);
    for (const RecordedFrame& frame : surface->frames()) {
        EXPECT_EQ(frame.width, 38);
        EXPECT_EQ(barOf(frame), Bar{});
    }
}

TEST_F(Progress, TheDownloadReferencesAreClosedAndEmptiedTogether) {
    // The function returns a reference to the owning pointer, so the window is stored by assigning
    // to the call. Only the PNG one is filled, which also tests closing with the other empty.
    downloadProgressPNG() = std::make_unique<TForm_Progress>();
    const auto png = start(*downloadProgressPNG(), "Download PNG ");
    closeDownloadProgressWindows(); // the PDF reference is empty: nothing to do for it
    EXPECT_EQ(downloadProgressPNG(), nullptr);
    EXPECT_EQ(downloadProgressPDF(), nullptr);
    // The recorder outlives the window owned by the reference, so it can still show that the
    // thread no longer draws.
    EXPECT_TRUE(framesStopped(*png));
}

} // namespace
} // namespace kva::ui
