#pragma once
// The transmitter window: the transmitter data of the open company database
// (its one transmitter row) and the Create command that runs the e-file run.
// Non-modal; the main window holds it while it is open.

#include "app/CompanySession.h"
#include "records/E_FileInfo.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class HowToEFile;

class EFileFrameController : public QWidget, public fw::ClosesBeforeSwitch {
    Q_OBJECT
public:
    // Fields in the order of their validity slots.
    enum Slot { SlotTCC = 0, SlotTIN, SlotName, SlotCompany, SlotAddress, SlotCity, SlotState, SlotZip, SlotFirst,
                SlotLast, SlotPhone, SlotEmail, SlotState2 = 15 };

    // session: the main window's, whose file as it is open now the window
    // reads and stores into, and whose choice Create files.
    explicit EFileFrameController(fw::CompanySession& session, QWidget* parent = nullptr);
    ~EFileFrameController() override;

    void windowDidLoad();
    void LoadStates(QComboBox* list);
    void EFileInfoToView();
    void ViewToEFileInfo();
    bool Validate();
    QStringList generateErrorStrings() const;
    void showErrors(const std::array<bool, 16>& flags);
    bool VerifySave();
    void AlertMsgEfile(const QString& message, const QString& informative, const QString& title, const QString& image);
    int AlertMsgEfile2(const QString& message, const QString& informative, const QString& title);

    void onclicking_not_us_transmitter_Checkbox();
    void ReSubmit();
    void ReSubmit1();
    void EFile_Cancel();
    void HowToEFile_();
    void CreateEFile();

    const std::array<bool, 16>& flags() const { return m_flags; }
    // False when the stored transmitter could not be read and the user chose
    // not to try again: the window has nothing true to show and is not shown.
    bool loaded() const { return m_readable; }
    const E_FileInfo& theEFileInfo() const { return m_info; }
    const E_FileInfo& theEFileInfo1() const { return m_loaded; }
    // The fields differ from what the window showed when it opened or last
    // stored.
    bool changed();
    // The main window lets go of the file: changes are offered for saving
    // into the file the window was opened on; false when it stays open.
    bool closeBeforeSwitch() override;
    // The desktop session: the session manager's request to save asks about
    // changed fields (Save keeps the row as Create would, and the window
    // stays); its end closes the window without asking or saving.
    bool holdsUnsavedChanges() override { return !m_closing && m_readable && changed(); }
    bool askBeforeSessionEnds() override;
    void closeAtSessionEnd() override { closeWindow(); }
    // The company file the window was opened on (see fw::CompanyFile).
    const fw::CompanyFile& file() const { return m_file; }


protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLineEdit* field(const char* name, int limit);
    // Writes the row and tells the user when it did not store.
    bool saveRow();
    // The row as Create keeps it: checked first, stored when the check
    // passed or the user goes on despite its errors; false when it was not
    // stored.
    bool saveChecked();
    void closeWindow();

    std::array<bool, 16> m_flags{};
    // The messages of the last Validate, in the window's order.
    QStringList m_messages;
    E_FileInfo m_info;
    E_FileInfo m_loaded;
    QPointer<HowToEFile> m_howTo;
    bool m_closing = false;
    // What the fields showed once read or stored: closing with other values
    // asks to save them.
    E_FileInfo m_shown;
    fw::CompanyFile m_file;
    QPointer<fw::CompanySession> m_session;

    QLineEdit *TCC = nullptr, *TIN = nullptr, *TName = nullptr, *TCompany = nullptr, *TAddress = nullptr,
              *TCity = nullptr, *notus_state_transmitter = nullptr, *TZip = nullptr, *CFName = nullptr,
              *CLName = nullptr, *TCPhone = nullptr, *CEmail = nullptr, *Recipt = nullptr;
    QComboBox* TState = nullptr;
    QCheckBox *not_us_transmitter = nullptr, *Test = nullptr, *ReSubmitBox = nullptr, *ReSubmit1Box = nullptr;
    QPushButton *Create_btn = nullptr, *Cancel_btn = nullptr, *Howtoefile_btn = nullptr;
    bool m_readable = true;
    // The last saveRow could not store the row (and said why).
    bool m_saveFailed = false;
};

// Installs the transmitter window behind the main window's E-File command.
void installEFileHooks();
