#pragma once
// The window-backed message boxes behind fw::messageBoxService(): the
// start-up installs one so that every layer can show the program's boxes.

#include "platform/MessageBoxService.h"

class AppMessageBoxes : public fw::MessageBoxService {
public:
    int fwMessageBox(const QString& caption, const QString& details, int style, const QString& title,
                     int image, bool defaultNo) override;
    // Holds no window's menus: the caller holds its own main window's
    // (fw::MenusHeld) for a box it asks in that window's work.
    int fwMessageBox_2(const QString& caption, const QString& details, int style, const QString& title,
                       int image, const QString& yesTitle, const QString& noTitle, bool defaultNo,
                       bool patchLink) override;
    int NewMessageDialog(const QString& caption, const QString& details, int style, const QString& title,
                         bool detailsInField, bool ignored) override;

    // The ordinary box, for the app layer's own use.
    static int showMessageBox(const QString& caption, const QString& details, int style, const QString& title,
                              int image, bool defaultNo);
};
