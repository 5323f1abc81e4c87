#pragma once
// The push buttons of the dashboard's dialogs: a title and the object name
// the dialog's tests and callers find them by.

#include <QPushButton>
#include <QString>

namespace dashboard {

inline QPushButton* makeButton(QWidget* parent, const QString& title, const char* name)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace dashboard
