#pragma once
// The scripted user in front of the Windows library's real windows: a thread of the stand-in
// that plays an answers file (src/ui/headless/ANSWERS.md) on the windows of the process, as the
// headless user does on the Linux library's forms. It finds forms and controls by the names the
// library's windows carry, clicks, types and selects through the messages a person's input
// sends, answers every message box, and notes what each box and form showed. When the answers
// for a box or form run out it gives the unasked answer: OK for one button, No for a question,
// Cancel where the box offers it, and forms are closed as with their close box. Pages, grids
// and timers are not played (the pages are not rendered under Wine).
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace korvana_host {

class ScriptedUser {
public:
    struct Answer {
        int line = 0;
        std::string action; // click, text, select; for message boxes the button
        std::string control;
        std::string value;
    };

    // Raises std::runtime_error for a file that cannot be read or a line that cannot be played.
    explicit ScriptedUser(const std::string& answersFile);
    ~ScriptedUser();
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    // Stops watching and returns what was shown, in order: message boxes with caption, text and
    // the answer given; forms ("form") with their name, other windows ("window") with their
    // caption; a line that could not be played ("error").
    nlohmann::json stop();

private:
    struct Showing {
        std::string name;
        unsigned long lastAction = 0;
        bool done = false;
    };

    void watch();
    void answerBox(void* box);
    void noteWindow(void* window);
    void playStep(void* window, Showing& showing);
    bool play(void* form, const Answer& answer, std::string& problem);
    void note(nlohmann::json entry);

    std::map<std::string, std::deque<Answer>> answers_; // by form name, "message" for boxes
    std::map<void*, Showing> showing_;
    nlohmann::json shown_ = nlohmann::json::array();
    std::mutex mutex_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace korvana_host
