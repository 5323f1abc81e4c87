#include "app/Teller.h"

#include "storage/company/CompanyDatabase.h"
#include "storage/company/fwDatabase.h"

#include <QDir>
#include <QFileInfo>

namespace fw {

namespace {

// Whether words already say to try again.
bool saysTryAgain(const QString& words)
{
    return words.contains(QLatin1String("try again"), Qt::CaseInsensitive);
}

// Whether words already say what was kept or what to do.
bool saysWhatToDo(const QString& words)
{
    return saysTryAgain(words) || words.contains(QLatin1String("To resolve"))
        || words.contains(QLatin1String("Please ")) || words.contains(QLatin1String("Nothing"));
}

} // namespace

QString failureMessage(const Failure& failure, const QString& what)
{
    using R = Failure::Reason;
    QString text = what;
    const QString words = failure.words;
    if (!words.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + words;
    switch (failure.reason) {
    case R::None:
        return text;
    case R::InUse:
        // Another program or copy holds it for now: nothing is wrong with it.
        return saysTryAgain(words) ? text
                                   : text + QStringLiteral(" Nothing was changed; please try again once the other "
                                                           "program or window is done with it.");
    case R::DiskFull:
    case R::TooLarge: {
        // The folder is named: where the room is missing.
        const QString folder =
            QDir::toNativeSeparators(QFileInfo(failure.path).isDir() ? failure.path
                                                                     : QFileInfo(failure.path).absolutePath());
        if (!failure.path.isEmpty() && !words.contains(folder))
            text += QStringLiteral(" (the folder \"%1\")").arg(folder);
        return saysTryAgain(text) ? text : text + QStringLiteral(" Free some space on that disk, then try again.");
    }
    case R::ReadOnly:
        return saysWhatToDo(words) ? text
                                   : text + QStringLiteral(" Nothing was changed. Ask a system administrator for "
                                                           "write access, or copy the database to a folder you can "
                                                           "write in.");
    case R::NoAccess:
    case R::NewerVersion:
        // Their words name the file or folder, whose it is and what to do.
        return text;
    case R::Missing:
        if (words.contains(QLatin1String("moved, renamed or deleted")))
            return text;
        return text + QStringLiteral(" It may have been moved, renamed or deleted: open it again from the Open "
                                     "Database window.");
    case R::Damaged:
        // Only a check that ran and failed advises a backup.
        if (failure.checked)
            return text + QStringLiteral("\n\nTo resolve this issue, restore the database from a backup (Restore "
                                         "Database in the File menu) before entering more data.");
        return saysWhatToDo(words) ? text : text + QStringLiteral(" Nothing in the file was changed.");
    case R::NotCompanyFile:
        return saysWhatToDo(words) ? text : text + QStringLiteral(" Nothing in the file was changed.");
    case R::UpgradeFailed:
        return saysWhatToDo(words) ? text
                                   : text + QStringLiteral(" Nothing in the file was changed. To resolve this issue, "
                                                           "contact technical support with the file.");
    case R::Other:
        break;
    }
    if (saysWhatToDo(words))
        return text;
    return text + QStringLiteral(" To resolve this issue, make sure the file and its folder can be read and written, "
                                 "then try again.");
}

void tellFailure(const Failure& failure, const QString& caption, const QString& what, const QString& title)
{
    switch (failure.reason) {
    case Failure::Reason::NewerVersion:
        fwDatabase::NewMessageDialog(caption, failureMessage(failure, what), 4, QStringLiteral("Database Warning"),
                                     false, false);
        return;
    case Failure::Reason::UpgradeFailed:
        fwDatabase::fwMessageBox(QStringLiteral("Database Upgrade Error!"), failureMessage(failure, what), 4,
                                 QStringLiteral("Fennowick Error"), 512, false);
        return;
    default:
        break;
    }
    fwDatabase::fwMessageBox(caption, failureMessage(failure, what), 4, title.isEmpty() ? caption : title, 0x200,
                             false);
}

bool tellFailure(const JobOutcome& outcome, const QString& caption, const QString& what)
{
    if (outcome.state != JobOutcome::State::NotOpened && outcome.state != JobOutcome::State::Failed)
        return false;
    tellFailure(outcome.failure, caption, what);
    return true;
}

void tellFailure(const CompanyDatabase& file, const QString& caption, const QString& what)
{
    tellFailure(file.failure(), caption, what);
}

} // namespace fw
