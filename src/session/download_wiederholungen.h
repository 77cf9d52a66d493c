#pragma once
// The counter of cut-off download answers: one for the whole library, 0 when it is loaded, never
// reset between calls.
namespace kva::session {

int& abgeschnitteneDownloadAntworten();

} // namespace kva::session
