#include "ports/memory_advice.h"

namespace kva::platform {

// Large pages on Windows need a privilege the users do not have; blocks stay as they are.
void adviseLargeBlock(void*, std::size_t) {}

// Pages are left to the writer's page faults.
struct PagePreparer::State {};

PagePreparer::PagePreparer() = default;

PagePreparer::~PagePreparer() = default;

void PagePreparer::follow(void*, std::size_t, std::size_t) {}

void PagePreparer::release() {}

} // namespace kva::platform
