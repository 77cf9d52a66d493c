#pragma once

namespace kva::platform {

// Initializes libxml2 once per process, before the first parser of any kind is made.
void initializeLibxml2();

} // namespace kva::platform
