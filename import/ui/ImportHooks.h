#pragma once
// Connects the import windows and the family conversions to the main
// window's commands. Called once by the program before the main window opens.

void installImportHooks();
