#pragma once
// A one-field prompt: a label, a text field with a maximum length, OK and
// Cancel. OK hands back the accepted text (entered()). Its codes run against
// the program's usual convention: OK answers 1000, Cancel 1234.

#include "app/ModalWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

class CommonName : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int OkCode = 1000;
    static constexpr int CancelCode = 1234; // also closing from the title bar

    explicit CommonName(QWidget* parent = nullptr);

    void loadTitle(const QString& title) { m_windowTitle = title; }
    void setlabelName(const QString& label) { m_labelName = label; }
    void setLength_Txt(int len) { m_len = len; }
    void setLen(int len) { m_len = len; }
    void setName(const QString& text);

    QString windowTitleText() const { return m_windowTitle; }
    QString label_Name() const { return m_labelName; }
    int len() const { return m_len; }
    QString Val_Str() const { return m_valStr; }
    bool setNameCalled() const { return m_setNameCalled; }

    QLineEdit* Name_textChange() const { return m_field; }
    QLabel* Label_display() const { return m_label; }
    QPushButton* Ok_Button() const { return m_ok; }
    QPushButton* Cancel_Button() const { return m_cancel; }

    // Loads the window from the settings above and runs it modally.
    int run();
    // The text OK accepted, trimmed and cut to the length; "" until OK.
    const QString& entered() const { return m_entered; }

    void Ok_Click();
    void Cancel_Click();
    void Txt_Name_EditComplete();
    // Installs the field's typing limit.
    void LengthValidation(QLineEdit* field, int maximum);
    QString TextValidations(const QString& text) const;

private:
    void load();
    void controlTextDidChange(const QString& text);

    QString m_windowTitle;
    QString m_labelName;
    int m_len = 0;
    QString m_valStr;
    QString m_entered;
    bool m_setNameCalled = false;

    QLabel* m_label = nullptr;
    QLineEdit* m_field = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
