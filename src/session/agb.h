#pragma once
// The check of the shop's two terms documents behind TKVA_Class::checkAGBs: each document is
// downloaded over https into a temporary file, its fingerprint compared with the one stored in
// the registry for the host family and the new fingerprint stored.
#include <string>

namespace kva::session {

class TKVA_Class;

// The documents' addresses on the shop's web host.
std::string agbAdresseNutzungsbedingungen();
std::string agbAdresseDatenschutz();

// True when the document at the address is unchanged since the last check; stores its new
// fingerprint either case. Any other address: true, nothing fetched.
bool Check_AGB(const TKVA_Class& kva, const std::string& Adresse);
// Deletes the two temporary files; a failure is logged only.
void DeleteFiles();

// The fingerprint of a document: MD5 of its text read as lines, each line followed by CR LF.
std::string agbFingerabdruck(const std::string& inhalt);
// "software\Ostavin\Korvana" for the Ravix family, "software\Ostavin\Bexo\Korvana" for "4".
std::string agbSchluessel(const std::string& modul);

} // namespace kva::session
