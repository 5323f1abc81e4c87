#pragma once
// The "Important Information" window shown at every launch.

#include "app/ModalWindow.h"

class QLabel;
class QPushButton;
class QTextEdit;

class InformationDialog : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int ContinueCode = 10000; // also closing from the title bar

    // tccPageUrl: the tax authority's page on applying for a transmitter
    // control code.
    explicit InformationDialog(const QString& tccPageUrl = defaultTccPageUrl(), QWidget* parent = nullptr);

    static QString defaultTccPageUrl();
    static QString informationText(const QString& tccPageUrl);

    QLabel* Info_Title() const { return m_title; }
    QLabel* Info_Heading() const { return m_heading; }
    QTextEdit* Info_Message() const { return m_message; }
    QPushButton* ContinueBtn() const { return m_continue; }

    void Information_Continue();
    void Information_Copy();
    void Information_Print();

private:
    QString m_text;
    QLabel* m_title = nullptr;
    QLabel* m_heading = nullptr;
    QTextEdit* m_message = nullptr;
    QPushButton* m_continue = nullptr;
};
