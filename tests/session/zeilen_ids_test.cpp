// The row ids of a download window: distinct, within 0 to 499 while there is room, and found for
// as many rows as a window gets.
#include <gtest/gtest.h>

#include <set>

#include "session/zeilen_ids.h"
#include "ui/headless/headless_backend.h"

namespace kva::session {
namespace {

TEST(ZeilenIds, EveryRowGetsAnIdOfItsOwnAlsoBeyondFiveHundred) {
    ui::headless::install();
    dialogs::TKVA_Form_Download fenster;
    ZeilenIds ids;
    std::set<int> vergeben;
    constexpr int kZeilen = 650;
    for (int i = 0; i < kZeilen; ++i) {
        const std::string id = ids.neue(fenster);
        fenster.addToVST(id, "AZ", "Stadtplan", "", "04.01.2027");
        vergeben.insert(std::stoi(id));
    }
    ASSERT_EQ(vergeben.size(), static_cast<std::size_t>(kZeilen));
    // The first 500 fill 0 to 499; the rest follow right above.
    EXPECT_EQ(*vergeben.begin(), 0);
    EXPECT_EQ(*vergeben.rbegin(), kZeilen - 1);
}

} // namespace
} // namespace kva::session
