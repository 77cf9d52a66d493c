#pragma once
// The small pictures the dialogs show: the information sign of the map and download windows and
// the two states of a download. Drawn here, so that every backend has them without files.
#include "ui/form.h"

namespace kva::dialogs::symbole {

// A blue disc with a white "i".
ui::Bitmap information(int groesse);
// A green disc with a white tick: downloaded.
ui::Bitmap heruntergeladen(int groesse);
// A red disc with a white cross: not downloaded.
ui::Bitmap nichtHeruntergeladen(int groesse);

} // namespace kva::dialogs::symbole
