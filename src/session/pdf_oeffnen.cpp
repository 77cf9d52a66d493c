// Opening a stored receipt with the program the system associates with PDF files.
#include "ports/files.h"
#include "ports/shell.h"
#include "session/KVA_Class.h"
#include "ui/backend.h"

namespace kva::session {

std::string TKVA_Class::findeProgramm(const std::string& Pfad) {
    return platform::associatedProgram(Pfad);
}

void TKVA_Class::oeffnePDF(const std::string& Pfad) {
    if (!platform::fileExists(Pfad)) {
        ui::showMessage(ui::MessageKind::Information, "Korvana",
                        "Das PDF-Dokument konnte nicht geöffnet werden.");
        return;
    }
    const std::string programm = findeProgramm(Pfad);
    if (programm.empty()) {
        return;
    }
    // The path travels as one argument: no blank or quote in it can reach a command line.
    platform::startProgram(programm, {Pfad});
}

} // namespace kva::session
