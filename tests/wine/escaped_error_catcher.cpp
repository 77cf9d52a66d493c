/*
 * Counts exceptions that carry one agreed code and keeps the latest one's text and argument count;
 * other codes go on to the next handler. A vectored handler gets no context pointer, so the
 * results live in namespace variables. Constructing a catcher resets them, so two alive at once
 * would share one set of results.
 */
#include "escaped_error_catcher.h"

#include "common/text.h"
#include "ports/host.h"

namespace kva::wine {

namespace {

int caught = 0;
std::u16string message;
DWORD argumentCount = 0;

LONG CALLBACK onException(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if (record.ExceptionCode != platform::host::kEscapedErrorCode) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    ++caught;
    argumentCount = record.NumberParameters;
    message.clear();
    // Argument 0 is the address of the UTF-16 text, argument 1 its length in code units. With
    // fewer arguments or a null address the message stays empty.
    if (record.NumberParameters >= 2 && record.ExceptionInformation[0] != 0) {
        message.assign(reinterpret_cast<const char16_t*>(record.ExceptionInformation[0]),
                       record.ExceptionInformation[1]);
    }
    return EXCEPTION_CONTINUE_EXECUTION;
}

} // namespace

EscapedErrorCatcher::EscapedErrorCatcher() : handler_(AddVectoredExceptionHandler(1, onException)) {
    caught = 0;
    message.clear();
    argumentCount = 0;
}

EscapedErrorCatcher::~EscapedErrorCatcher() {
    RemoveVectoredExceptionHandler(handler_);
}

int EscapedErrorCatcher::count() const {
    return caught;
}

std::string EscapedErrorCatcher::lastMessage() const {
    return text::utf16ToUtf8(message);
}

DWORD EscapedErrorCatcher::lastArgumentCount() const {
    return argumentCount;
}

} // namespace kva::wine
