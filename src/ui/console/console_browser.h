#pragma once
// The console backend's browser: the person at the terminal opens the address in a browser of
// their own. The console prints every address the page is to show; a post is announced as a
// page to be completed in a browser (its data, which may hold a password, is not printed), and
// the person confirms when done. Submitting a page's form asks whether the page accepted the
// input and reports the answer as the page's validation message ("Validierung OK" or a
// "Validierungsfehler").
#include <iosfwd>

#include "ui/browser.h"

namespace kva::ui::console {

class ConsoleBrowser : public Browser {
public:
    ConsoleBrowser(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

    void navigate(const std::string& url) override;
    void post(const std::string& url, const std::string& body, const std::string& headers) override;
    void refresh() override;
    std::string locationURL() const override { return location_; }
    // The person's browser holds the page once an address was given.
    bool hasDocument() const override { return !location_.empty(); }
    // The person's browser sends the post and shows its answer; the library sends nothing.
    std::string lostPostAnswer() const override { return {}; }
    bool fireFormEvent(const std::string& formName, const std::string& eventName) override;
    bool submitForm(const std::string& formName) override;
    void setScriptErrorHandler(ScriptErrorHandler handler) override;

private:
    // One answer line; empty when the input has ended.
    std::string ask(const std::string& prompt);

    std::istream& in_;
    std::ostream& out_;
    std::string location_;
    ScriptErrorHandler handler_;
};

} // namespace kva::ui::console
