#pragma once
// The new-employer dialog of the create road: the one employer a new company
// database is made for. Its codes are reversed against the usual ones:
// OK ends with 1000, Cancel with 1234.

#include "records/FormFamily.h"
#include "app/ModalWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class NewCompanyFrame : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int OkCode = 1000;
    static constexpr int CancelCode = 1234; // also closing from the title bar
    // The first line of a business name in the e-file takes 75.
    static constexpr int NameLimit = 75;
    static constexpr int EinLimit = 40;

    explicit NewCompanyFrame(QWidget* parent = nullptr);

    void OK_Click();
    void Cancel_Click();
    void Name_Text();
    void Fed_Text();

    QString GetName() const { return Name; }
    QString GetFedId() const { return FedId; }
    fw::FormFamily family() const { return m_family; }
    int Gettestfile() const { return testfile; }

    QLineEdit* Comp_Name = nullptr;
    QLineEdit* Fed_Id = nullptr;
    QComboBox* refferencefordropdown = nullptr;
    QCheckBox* TestFileButton = nullptr;
    QLabel* Newcompanynote = nullptr;
    QPushButton* CompName_OK = nullptr;
    QPushButton* CompName_Cancel = nullptr;

private:
    void nameChanged();

    QString Name;
    QString FedId;
    fw::FormFamily m_family = fw::FormFamily::GEN;
    int testfile = 0;
};
