#pragma once
// The controls both find windows (current-year and prior-year databases)
// share: a year field with Find, the list of found files, Cancel and Add.

#include <QString>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace dbsearch {

struct FindWindowControls {
    QLineEdit* year = nullptr;
    QPushButton* find = nullptr;
    QTableWidget* list = nullptr;
    QPushButton* add = nullptr;
    QPushButton* cancel = nullptr;
};

// Builds and lays out the controls in window; the Add button gets
// addObjectName, the others the names both windows use.
FindWindowControls buildFindWindow(QWidget* window, const QString& addObjectName);

} // namespace dbsearch
