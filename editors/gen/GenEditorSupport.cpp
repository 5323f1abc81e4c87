#include "editors/gen/GenEditorSupport.h"

#include "app/SharedState.h"
#include "storage/company/fwDatabase.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace fw::gen {

void setReturnKey(QPushButton* button, bool on)
{
    button->setAutoDefault(false);
    button->setDefault(on);
}

bool pressReturnKey(QWidget* window)
{
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (b->isDefault() && b->isEnabled() && b->isVisibleTo(window)) {
            b->click();
            return true;
        }
    }
    return false;
}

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

void setFieldColour(QLineEdit* field, bool ok)
{
    QPalette p = field->palette();
    p.setColor(QPalette::Text, ok ? QColor(Qt::black) : QColor(255, 59, 48));
    field->setPalette(p);
}

void setFieldBackground(QLineEdit* field, FieldBackground b)
{
    QPalette p = field->palette();
    const QPalette standard = field->style()->standardPalette();
    switch (b) {
    case FieldBackground::Window: p.setColor(QPalette::Base, standard.color(QPalette::Window)); break;
    case FieldBackground::Grid: p.setColor(QPalette::Base, QColor(0xe6, 0xe6, 0xe6)); break;
    case FieldBackground::Text: p.setColor(QPalette::Base, standard.color(QPalette::Base)); break;
    }
    field->setPalette(p);
}

namespace {
int askSave(const QString& caption, const QString& details, const QString& windowTitle)
{
    if (auto* d = appDelegate())
        d->EnableMenus(false);
    const int answer = fwDatabase::fwMessageBox(caption, details, 26, windowTitle, 1024, false);
    if (auto* d = appDelegate())
        d->EnableMenus(true);
    return answer;
}
} // namespace

int askSaveBeforeClosing(const QString& windowTitle)
{
    return askSave(QStringLiteral("Save before closing?"),
                   QStringLiteral("You may have unsaved changes. Would you like to save before closing?"),
                   windowTitle);
}

int askSaveBeforeMoving(const QString& windowTitle)
{
    return askSave(QStringLiteral("Save changes?"),
                   QStringLiteral("You may have unsaved changes. Would you like to save them before another "
                                  "employee is shown?"),
                   windowTitle);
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
