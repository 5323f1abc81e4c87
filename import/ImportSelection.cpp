/*
 * Keeps an import window's picked captions as an ordered list and turns it into caption positions
 * and back for storage. Loading reads positions from the company database or, for an employer
 * window with no ready database, from a small text file; restore then maps them to captions.
 * Saving goes the other way: positions are compared with those last known to be stored, and write
 * picks the destination only when they differ. That comparison depends on m_kept, which load and
 * save keep in step with the store and clear when either fails.
 */
#include "import/ImportSelection.h"

#include "platform/CheckedFile.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/WholeFile.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/Integrity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace fw::import {

// Sorting a copy makes the appended captions follow the caption list, whatever order the rows come
// in. With row 2 already chosen, rows 5, 2, 4 append 4 and then 5 after the existing choice and
// answer true; rows 2 and 2 answer false.
bool ImportSelection::add(const QList<int>& availableRows)
{
    QList<int> rows = availableRows;
    std::sort(rows.begin(), rows.end());
    bool added = false;
    for (int row : rows) {
        if (row < 0 || row >= available().size())
            continue;
        const QString& caption = available().at(row);
        if (!m_selected.contains(caption)) {
            m_selected << caption;
            added = true;
        }
    }
    return added;
}

void ImportSelection::addAll()
{
    // Replacing the list drops the user's own order, so the kinds that append must go on to the
    // loop below, which leaves the chosen captions where they stand.
    if (!addAllAppends(m_kind)) {
        m_selected = available();
        return;
    }
    for (const QString& caption : available())
        if (!m_selected.contains(caption))
            m_selected << caption;
}

void ImportSelection::remove(int selectedRow)
{
    if (selectedRow >= 0 && selectedRow < m_selected.size())
        m_selected.removeAt(selectedRow);
}

void ImportSelection::usePayrollPreset()
{
    m_selected.clear();
    // The preset's positions are used unchecked, unlike those in restore, so each must lie inside
    // this kind's caption list.
    for (int p : payrollPreset(m_kind))
        m_selected << available().at(p);
}

void ImportSelection::setSelected(const QStringList& captionsInOrder)
{
    m_selected.clear();
    // The order given is kept; a caption this window does not offer, or one repeated, is dropped.
    for (const QString& c : captionsInOrder)
        if (available().contains(c) && !m_selected.contains(c))
            m_selected << c;
}

QList<int> ImportSelection::positions() const
{
    QList<int> out;
    for (const QString& caption : m_selected) {
        // indexOf gives -1 for a caption not in the list and the first place for one listed twice,
        // so the result holds valid positions, each once.
        const int p = int(available().indexOf(caption));
        if (p >= 0 && !out.contains(p))
            out << p;
    }
    return out;
}

void ImportSelection::restore(const QList<int>& saved)
{
    m_selected.clear();
    for (int p : saved)
        if (p >= 0 && p < available().size() && !m_selected.contains(available().at(p)))
            m_selected << available().at(p);
}

namespace {
// The saved positions of an employer window in their saved order (the
// storage read of those tables sorts them by position).
QList<int> savedInOrder(CompanyDatabase& db, const QString& table)
{
    QList<int> out;
    // A table name cannot be bound as an SQL parameter, so it is put into the text; it has to be a
    // fixed name from the code, as in load.
    fw::sql::Statement s = db.db().prepare(QStringLiteral("select importField from %1 order by fieldIndex;").arg(table));
    while (s.next())
        if (!s.isNull(0) && s.toInt(0) >= 0)
            out << s.toInt(0);
    return out;
}

// An employer import runs with no company file open, so its windows keep
// their choice in a small file of the user's: one line per window, its name,
// a tab and the positions separated by commas.
QString employerChoicesFile()
{
    return fw::Folders::configuration() + QStringLiteral("/Fennowick/Employer Import Columns.txt");
}

// The names are the keys of the lines in the choices file, so changing one leaves the choice saved
// under it unread. Every kind but GenEmployer gets the second name, hence the isEmployerWindow
// test before the file is used.
QString employerWindowName(ImportKind kind)
{
    return kind == ImportKind::GenEmployer ? QStringLiteral("1094-B") : QStringLiteral("1094-C");
}

// The file's lines; none, and no failure, before the first choice is kept.
fw::Failure employerChoiceLines(QStringList* lines)
{
    lines->clear();
    QByteArray bytes;
    const fw::Failure read = fw::readWholeFile(employerChoicesFile(), 64 * 1024, &bytes);
    if (read.reason == fw::Failure::Reason::Missing)
        return {};
    if (read)
        return read;
    *lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return {};
}

fw::Failure loadEmployerChoice(ImportKind kind, QList<int>* out)
{
    const QString prefix = employerWindowName(kind) + QLatin1Char('\t');
    QStringList lines;
    if (const fw::Failure read = employerChoiceLines(&lines))
        return read;
    for (const QString& line : std::as_const(lines)) {
        if (!line.startsWith(prefix))
            continue;
        // After the prefix, "3,x,0" gives 3 and 0: an item that is no number is passed over. Range
        // and repeats are left to restore.
        for (const QString& item : line.mid(prefix.size()).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int p = item.trimmed().toInt(&ok);
            if (ok)
                *out << p;
        }
    }
    return {};
}

fw::Failure saveEmployerChoice(ImportKind kind, const QList<int>& positions)
{
    const QString prefix = employerWindowName(kind) + QLatin1Char('\t');
    // A file that cannot be read keeps nothing the writing below could
    // spare; should it not be writable either, the write says why.
    QStringList kept;
    employerChoiceLines(&kept);
    QStringList lines;
    // The file is written anew as a whole, so the other window's line has to be carried over; this
    // window's old line is left out and its new one goes last.
    for (const QString& line : std::as_const(kept))
        if (!line.startsWith(prefix))
            lines << line;
    QStringList numbers;
    for (int p : positions)
        numbers << QString::number(p);
    // With nothing chosen the line is only the name and the tab, which loads as an empty choice.
    lines << prefix + numbers.join(QLatin1Char(','));

    const QString path = employerChoicesFile();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder)) {
            // Copied at once, because the calls that build the message could change errno.
            const int err = errno;
            return fw::failureOfErrno(err, folder,
                                      QStringLiteral("The folder \"%1\" could not be made. %2")
                                          .arg(QDir::toNativeSeparators(folder), fw::writeCause(err)));
        }
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    fw::Failure written = fw::writeChecked(path, lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    // The program names this file, not the user: what happened, and the
    // reason's advice rather than the writer's to choose another name or
    // folder.
    if (written)
        written.remedy = fw::Failure::Remedy::ByReason;
    // A NoAccess failure, or one without a system error number, keeps the words the writer gave
    // it.
    if (written && written.reason != fw::Failure::Reason::NoAccess && written.systemErrno != 0)
        written.words = QStringLiteral("The file \"%1\" could not be saved in the folder \"%2\". %3")
                            .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(folder),
                                 fw::writeCause(written.systemErrno));
    if (written)
        qCWarning(fwLog).noquote() << "cannot keep the import column choice:" << written.words;
    return written;
}

