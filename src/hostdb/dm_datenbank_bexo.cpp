/*
 * Holds the factor flows' single data module, empty until a caller fills it.
 */
#include "hostdb/dm_datenbank_bexo.h"

namespace kva::hostdb {

std::unique_ptr<Tdm_datenbanken_bexo>& dm_datenbanken_bexo() {
    static std::unique_ptr<Tdm_datenbanken_bexo> instance;
    return instance;
}

} // namespace kva::hostdb
