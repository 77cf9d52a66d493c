/*
 * Holds two separate window references as function-local statics, created on first use and
 * returned by reference, so that callers can fill, test or reset them in place.
 */
#include "ui/progress_references.h"

namespace kva::ui {

std::unique_ptr<TForm_Progress>& downloadProgressPNG() {
    static std::unique_ptr<TForm_Progress> window;
    return window;
}

std::unique_ptr<TForm_Progress>& downloadProgressPDF() {
    static std::unique_ptr<TForm_Progress> window;
    return window;
}

void closeDownloadProgressWindows() {
    for (auto* reference : {&downloadProgressPNG(), &downloadProgressPDF()}) {
        if (*reference) {
            (*reference)->Close();
            reference->reset();
        }
    }
}

} // namespace kva::ui
