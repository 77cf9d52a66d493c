#pragma once
// Row ids of one download run: random from 0 to kHoechsteZeilenId, distinct within the window.
// A drawn id that is taken gives way to the next free one, wrapping around; once all of them
// are taken the ids go on above, so every row gets one without an endless search.
#include <random>
#include <string>

#include "dialogs/KVA_Form_Download.h"

namespace kva::session {

inline constexpr int kHoechsteZeilenId = 499;

class ZeilenIds {
public:
    ZeilenIds();
    std::string neue(const dialogs::TKVA_Form_Download& fenster);

private:
    std::mt19937 generator_;
};

} // namespace kva::session
