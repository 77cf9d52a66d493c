/*
 * Wraps the platform's dynamic loader behind one set of functions, with a Windows and a dlopen
 * version of each. The handle from loadLibrary is passed to symbolOf and finally to unloadLibrary,
 * after which addresses found through it are invalid.
 */
#include "library_loader.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <climits>
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace korvana_host {

#ifdef _WIN32

void* loadLibrary(const std::string& path, std::string& error) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        error = "LoadLibrary failed for " + path + " (" + std::to_string(GetLastError()) + ")";
    }
    return reinterpret_cast<void*>(module);
}

void* symbolOf(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void unloadLibrary(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

std::string defaultLibraryPath(const char*) {
    char buffer[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    std::string exe(buffer);
    // Without a separator find_last_of gives npos, and npos + 1 is 0, so the bare file name
    // remains.
    return exe.substr(0, exe.find_last_of("\\/") + 1) + "korvana.dll";
}

#else

void* loadLibrary(const std::string& path, std::string& error) {
    // RTLD_NOW resolves undefined functions at once, so a missing dependency fails here and not in
    // the middle of a call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Reading dlerror clears it, so it is read once and kept.
        const char* reason = dlerror();
        error = reason != nullptr ? reason : ("dlopen failed for " + path);
    }
    return handle;
}

void* symbolOf(void* library, const char* name) {
    return dlsym(library, name);
}

void unloadLibrary(void* library) {
    dlclose(library);
}

std::string defaultLibraryPath(const char* argv0) {
    char buffer[PATH_MAX] = {};
    // readlink writes no terminator; the string is built from the returned count.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    std::string exe = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : argv0;
    return exe.substr(0, exe.find_last_of('/') + 1) + "libkorvana.so";
}

#endif

} // namespace korvana_host
