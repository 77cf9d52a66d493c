/*
 * Reads and writes values below HKEY_CURRENT_USER. Except for createKey, the functions work on a
 * key that exists already: each opens it through OpenKey with the access it needs, and the key is
 * closed when the function is left. For reading and deleting, a missing key or value is an
 * ordinary result; writing to a missing key throws, so createKey has to come before the first
 * write.
 */
#include "ports/registry.h"

#include <windows.h>

#include "common/error.h"
#include "platform/win32/wide_text.h"

namespace kva::platform::registry {

namespace {

using win32::widen;

// An open key below HKEY_CURRENT_USER; never creates one.
class OpenKey {
public:
    OpenKey(const std::string& key, REGSAM access) {
        opened_ =
            RegOpenKeyExW(HKEY_CURRENT_USER, widen(key).c_str(), 0, access, &key_) == ERROR_SUCCESS;
    }
    ~OpenKey() {
        if (opened_) {
            RegCloseKey(key_);
        }
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    bool opened() const { return opened_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
    bool opened_ = false;
};

KvaError notOpened(const std::string& key) {
    return KvaError("Der Registrierungsschlüssel \"" + key + "\" konnte nicht geöffnet werden.");
}

void setValue(const std::string& key, const std::string& name, DWORD type, const void* data,
              DWORD size) {
    const OpenKey open(key, KEY_SET_VALUE);
    if (!open.opened()) {
        throw notOpened(key);
    }
    if (RegSetValueExW(open.get(), widen(name).c_str(), 0, type, static_cast<const BYTE*>(data),
                       size) != ERROR_SUCCESS) {
        throw KvaError("Der Wert \"" + name + "\" konnte nicht in den Registrierungsschlüssel \"" +
                       key + "\" geschrieben werden.");
    }
}

} // namespace

bool keyExists(const std::string& key) {
    return OpenKey(key, KEY_READ).opened();
}

// A key that exists already is opened and left as it is, and missing parent keys are created too.
void createKey(const std::string& key) {
    HKEY created = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, widen(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ, nullptr, &created, nullptr) != ERROR_SUCCESS) {
        throw KvaError("Der Registrierungsschlüssel \"" + key + "\" konnte nicht angelegt werden.");
    }
    RegCloseKey(created);
}

std::optional<std::string> readString(const std::string& key, const std::string& name) {
    const OpenKey open(key, KEY_READ);
    if (!open.opened()) {
        return std::nullopt;
    }
    const std::wstring valueName = widen(name);
    // Asks for the size first and then reads; a value that grew between the two calls starts the
    // round again with the new size.
    for (;;) {
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExW(open.get(), valueName.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS) {
            return std::nullopt;
        }
        if (type != REG_SZ && type != REG_EXPAND_SZ) {
            throw KvaError("Ungültiger Datentyp für '" + name + "'");
        }
        // One character more than needed, which also covers an odd byte count: 7 bytes give 3 + 1
        // characters, room for 8 bytes.
        std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
        DWORD got = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        const LONG result = RegQueryValueExW(open.get(), valueName.c_str(), nullptr, &type,
                                             reinterpret_cast<BYTE*>(buffer.data()), &got);
        if (result == ERROR_MORE_DATA) {
            continue; // grew meanwhile
        }
        if (result != ERROR_SUCCESS) {
            return std::nullopt;
        }
        buffer.resize(got / sizeof(wchar_t));
        // The registry stores a string as it was written, with or without terminating zeros, so
        // they are stripped here.
        while (!buffer.empty() && buffer.back() == L'\0') {
            buffer.pop_back();
        }
        return win32::narrow(buffer);
    }
}

void writeString(const std::string& key, const std::string& name, const std::string& value) {
    const std::wstring wide = widen(value);
    // The size is in bytes and includes the terminating zero: "abc" takes (3 + 1) * 2 = 8.
    setValue(key, name, REG_SZ, wide.c_str(),
             static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

void writeDword(const std::string& key, const std::string& name, std::uint32_t value) {
    const DWORD data = value;
    setValue(key, name, REG_DWORD, &data, sizeof data);
}

bool deleteValue(const std::string& key, const std::string& name) {
    const OpenKey open(key, KEY_SET_VALUE);
    // False covers a missing key, a missing value and denied access alike.
    return open.opened() && RegDeleteValueW(open.get(), widen(name).c_str()) == ERROR_SUCCESS;
}

} // namespace kva::platform::registry
