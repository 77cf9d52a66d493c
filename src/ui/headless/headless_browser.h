#pragma once
// The headless backend's browser: every navigation, post, refresh and form submission is a real
// request through the Http port (time-outs and trusted authorities as for the shop's web site,
// the system's proxy). The answer is kept as the page's HTML; its forms and script errors are
// read by the convention of html_page.h. The page's scripts do not run: firing a form event is
// recorded only, and a page's script errors are reported to the handler when the page has
// loaded, during the call that loaded it.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ui/browser.h"
#include "ui/headless/html_page.h"

namespace kva::ui::headless {

class HeadlessBrowser : public Browser {
public:
    void navigate(const std::string& url) override;
    void post(const std::string& url, const std::string& body, const std::string& headers) override;
    // Repeats the request of the current page (a post with its body), keeping what the user
    // typed into its forms, as browsers restore a reloaded page's fields.
    void refresh() override;
    std::string locationURL() const override;
    bool hasDocument() const override;
    std::string lostPostAnswer() const override { return lostPostAnswer_; }
    bool fireFormEvent(const std::string& formName, const std::string& eventName) override;
    bool submitForm(const std::string& formName) override;
    void setScriptErrorHandler(ScriptErrorHandler handler) override;

    // What the scripted user sees and does.
    // The markup of the page; a short error page when it could not be loaded.
    const std::string& html() const { return html_; }
    // The HTTP status of the page; 0 when it could not be loaded.
    int status() const { return status_; }
    // Why the page could not be loaded; empty when it was.
    const std::string& loadError() const { return loadError_; }
    // Types the value into a field of the page's form; raises KvaError when the page has no
    // form of that name.
    void setField(const std::string& formName, const std::string& field, const std::string& value);
    // The fields the form would send now (the page's values with what the user typed).
    std::vector<std::pair<std::string, std::string>> fieldsOf(const std::string& formName) const;
    // Every event fired on a form, as "form:event", in order.
    const std::vector<std::string>& firedEvents() const { return firedEvents_; }

private:
    struct Request {
        std::string method;
        std::string url;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
    };

    void load(const Request& request);

    bool loaded_ = false;
    Request current_;
    std::string html_;
    int status_ = 0;
    std::string loadError_;
    std::string lostPostAnswer_;
    HtmlPage page_;
    std::map<std::string, std::map<std::string, std::string>> typed_; // form -> field -> value
    std::vector<std::string> firedEvents_;
    ScriptErrorHandler handler_;
};

} // namespace kva::ui::headless
