#pragma once
// TFormAGB: asks the user to read and accept the shop's changed terms of use and privacy
// policy. Yes and No close it with their result; its close box closes it with Cancel.
#include <string>

#include "ui/form.h"

namespace kva::dialogs {

class TFormAGB {
public:
    // The two links open these addresses in the user's web browser.
    TFormAGB(std::string nutzungsbedingungenAdresse, std::string datenschutzAdresse);
    ui::Form& form() { return form_; }
    // The address a link opens ("Link_Nutzungsbedingungen", "Link_Datenschutzrichtlinien").
    const std::string& linkAdresse(const std::string& link) const;
    ui::ModalResult ShowModal();

private:
    void build();

    std::string nutzungsbedingungen_;
    std::string datenschutz_;
    ui::Form form_;
};

} // namespace kva::dialogs
