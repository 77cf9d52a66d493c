#pragma once
// Host and dialog texts turned into the code words the shop expects; empty when no rule matches.
#include <string>

namespace kva::hostdb {

std::string Mapping_Objektart(const std::string& text);
std::string Mapping_Objektart_Liegenschaftszinssatz(const std::string& text);
std::string Mapping_OBS_Objektart(const std::string& text);
std::string Mapping_Anbauart(const std::string& text);
std::string Mapping_Ausstattung(const std::string& text);
std::string Mapping_Geschosslage(const std::string& text);
std::string Mapping_Modernisierung(const std::string& text);

} // namespace kva::hostdb
