#pragma once
// A factor call that failed in a way the user must be told of (the job database cannot be opened,
// a bought value could not be written): the export shows the text in an error box and returns
// false instead of handing an error to the host.
#include "common/error.h"

namespace kva::session {

class Fehlschlag : public KvaError {
public:
    using KvaError::KvaError;
};

} // namespace kva::session
