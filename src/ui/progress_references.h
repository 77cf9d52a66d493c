#pragma once
// The two progress windows of the product download, shared by the whole library: one for the
// image download, one for the document download. Empty when no such window is open.
#include <memory>

#include "ui/progress_window.h"

namespace kva::ui {

std::unique_ptr<TForm_Progress>& downloadProgressPNG();
std::unique_ptr<TForm_Progress>& downloadProgressPDF();

// Closes and releases whatever the two references hold and empties them.
void closeDownloadProgressWindows();

} // namespace kva::ui
