#pragma once
// A canvas that keeps what was painted on it, for tests of owner-drawn cells. Text metrics are
// those of an 8-point font: 6 pixels per character, 13 pixels high.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/canvas.h"

namespace kva::ui::headless {

struct PaintOperation {
    std::string kind; // "frame", "fill" or "text"
    CellRect rect;    // frame and fill
    int x = 0, y = 0; // text
    std::string text;
    std::uint32_t color = 0;
};

class RecordingCanvas : public Canvas {
public:
    static constexpr int kCharacterWidth = 6;
    static constexpr int kTextHeight = 13;

    void frameRect(const CellRect& rect, std::uint32_t color) override;
    void fillRect(const CellRect& rect, std::uint32_t color) override;
    int textWidth(const std::string& text) override;
    int textHeight(const std::string& text) override;
    void textOut(int x, int y, const std::string& text, std::uint32_t color) override;

    const std::vector<PaintOperation>& operations() const { return operations_; }

private:
    std::vector<PaintOperation> operations_;
};

} // namespace kva::ui::headless
