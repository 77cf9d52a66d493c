/*
 * Drawing calls are appended to a list in paint order, so a test can compare what was painted,
 * while text is measured by fixed arithmetic instead of a font.
 */
#include "ui/headless/recording_canvas.h"

#include "common/text.h"

namespace kva::ui::headless {

void RecordingCanvas::frameRect(const CellRect& rect, std::uint32_t color) {
    operations_.push_back({"frame", rect, 0, 0, {}, color});
}

void RecordingCanvas::fillRect(const CellRect& rect, std::uint32_t color) {
    operations_.push_back({"fill", rect, 0, 0, {}, color});
}

int RecordingCanvas::textWidth(const std::string& text) {
    // Code points are counted, not bytes: "100 %" is 5 * 6 = 30 wide, and an umlaut counts once.
    return static_cast<int>(text::codePointCount(text)) * kCharacterWidth;
}

int RecordingCanvas::textHeight(const std::string& text) {
    (void)text;
    return kTextHeight;
}

void RecordingCanvas::textOut(int x, int y, const std::string& text, std::uint32_t color) {
    operations_.push_back({"text", {}, x, y, text, color});
}

} // namespace kva::ui::headless
