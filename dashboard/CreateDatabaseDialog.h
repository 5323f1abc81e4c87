#pragma once
// The create-database window: the new database's name and folder; Create
// makes the file with the current schema and enters it in the catalogue.

#include "app/ModalWindow.h"
#include "app/databaseInfo.h"

class QLineEdit;
class QPushButton;

class CreateDatabaseDialog : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int CreatedCode = 1234;
    static constexpr int CancelCode = 1001; // also closing from the title bar
    static constexpr int NameLimit = 60;
    static constexpr int FolderKind = 3;

    explicit CreateDatabaseDialog(QWidget* parent = nullptr);

    // The file of a database named name in folder: the blanks of the file
    // name (not of the folder) become "_" with the underscore setting.
    static QString databasePath(const QString& folder, const QString& name, bool underscores);
    static QString defaultName(const QString& folder, bool underscores);
    // Lets fwDatabaseHelpers::CreateDatabaseBox make this window.
    static void installFactory();

    void Create_DB();
    void Cancel_CreateDB();
    void Choose_Dir();
    void DBname();

    databaseInfo GetDatabaseInfo() const { return dbInfo; }
    QString getDir() const { return dir; }

    QLineEdit* Comp_Name = nullptr;
    QLineEdit* Pay_Year = nullptr;
    QLineEdit* Comp_Dir = nullptr;
    QLineEdit* Comp_Path = nullptr;
    QPushButton* CreateDB = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* ChooseDir = nullptr;

private:
    void nameChanged();
    void followName();
    void rebuildPath(const QString& folder, const QString& name);
    void showFolder(const QString& folder);

    QString dir;
    bool useUnderscores = false;
    databaseInfo dbInfo;
};
