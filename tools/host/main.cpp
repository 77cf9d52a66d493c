// korvana-host: a stand-in for the host program. Calls one export of the library with the
// arguments laid out as a host lays them out and prints one JSON object with the result, every
// out-value, what the user was shown and an error that escaped.
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "export_calls.h"
#include "host_arguments.h"
#include "host_memory.h"
#include "library_loader.h"
#include "standin_control.h"

namespace {

constexpr int kExitOk = 0;
// Also used when the library, its memory functions or the export cannot be set up.
constexpr int kExitUsage = 2;
constexpr int kExitEscapedError = 3;
// Wins over an escaped error when both occur.
constexpr int kExitBoundaryFault = 4;

// What parse makes of the command line; an empty library means the one beside the executable.
struct CommandLine {
    std::string exportName;
    std::map<std::string, std::string> arguments;
    std::string library;
    std::string ui = "headless";
    std::string answers;
};

int usage(const std::string& problem) {
    std::cerr << "korvana-host: " << problem << "\n"
              << "usage: korvana-host <ExportName> [--<ArgumentName> VALUE ...]\n"
              << "                    [--ui headless|console] [--answers FILE] [--library PATH]\n"
              << "exports:";
    for (const auto& call : korvana_host::exportCalls()) {
        std::cerr << " " << call.name;
    }
    std::cerr << "\n";
    return kExitUsage;
}

// Gives none and sets problem on the first mistake. Argument names are not checked here, because
// only the export's wrapper knows which ones it takes.
std::optional<CommandLine> parse(int argc, char** argv, std::string& problem) {
    if (argc < 2) {
        problem = "no export named";
        return std::nullopt;
    }
    CommandLine line;
    line.exportName = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        // The last condition catches an option at the end of the line that has no value.
        if (option.rfind("--", 0) != 0 || option.size() < 3 || i + 1 >= argc) {
            problem = "expected --<name> VALUE at \"" + option + "\"";
            return std::nullopt;
        }
        const std::string name = option.substr(2);
        // Takes the next word as it is, even if it starts with "--", and steps over it.
        const std::string value = argv[++i];
        if (name == "library") {
            line.library = value;
        } else if (name == "ui") {
            line.ui = value;
        } else if (name == "answers") {
            line.answers = value;
        } else {
            // A repeated argument keeps its last value.
            line.arguments[name] = value;
        }
    }
    if (line.ui != "headless" && line.ui != "console") {
        problem = "--ui takes headless or console";
        return std::nullopt;
    }
    return line;
}

} // namespace

struct UserInterfaceStop {
    void* library;
    ~UserInterfaceStop() { korvana_host::shownToUser(library); }
};

int main(int argc, char** argv) {
    std::string problem;
    const std::optional<CommandLine> line = parse(argc, argv, problem);
    if (!line) {
        return usage(problem);
    }
    const korvana_host::ExportCall* call = korvana_host::findExport(line->exportName);
    if (call == nullptr) {
        return usage("unknown export " + line->exportName);
    }
    const std::string path =
        line->library.empty() ? korvana_host::defaultLibraryPath(argv[0]) : line->library;
    void* library = korvana_host::loadLibrary(path, problem);
    if (library == nullptr) {
        std::cerr << "korvana-host: " << problem << "\n";
        return kExitUsage;
    }
    const char* memoryProblem = nullptr;
    if (!korvana_host::initialiseHostMemory(library, &memoryProblem)) {
        std::cerr << "korvana-host: " << memoryProblem << "\n";
        return kExitUsage;
    }
    void* address = korvana_host::symbolOf(library, call->name);
    if (address == nullptr) {
        std::cerr << "korvana-host: the library does not export " << call->name << "\n";
        return kExitUsage;
    }
    if (!korvana_host::setUserInterface(library, line->ui, line->answers, problem)) {
        std::cerr << "korvana-host: " << problem << "\n";
        return kExitUsage;
    }
    // The scripted user's thread ends before the stand-in does, on every way out of main.
    const UserInterfaceStop userInterfaceStop{library};

    nlohmann::json output;
    std::vector<std::string> faults;
    {
        korvana_host::HostArguments args(line->arguments);
        std::optional<bool> result;
        std::string escaped;
        try {
            korvana_host::EscapedErrorCatcher catcher(library);
            result = call->call(address, args);
            escaped = catcher.take();
        } catch (const std::exception& e) {
            return usage(e.what());
        }
        const std::vector<std::string> unused = args.unusedOptions();
        if (!unused.empty()) {
            return usage(call->name + std::string(" has no argument ") + unused.front());
        }
        output["export"] = call->name;
        output["result"] = result ? nlohmann::json(*result) : nlohmann::json(nullptr);
        args.collect(output, faults);
        output["shown"] = korvana_host::shownToUser(library);
        output["error"] = escaped.empty() ? nlohmann::json(nullptr) : nlohmann::json(escaped);
    }
    output["boundaryFaults"] = faults;
    std::cout << output.dump(2) << std::endl;
    korvana_host::unloadLibrary(library);
    if (!faults.empty()) {
        return kExitBoundaryFault;
    }
    return output["error"].is_null() ? kExitOk : kExitEscapedError;
}
