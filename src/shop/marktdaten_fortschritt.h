#pragma once
// The wait window the shop client shows around a blocking step; closed and freed on every path.
#include <memory>
#include <string>

namespace kva::ui {
class TForm_Progress;
}

namespace kva::shop {

class Fortschrittsanzeige {
public:
    // Shows nothing when zeigen is false.
    Fortschrittsanzeige(bool zeigen, const std::string& text);
    ~Fortschrittsanzeige();
    Fortschrittsanzeige(const Fortschrittsanzeige&) = delete;
    Fortschrittsanzeige& operator=(const Fortschrittsanzeige&) = delete;

private:
    std::unique_ptr<ui::TForm_Progress> form_;
};

} // namespace kva::shop
