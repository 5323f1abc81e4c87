#pragma once
// The controls both find windows (current-year and prior-year databases)
// share: a year field with Find, the list of found files, Cancel and Add;
// and the boxes and list handling around their search.

#include <QString>
#include <QStringList>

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

// Shows paths as the list's rows, nothing selected.
void fillList(QTableWidget* list, const QStringList& paths);

// The paths of the selected rows, in row order.
QStringList pickedPaths(const QTableWidget* list, const QStringList& paths);

// Explains the search in a box titled windowTitle and asks to go on; false
// when the user declines.
bool confirmSearchStart(const QString& windowTitle);

// Asks for the folder to search from; empty when the user cancels.
QString chooseSearchFolder();

// Shows the access box and answers true when folder exists but cannot be read.
bool reportUnreadableFolder(const QString& folder);

} // namespace dbsearch
