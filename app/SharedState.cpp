/*
 * Picks a caption for the kind of record that was not chosen and shows it above the caller's
 * details in a box without a window title.
 */
#include "app/SharedState.h"

#include "storage/company/fwDatabase.h"

void fw::sayNoneChosen(NoneChosen whom, const QString& details)
{
    QString caption;
    switch (whom) {
    case NoneChosen::Employer: caption = QStringLiteral("No employer is chosen."); break;
    case NoneChosen::Employee: caption = QStringLiteral("No employee is chosen."); break;
    case NoneChosen::Recipient: caption = QStringLiteral("No recipient is chosen."); break;
    }
    fwDatabase::fwMessageBox(caption, details, 4, QString(), 0x100, false);
}
