#include "editors/gen/GenEditorSupport.h"

#include "app/SharedState.h"
#include "storage/company/fwDatabase.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace fw::gen {

namespace {
class LeavingCut : public QObject {
public:
    LeavingCut(QLineEdit* field, int n) : QObject(field), m_field(field), m_n(n) { field->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        const bool leaving = e->type() == QEvent::FocusOut ||
                             (e->type() == QEvent::KeyPress &&
                              (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return ||
                               static_cast<QKeyEvent*>(e)->key() == Qt::Key_Enter));
        if (leaving && m_field->isEnabled() && m_field->text().size() > m_n)
            m_field->setText(m_field->text().left(m_n));
        return false;
    }

private:
    QLineEdit* m_field;
    int m_n;
};
} // namespace

void cutOnLeaving(QLineEdit* field, int n) { new LeavingCut(field, n); }

void setGridBackground(QLineEdit* field)
{
    QPalette p = field->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::Base, QColor(0xe6, 0xe6, 0xe6));
    field->setPalette(p);
}

int askSaveBeforeMoving(const QString& windowTitle)
{
    if (auto* d = appDelegate())
        d->EnableMenus(false);
    const int answer = fwDatabase::fwMessageBox(
        QStringLiteral("Save changes?"),
        QStringLiteral("You may have unsaved changes. Would you like to save them before another employee is shown?"),
        26, windowTitle, 1024, false);
    if (auto* d = appDelegate())
        d->EnableMenus(true);
    return answer;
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
