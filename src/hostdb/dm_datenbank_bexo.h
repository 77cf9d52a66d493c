#pragma once
// The data module of the market-data factor flows: one transaction from connect to close.
#include <memory>

#include "hostdb/dm_basis.h"

namespace kva::hostdb {

class Tdm_datenbanken_bexo : public TDmBasis {
public:
    Tdm_datenbanken_bexo() : TDmBasis(Variante::B) {}

    bool Get_Objekt(int ID, std::string& PLZ, std::string& Ort, std::string& Strasse,
                    std::string& HNR, const std::string& Modul) {
        return objektLesen(ID, PLZ, Ort, Strasse, HNR, Modul, false, nullptr);
    }
    void Commit_Updates() { db_.commit(); }
};

// The module's one global instance (created and freed by the factor entry points).
std::unique_ptr<Tdm_datenbanken_bexo>& dm_datenbanken_bexo();

} // namespace kva::hostdb
