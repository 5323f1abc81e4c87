#include "import/ImportSelection.h"

#include "platform/CheckedFile.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "storage/company/CompanyDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace fw::import {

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
    for (int p : payrollPreset(m_kind))
        m_selected << available().at(p);
}

void ImportSelection::setSelected(const QStringList& captionsInOrder)
{
    m_selected.clear();
    for (const QString& c : captionsInOrder)
        if (available().contains(c) && !m_selected.contains(c))
            m_selected << c;
}

QList<int> ImportSelection::positions() const
{
    QList<int> out;
    for (const QString& caption : m_selected) {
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

QString employerWindowName(ImportKind kind)
{
    return kind == ImportKind::GenEmployer ? QStringLiteral("1094-B") : QStringLiteral("1094-C");
}

QStringList employerChoiceLines()
{
    QFile f(employerChoicesFile());
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024)
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QList<int> loadEmployerChoice(ImportKind kind)
{
    const QString prefix = employerWindowName(kind) + QLatin1Char('\t');
    QList<int> out;
    for (const QString& line : employerChoiceLines()) {
        if (!line.startsWith(prefix))
            continue;
        for (const QString& item : line.mid(prefix.size()).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int p = item.trimmed().toInt(&ok);
            if (ok)
                out << p;
        }
    }
    return out;
}

bool saveEmployerChoice(ImportKind kind, const QList<int>& positions)
{
    const QString prefix = employerWindowName(kind) + QLatin1Char('\t');
    QStringList lines;
    for (const QString& line : employerChoiceLines())
        if (!line.startsWith(prefix))
            lines << line;
    QStringList numbers;
    for (int p : positions)
        numbers << QString::number(p);
    lines << prefix + numbers.join(QLatin1Char(','));

    const QString path = employerChoicesFile();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            return false;
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8() + '\n';
    QString why;
    const bool ok = fw::writeFileChecked(path, text, &why);
    if (!ok)
        qCWarning(fwLog).noquote() << "cannot keep the import column choice:" << why;
    return ok;
}

bool isEmployerWindow(ImportKind kind)
{
    return kind == ImportKind::GenEmployer || kind == ImportKind::AleEmployer;
}
} // namespace

void ImportSelection::load(CompanyDatabase* db)
{
    m_selected.clear();
    if (!db || !db->IsReady()) {
        if (isEmployerWindow(m_kind))
            restore(loadEmployerChoice(m_kind));
        return;
    }
    QList<int> saved;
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
    restore(saved);
}

bool ImportSelection::save(CompanyDatabase* db) const
{
    if (!db || !db->IsReady())
        return isEmployerWindow(m_kind) && saveEmployerChoice(m_kind, positions());
    const QList<int> p = positions();
    switch (m_kind) {
    case ImportKind::GenEmployer:
        return db->InsertCompImportList(p);
    case ImportKind::AleEmployer:
        return db->InsertCompImportList1(p);
    case ImportKind::GenEmployee:
        return db->InsertCompImportList2(p);
    case ImportKind::AleEmployee:
        return db->InsertCompImportList3(p);
    }
    return false;
}

} // namespace fw::import
