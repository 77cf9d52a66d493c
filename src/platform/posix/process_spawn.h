#pragma once
// Starting a program with an argument vector (never through a shell) on Linux.
#include <optional>
#include <string>
#include <vector>

namespace kva::platform::posix {

// Starts the program (searched in PATH when it has no "/") and reaps it in the background;
// false when it could not be started.
bool spawnDetached(const std::string& program, const std::vector<std::string>& arguments);
// Runs the program to its end and returns what it wrote to stdout; empty when it could not be
// started or ended with a non-zero exit code.
std::optional<std::string> runCapture(const std::string& program,
                                      const std::vector<std::string>& arguments);
// The path under which starting name would find it in PATH, as the starts above search it (an
// empty entry is the current folder); empty when no folder of PATH holds it as a program.
std::string findInPath(const std::string& name);

} // namespace kva::platform::posix
