#pragma once
// The screen's dots per inch as the tests read them back, independent of the library's own
// reading, and a layout value of 96 dpi scaled to it.
namespace kva::wine {

int systemDpi();
int scaled(int value);

} // namespace kva::wine
