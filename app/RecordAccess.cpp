#include "app/RecordAccess.h"
#include "app/Teller.h"

#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "storage/company/fwDatabase.h"

#include <QFileInfo>

namespace fw {

namespace {
constexpr int kTryAgain = 2;
constexpr int kErrorImage = 0x200;
} // namespace

bool readForWindow(CompanyDatabase* db, const ReadText& text, const std::function<bool()>& read)
{
    if (!db || !db->db().isOpen()) {
        fwDatabase::fwMessageBox(text.caption, QStringLiteral("No company database is open."), 4, text.title,
                                 kErrorImage, false);
        return false;
    }
    for (;;) {
        const fw::sql::FailureWatch watch(db->db());
        const bool answered = read();
        if (answered && !watch.failed())
            return true;
        const QString why = fw::storage::failureWords(db->GetPath(), watch.failure());
        const int answer = fwDatabase::fwMessageBox_2(
            text.caption,
            QStringLiteral("%1 of \"%2\" cannot be read at the moment. %3 Nothing was changed. Press Try Again to "
                           "read it again, or Cancel to %4.")
                .arg(text.what, QFileInfo(db->GetPath()).fileName(), why, text.cancelTo),
            20, text.title, kErrorImage, QStringLiteral("Try Again"), QString(), false, false);
        if (answer != kTryAgain)
            return false;
    }
}

bool storeOrTell(CompanyDatabase* db, const QString& caption, const QString& what, const QString& title,
                 const std::function<bool()>& write)
{
    if (!db || !db->db().isOpen()) {
        fwDatabase::fwMessageBox(caption, QStringLiteral("%1 was not stored: no company database is open.").arg(what),
                                 4, title, kErrorImage, false);
        return false;
    }
    const fw::sql::FailureWatch watch(db->db());
    if (write())
        return true;
    // Every statement ran, yet the record was not where the store looked
    // for it (another copy deleted it meanwhile).
    const fw::Failure why = fw::storage::failureOf(
        db->GetPath(), watch,
        QStringLiteral("The record is no longer in the company database (it may have been deleted meanwhile). "
                       "Nothing in the database was changed: close the window and open the record again."));
    fwDatabase::fwMessageBox(caption,
                             failureMessage(why, QStringLiteral("%1 was not stored.").arg(what))
                                 + QStringLiteral(" The window stays open so that nothing typed is lost."),
                             4, title, kErrorImage, false);
    return false;
}

} // namespace fw
