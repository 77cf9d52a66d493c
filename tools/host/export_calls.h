#pragma once
// How the stand-in calls each export: the arguments in the host's order, by their names.
#include <optional>
#include <string>
#include <vector>

#include "host_arguments.h"

namespace korvana_host {

struct ExportCall {
    const char* name;
    // Calls the export at address with the arguments; the result, or none for a procedure.
    std::optional<bool> (*call)(void* address, HostArguments& args);
};

const std::vector<ExportCall>& exportCalls();
const ExportCall* findExport(const std::string& name);

} // namespace korvana_host
