#include "app/RecordAccess.h"
#include "app/CompanySession.h"
#include "app/Teller.h"
#include "platform/Failure.h"

#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"
#include "records/FilingText.h"
#include "storage/company/fwDatabase.h"
#include "storage/sqlite/DatabaseFile.h"
#include "storage/sqlite/Sqlite.h"

#include <QFileInfo>
#include <QStringList>

namespace fw {

namespace {
constexpr int kTryAgain = 2;
constexpr int kErrorImage = 0x200;

// Each value a window's read cut at the read cap, told once while the file
// is open: its record and field, and that the file keeps it whole.
void tellCutValues(CompanyDatabase& db, const ReadText& text)
{
    QStringList found;
    for (fw::sql::Database::CutValue& cut : db.db().cutValues()) {
        if (cut.told)
            continue;
        cut.told = true;
        QString record = CompanyDatabase::recordWords(cut.table);
        if (cut.key >= 0)
            record += QStringLiteral(" with key %1").arg(cut.key);
        found << QStringLiteral("%1, field \"%2\": %L3 bytes").arg(record, cut.column).arg(cut.bytes);
    }
    if (found.isEmpty())
        return;
    fwDatabase::fwMessageBox(
        QStringLiteral("A value is longer than its field takes."),
        QStringLiteral("%1 of \"%2\" holds a value far longer than any field takes:\n\n    %3\n\nOnly its first %L4 "
                       "bytes are read and shown. The file keeps the whole value; nothing in it was changed. Storing "
                       "the record from its window stores the value as the window shows it: correct it there.")
            .arg(text.what, QFileInfo(db.GetPath()).fileName(), found.join(QStringLiteral("\n    ")))
            .arg(fw::kLongestReadText),
        4, text.title, kErrorImage, false);
}
} // namespace

bool readForWindow(CompanyDatabase* db, const ReadText& text, const std::function<bool()>& read,
                   CompanySession* session)
{
    if (!db || !db->db().isOpen()) {
        fwDatabase::fwMessageBox(text.caption, QStringLiteral("No company database is open."), 4, text.title,
                                 kErrorImage, false);
        return false;
    }
    // A window reads no more of a value than a field could ever hold.
    const fw::sql::TextReadCap cap(db->db(), fw::kLongestReadText);
    for (;;) {
        const fw::sql::FailureWatch watch(db->db());
        const bool answered = read();
        if (answered && !watch.failed()) {
            tellCutValues(*db, text);
            return true;
        }
        const fw::Failure why = fw::storage::failureOf(db->GetPath(), watch.failure());
        // A lock passes by itself; any other cause (a journal or log beside
        // the file, a full disk, the limit on open files) stays until what
        // the advice says is done, which Try Again alone never does.
        const QString advice =
            why.reason == fw::Failure::Reason::InUse ? QString() : fw::failureAdvice(why).trimmed();
        const MenusHeld held(session);
        const int answer = fwDatabase::fwMessageBox_2(
            text.caption,
            QStringLiteral("%1 of \"%2\" cannot be read at the moment. %3 Nothing was changed. %5%6Press Try Again "
                           "to read it again, or Cancel to %4.")
                .arg(text.what, QFileInfo(db->GetPath()).fileName(), why.words, text.cancelTo, advice,
                     advice.isEmpty() ? QString() : QStringLiteral(" ")),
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
    const fw::sql::WorkUnderway saving(fw::sql::Work::Save);
    if (write())
        return true;
    // Every statement ran, yet the record was not where the store looked
    // for it (another copy deleted it meanwhile).
    const fw::Failure why = watch.failed()
        ? fw::storage::failureOf(db->GetPath(), watch.failure())
        : fw::Failure::of(fw::Failure::Reason::Other,
                          QStringLiteral("The record is no longer in the company database (it may have been deleted "
                                         "meanwhile)."),
                          db->GetPath(), fw::Failure::Remedy::ReopenRecord)
              .leftUnchanged();
    fwDatabase::fwMessageBox(caption,
                             failureMessage(why, QStringLiteral("%1 was not stored.").arg(what))
                                 + QStringLiteral(" The window stays open so that nothing typed is lost."),
                             4, title, kErrorImage, false);
    return false;
}

} // namespace fw
