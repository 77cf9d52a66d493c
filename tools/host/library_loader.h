#pragma once
// Loading the library and finding its exports.
#include <string>

namespace korvana_host {

// The library handle, or nullptr with the reason in error.
void* loadLibrary(const std::string& path, std::string& error);
void* symbolOf(void* library, const char* name);
// Unloads the library, as a host does before it ends: the library frees what it kept.
void unloadLibrary(void* library);
// The library beside this executable.
std::string defaultLibraryPath(const char* argv0);

} // namespace korvana_host
