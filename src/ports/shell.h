#pragma once
// Starting other programs. Arguments are passed as separate arguments, never through a shell.
#include <string>
#include <vector>

namespace kva::platform {

// The program associated with the file's type; empty when there is none.
std::string associatedProgram(const std::string& file);
// Starts program with the arguments without activating it; false when it could not be started.
bool startProgram(const std::string& program, const std::vector<std::string>& arguments);
// Opens an http or https address in the user's browser; other schemes are refused (false).
bool openUrl(const std::string& url);

} // namespace kva::platform
