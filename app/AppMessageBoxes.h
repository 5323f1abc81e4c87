#pragma once
// The window-backed message boxes behind fw::messageBoxService(): the
// start-up installs one so that every layer can show the program's boxes.

#include "platform/MessageBoxService.h"

#include <functional>

class AppMessageBoxes : public fw::MessageBoxService {
public:
    int fwMessageBox(const QString& caption, const QString& details, int style, const QString& title,
                     int image, bool defaultNo) override;
    // Disables the main window's menus for the time of the box, then enables
    // them and asks for a refresh.
    int fwMessageBox_2(const QString& caption, const QString& details, int style, const QString& title,
                       int image, const QString& yesTitle, const QString& noTitle, bool defaultNo,
                       bool patchLink) override;
    int NewMessageDialog(const QString& caption, const QString& details, int style, const QString& title,
                         bool detailsInField, bool ignored) override;

    // The main window's EnableMenus and Refresh; either may be empty until
    // the main window exists.
    void setMenuHooks(std::function<void(bool)> enableMenus, std::function<void()> refresh);

    // The ordinary box, for the app layer's own use.
    static int showMessageBox(const QString& caption, const QString& details, int style, const QString& title,
                              int image, bool defaultNo);

private:
    std::function<void(bool)> m_enableMenus;
    std::function<void()> m_refresh;
};
