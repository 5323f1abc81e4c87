#include "editors/gen/GenEditorSupport.h"

#include "app/SharedState.h"
#include "storage/company/fwDatabase.h"

#include <QLineEdit>

namespace fw::gen {

void setGridBackground(QLineEdit* field)
{
    QPalette p = field->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::Base, QColor(0xe6, 0xe6, 0xe6));
    field->setPalette(p);
}

void reportStoreFailure(const QString& what, const QString& windowTitle)
{
    fwDatabase::fwMessageBox(QStringLiteral("Unable to save %1.").arg(what),
                             QStringLiteral("The company database did not accept the change; nothing was saved. "
                                            "To resolve this issue, check that the database file can be written "
                                            "and that no other program is using it, then try again."),
                             4, windowTitle, 0x200, false);
}

} // namespace fw::gen