bool isEmployerWindow(ImportKind kind)
{
    return kind == ImportKind::GenEmployer || kind == ImportKind::AleEmployer;
}

// Why a read or a store of the company file's choice failed, when one did.
fw::Failure choiceFailure(CompanyDatabase& db, const fw::sql::FailureWatch& watch, bool ok, const QString& what)
{
    // Either sign is enough: load passes true and relies on the watch alone, while write also
    // passes what the insert answered.
    if (ok && !watch.failed())
        return {};
    return fw::storage::failureOf(db.GetPath(), watch, what);
}
} // namespace

fw::Failure ImportSelection::load(CompanyDatabase* db)
{
    // Both are cleared before anything is read, so a failed load leaves no captions from an
    // earlier one and no record of what is stored.
    m_selected.clear();
    m_kept.reset();
    QList<int> saved;
    if (!db || !db->IsReady()) {
        if (!isEmployerWindow(m_kind))
            return {};
        const fw::Failure read = loadEmployerChoice(m_kind, &saved);
        restore(saved);
        if (!read)
            m_kept = positions();
        return read;
    }
    // The watch is made before the queries run, since their failures are asked of it afterwards.
    const fw::sql::FailureWatch watch(db->db());
    switch (m_kind) {
    case ImportKind::GenEmployer:
        saved = savedInOrder(*db, QStringLiteral("importFields"));
        break;
    case ImportKind::AleEmployer:
        saved = savedInOrder(*db, QStringLiteral("importFields1"));
        break;
    case ImportKind::GenEmployee:
        db->SelectCompImportList2(saved);
        break;
    case ImportKind::AleEmployee:
        db->SelectCompImportList3(saved);
        break;
    }
    // Checked before restore, so that rows read ahead of a failure are not taken for the whole
    // choice.
    if (const fw::Failure read =
            choiceFailure(*db, watch, true, QStringLiteral("The saved column choice could not be read.")))
        return read;
    restore(saved);
    // Taken from the restored captions, not from the raw rows: if 3, 3 and -1 were stored, this
    // holds just 3, and saving the unchanged window writes nothing.
    m_kept = positions();
    return {};
}

fw::Failure ImportSelection::save(CompanyDatabase* db)
{
    const QList<int> p = positions();
    // An empty m_kept equals no list, so after a failed load or save the next save writes.
    if (m_kept == p)
        return {};
    const fw::Failure written = write(db);
    // After a failed write the stored choice is no longer taken as known, so saving the same
    // columns again tries again instead of being skipped.
    if (written)
        m_kept.reset();
    else
        m_kept = p;
    return written;
}

fw::Failure ImportSelection::write(CompanyDatabase* db) const
{
    // An employee window has nowhere to keep its choice here, and the empty Failure reports that
    // as success.
    if (!db || !db->IsReady())
        return isEmployerWindow(m_kind) ? saveEmployerChoice(m_kind, positions()) : fw::Failure();
    const QList<int> p = positions();
    const fw::sql::FailureWatch watch(db->db());
    bool ok = false;
    // Each kind has its own store, and the cases must stay paired with those in load, or a window
    // would read back another's columns. A kind without a case leaves ok false and is reported as
    // not stored.
    switch (m_kind) {
    case ImportKind::GenEmployer:
        ok = db->InsertCompImportList(p);
        break;
    case ImportKind::AleEmployer:
        ok = db->InsertCompImportList1(p);
        break;
    case ImportKind::GenEmployee:
        ok = db->InsertCompImportList2(p);
        break;
    case ImportKind::AleEmployee:
        ok = db->InsertCompImportList3(p);
        break;
    }
    return choiceFailure(*db, watch, ok, QStringLiteral("The column choice was not stored in the company database."));
}

} // namespace fw::import
