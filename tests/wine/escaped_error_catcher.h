#pragma once
// Catches the Windows exception by which an escaped error reaches the host. mingw has no
// __try: a vectored handler takes the exception first, copies the message out of its
// arguments and lets the (continuable) raise return, so the process goes on.
#include <windows.h>
// The form toolkit has a type of that name.
#undef MessageBox

#include <string>

namespace kva::wine {

class EscapedErrorCatcher {
public:
    EscapedErrorCatcher();
    ~EscapedErrorCatcher();
    EscapedErrorCatcher(const EscapedErrorCatcher&) = delete;
    EscapedErrorCatcher& operator=(const EscapedErrorCatcher&) = delete;

    // How many escaped errors arrived, and the message of the last one (UTF-8).
    int count() const;
    std::string lastMessage() const;
    // The argument count of the last exception.
    DWORD lastArgumentCount() const;

private:
    void* handler_ = nullptr;
};

} // namespace kva::wine
