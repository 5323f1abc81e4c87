#pragma once
// The year's data directory: a base folder and a tax year, and every folder
// of the tree below it. Paths are joined as plain text, so "//" after the
// year folder stays in the backup and report folders.

#include "records/Years.h"

#include <QString>
#include <QStringList>

class FennowickDir {
public:
    FennowickDir() = default;
    static FennowickDir init() { return FennowickDir(); }

    // Stores a base folder; a path inside a maker folder is cut back to the
    // folder that holds it, and "" becomes "/".
    void SetBaseDir(const QString& folder);
    // Stores the text as it is (a year folder may be given this way).
    void setDir(const QString& folder) { m_dir = folder; }

    const QString& dir() const { return m_dir; }
    const QString& GetBaseDir() const { return m_dir; }
    const QString& GetPath() const { return m_dir; }

    void SetYear(int year) { m_year = year; }
    void setYear(int year) { m_year = year; }
    int year() const { return m_year; }
    int GetYear() const { return m_year; }

    QString GetFennowickDir() const;
    QString GetAppDir() const;
    QString GetDir() const;
    QString GetConfigDir() const;
    QString GetBackupsDir() const;
    QString GetAutoBackupsDir() const;
    QString GetReportsDir() const;
    bool IsAtRoot() const { return m_dir == QLatin1String("/"); }
    // Where a system administrator is asked to give Read & Write access when
    // the tree cannot be made: the maker's folder once it is there, with all
    // it holds, else the base folder (the root folder too is named as it is).
    QString AccessWords() const;

    // Makes the folder tree of this year; true when all of it exists.
    // Announces a newly made maker folder in a message box, now, or (Later)
    // when the caller calls announceMadeFolder: a command that holds a file
    // meanwhile tells it once the file is let go, and only where the folders
    // stay.
    enum class Announce { Now, Later };
    bool Init(Announce announce = Announce::Now);
    // Whether the last Init made the maker's folder; the box that says so.
    bool madeMakerFolder() const { return m_madeMaker; }
    void announceMadeFolder() const;
    // The folders Init makes, in the order it makes them: the maker's folder
    // under the base folder, then the tree of this program's year.
    QStringList folders() const;

private:
    QString m_dir;
    int m_year = 0;
    bool m_madeMaker = false;
};
