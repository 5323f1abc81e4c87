/*
 * Hands a web address to the platform layer and, if that fails, shows the user the address with an
 * offer to copy it.
 */
#include "app/OpenLink.h"

#include "platform/InstallSettings.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace fw {

bool openLink(const QUrl& url)
{
    if (platform().openUrl(url))
        return true;
    qCWarning(fwLog) << "no browser took a web address";
    // One string serves both the message and the clipboard, so the user copies exactly what is
    // shown.
    const QString address = url.toString();
    AlertRequest request;
    request.style = AlertStyle::Warning;
    request.windowTitle = InstallSettings::current().appTitle;
    request.messageText = QStringLiteral("Unable to open the web page.");
    request.informativeText = QStringLiteral("No web browser could be started for the following address:\n\n")
        + address + QStringLiteral("\n\nYou can copy the address and open it in a web browser yourself.");
    request.buttons = {QStringLiteral("OK"), QStringLiteral("Copy Address")};
    // The second button is Copy Address. The clipboard is touched only after that choice, and the
    // second alert appears only if copying fails.
    if (platform().alert(request) == AlertFirstButtonReturn + 1 && !platform().setClipboardText(address)) {
        AlertRequest failed;
        failed.style = AlertStyle::Warning;
        failed.windowTitle = request.windowTitle;
        failed.messageText = QStringLiteral("Unable to copy the address.");
        failed.informativeText = QStringLiteral("The clipboard could not be used. The address is:\n\n") + address;
        platform().alert(failed);
    }
    // Still false after a successful copy, since no browser took the address.
    return false;
}

} // namespace fw
