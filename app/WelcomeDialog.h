#pragma once
// The welcome window of the first run of the tax year.

#include "app/ModalWindow.h"

class QLabel;
class QPushButton;
class QTextEdit;

class WelcomeDialog : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int ContinueCode = 1111; // also closing from the title bar

    // webDomain: the maker's web-site domain (by default the host of the
    // installation's web site); companyName: the maker's company name.
    explicit WelcomeDialog(const QString& webDomain = QString(), const QString& companyName = QString(),
                           QWidget* parent = nullptr);

    static QString welcomeText(const QString& webDomain, const QString& companyName);

    QLabel* Welcome_Title() const { return m_title; }
    QLabel* Welcome_Heading() const { return m_heading; }
    QTextEdit* Welcome_Message() const { return m_message; }
    QPushButton* Continue() const { return m_continue; }

    void Welcome_Cancel();
    void Copy_Message();
    void Print_Button();

private:
    QString m_text;
    QLabel* m_title = nullptr;
    QLabel* m_heading = nullptr;
    QTextEdit* m_message = nullptr;
    QPushButton* m_continue = nullptr;
};
