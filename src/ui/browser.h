#pragma once
// The embedded web browser of a form's Browser control: a port of the form toolkit. A dialog asks
// the backend for the browser of its control (UiBackend::browser) and drives it through this
// interface; it never sees how the page is shown.
//
// Implementations:
// - Win32: Internet Explorer's WebBrowser control hosted in the control's window.
// - headless (tests): every navigation, post, refresh and form submission is a real request
//   through the Http port, so the shop simulator sees what a user's browser would send; the
//   fetched page is kept as HTML, and its forms and script errors are read from it by a simple
//   convention (src/ui/headless/headless_browser.h).
// - console: the person opens the address in a browser of their own; the console prints it and
//   asks a question where the page's answer matters.
//
// Contract, the same for every implementation:
// - All calls and all notifications happen on the thread of the form's modal loop. The
//   script-error handler runs during a call of this interface or while the modal loop runs
//   (UiBackend::processMessages, timers); never on another thread, never after the browser was
//   released. It must not throw: an exception would cross the window procedure.
// - Navigation does not raise an error when the page cannot be reached: like a user's browser it
//   then shows an error page (hasDocument() is true, locationURL() the requested address) and
//   the failure is logged. Errors are raised only for misuse (an unknown control, a browser of
//   a form that is not shown).
// - A page's script error never opens a dialog of the browser's own; it goes to the handler
//   (when none is set it is dropped).
#include <functional>
#include <string>

#include "ui/form.h"

namespace kva::ui {

class Browser {
public:
    using ScriptErrorHandler = std::function<void(const std::string& errorMessage)>;

    virtual ~Browser() = default;

    // Opens the address with a plain GET request (no data, no extra headers).
    virtual void navigate(const std::string& url) = 0;
    // Sends a form post to the address: body as the bytes to send, headers as the header text a
    // browser takes with a post ("Name: value" lines; each ended by any mix of CR and LF).
    virtual void post(const std::string& url, const std::string& body,
                      const std::string& headers) = 0;
    // Loads the current page again (a normal refresh); nothing happens before a navigation.
    virtual void refresh() = 0;
    // The address of the page shown; empty before the first navigation.
    virtual std::string locationURL() const = 0;
    // Whether a document is loaded.
    virtual bool hasDocument() const = 0;
    // A post may buy: it is never sent a second time. When the last post may have reached the
    // server but its answer did not arrive, why (a technical text); empty when the answer came,
    // when the server was not reached, or when the last request was no post.
    virtual std::string lostPostAnswer() const = 0;
    // On the document's form of that name (from the document's forms collection): creates an
    // event object of the document and fires the event (e.g. "onSubmit") with it. False when
    // there is no document or no such form.
    virtual bool fireFormEvent(const std::string& formName, const std::string& eventName) = 0;
    // Submits the document's form of that name as the page defines it (its action and method
    // with its fields). False when there is no document or no such form.
    virtual bool submitForm(const std::string& formName) = 0;
    // Receives the page's script errors: the text of the property "errorMessage" of the
    // document window's current event. Replaces an earlier handler; an empty one removes it.
    virtual void setScriptErrorHandler(ScriptErrorHandler handler) = 0;
};

// For backends: raises KvaError unless the form has a Browser control of that name.
void requireBrowserControl(const Form& form, const std::string& control);

} // namespace kva::ui
