#pragma once
// Connects form printing to the main window's Print commands and registers
// the built-in form writers with the report driver.

void installPrintHooks();
void removePrintHooks();
