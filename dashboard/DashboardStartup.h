#pragma once
// Makes the dashboard the window the start-up shows once it has settled the
// data directory: the main window is made, shown, and its launch steps run
// as soon as the event loop turns.

// Installs the dashboard into the start-up's main-window step.
void installDashboard();
// Closes nothing, only destroys the main window (before the application object goes).
void removeDashboard();
