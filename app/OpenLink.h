#pragma once
// Opening a web address for the user. When no browser can be started the
// user is told so and given the address, copied to the clipboard on request,
// instead of the command doing nothing.

#include <QUrl>

namespace fw {

// True when the browser took the address.
bool openLink(const QUrl& url);

} // namespace fw
