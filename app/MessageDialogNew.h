#pragma once
// The simple message window: a caption, one message, and one or two buttons
// chosen by the style. Its answer comes from the pressed button's title:
// 8 for "Yes" in any letter case, 2 for every other button. A message
// longer than the window can grow to scrolls, whole, above the buttons (one
// of thousands of lines in a text field, which lays out only what is seen).

#include "app/ModalWindow.h"

#include <QPoint>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

class MessageDialogNew : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int YesCode = 8;
    static constexpr int OtherCode = 2; // also closing from the title bar

    explicit MessageDialogNew(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setCaptionInfo(const QString& caption);
    void setDetails(const QString& text, bool inField);
    void setstyle(int style, bool ignored = false);

    static int ButtonReturnVal(const QString& title);

private:
    void fitMessage();

    QLabel* m_caption = nullptr;
    QPlainTextEdit* m_field = nullptr;
    QScrollArea* m_labelArea = nullptr; // holds m_label
    bool m_longText = false; // a message too long for the label, in the field
    QLabel* m_label = nullptr;
    QPushButton* m_buttons[5] = {};
    QPoint m_buttonPos[5]; // from the lower left
};
