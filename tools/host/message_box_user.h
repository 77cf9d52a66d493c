#pragma once
// The user in front of the Windows library's message boxes: a thread of the stand-in that
// answers every message box of the process, from the "message" lines of an answers file or with
// the unasked answer (OK for one button, No for a question, Cancel where the box offers it), and
// notes what each box and window showed. Nobody clicks inside the forms: a form the user could
// close is closed unasked (Cancel), as the headless user does when its answers run out.
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace korvana_host {

class MessageBoxUser {
public:
    // Raises std::runtime_error for a file that cannot be read or a line that is not a
    // message answer (OK, Cancel, Yes, No).
    explicit MessageBoxUser(const std::string& answersFile);
    ~MessageBoxUser();
    MessageBoxUser(const MessageBoxUser&) = delete;
    MessageBoxUser& operator=(const MessageBoxUser&) = delete;

    // Stops watching and returns what was shown, in order: message boxes with caption, text and
    // the answer given; forms ("form") and other windows ("window") with their caption.
    nlohmann::json stop();

private:
    void watch();
    void answer(void* box);
    void noteWindow(void* window);

    std::deque<std::string> answers_;
    nlohmann::json shown_ = nlohmann::json::array();
    std::mutex mutex_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace korvana_host
