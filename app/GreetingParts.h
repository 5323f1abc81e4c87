#pragma once
// What the two greeting windows share: their layout, and copying or printing
// their text.

#include <QString>

class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

namespace greeting {

struct Parts {
    QLabel* title = nullptr;
    QLabel* heading = nullptr;
    QTextEdit* message = nullptr;
    QPushButton* copy = nullptr;
    QPushButton* print = nullptr;
    QPushButton* cont = nullptr;
};

Parts build(QWidget* window, const char* titleName, const char* headingName, const char* messageName,
            const char* continueName);
// Puts the text on the clipboard; a success is confirmed, a refusal is silent.
void copy(const QString& text, const QString& alertTitle);
// Shows the text in a print preview until the preview is closed.
void print(const QString& text);

} // namespace greeting
