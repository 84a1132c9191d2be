// Screen readers take a plain QWidget for a pane inside something else; the program's
// windows are such widgets, so they are told as windows here (named by their titles).
#pragma once

namespace platform {

// Registers the factory that reports every top-level window made directly from QWidget as a
// window. Safe to call more than once.
void InstallWindowAccessibility();

}  // namespace platform
