#pragma once
// The data-directory set-up window: explains why a data folder is needed,
// shows the year folder the current choice gives, and answers the chosen
// base folder. Its Cancel asks whether to end the program.

#include "app/FennowickDir.h"
#include "app/ModalWindow.h"

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Configuration_Setup : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int Accepted = 1234;   // the folder can be read and written
    static constexpr int Refused = 1000;    // it cannot
    static constexpr int StayOpen = 2000;   // the user declined to exit

    explicit Configuration_Setup(QWidget* parent = nullptr);

    // Hands in the data directory before the window is shown. A root folder
    // ("/") of the given directory is emptied, as the caller relies on.
    void SetFennowickDir(FennowickDir* directory);
    // The chosen base folder, read after the modal run.
    QString getFennowickDir() const { return m_selectdir; }

    void Defult();
    void Choose_Dir();
    void Finish_sel();
    void Cancel_Setup();

    QPlainTextEdit* ListOfFiles() const { return m_listOfFiles; }
    QLineEdit* Dir_Path() const { return m_dirPath; }
    const FennowickDir& configDir1() const { return m_configDir1; }
    const QString& selectdir() const { return m_selectdir; }

    // How the process ends when the user confirms the exit question. Tests
    // replace it; when it returns, the run ends with ExitRequested.
    static std::function<void(int)>& exitProcess();
    static constexpr int ExitRequested = -1;

    static QString explanationText();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void windowDidLoad();
    // Ends the run from a button; the close that follows is not a cancel.
    void finish(int code);
    static QString documentsFolder();

    QPlainTextEdit* m_listOfFiles = nullptr;
    QLineEdit* m_dirPath = nullptr;
    QPushButton* m_default = nullptr;
    QPushButton* m_choose = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_cancel = nullptr;

    FennowickDir m_configDir1;
    FennowickDir m_defaultDir;
    bool m_haveDefault = false;
    QString m_selectdir;
    bool m_ending = false;
};
