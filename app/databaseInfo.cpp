/*
 * Checks and builds the names that go with one company database: the name given to it, its dated
 * backup and its file for the new year. The member newYearFileName chains the two free functions,
 * cleaning the stem first and adding the ending second, so equal names lead to equal file names.
 */
#include "app/databaseInfo.h"

#include "platform/Clock.h"
#include "records/Utils.h"

#include <QDate>

namespace {
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
} // namespace

bool databaseInfo::ValidateName(QString& message) const
{
    // Byte by byte over UTF-8, so any non-ASCII character is refused.
    const QByteArray bytes = m_name.toUtf8();
    // An empty name passes this loop and is refused by the first-letter test below. For "1/2" the
    // slash is what gets reported, not the leading digit.
    for (const char c : bytes) {
        const bool allowed = isAsciiLetter(c) || (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '_';
        if (!allowed) {
            message = QStringLiteral("Invalid Database Name. The Database Name may contain only letters, numbers, "
                                     "spaces, dashes, and underscores.");
            return false;
        }
    }
    if (bytes.isEmpty() || !isAsciiLetter(bytes.at(0))) {
        message = QStringLiteral("Invalid Database Name. The Database Name must start with a letter.");
        return false;
    }
    return true;
}

QString databaseInfo::GetBackupName(bool automatic) const
{
    const QDate today = fw::Clock::today();
    // Month and day are not padded: "Acme" of 2024, backed up automatically on day 7 of month 3 in
    // 2025, gives "Acme 2024 Auto-Backup 3-7-2025.db". A second automatic backup that day gets the
    // same name.
    return m_name + QStringLiteral(" ") + QString::number(m_year)
        + (automatic ? QStringLiteral(" Auto-Backup ") : QStringLiteral(" Backup "))
        + QStringLiteral("%1-%2-%3").arg(today.month()).arg(today.day()).arg(today.year()) + QStringLiteral(".db");
}

bool databaseInfo::IsNull() const
{
    return m_name.isEmpty() && m_path.isEmpty() && m_year == 0 && m_Fed_Id.isEmpty() && !m_imported;
}

void databaseInfo::Nullify()
{
    m_name = QStringLiteral("");
    m_path = QStringLiteral("");
    m_year = 0;
    m_imported = false;
    m_testfile = 0;
}

QString newYearStem(const QString& name)
{
    QString s = name;
    s.replace(QLatin1Char('/'), QLatin1Char('_'));
    s.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return Utils().trimdbcomp(s);
}

QString newYearFileName(const QString& stem, bool useUnderScores)
{
    QString name = stem + QStringLiteral(" 2025.db");
    // Done after the ending is joined on, so the blank before the year changes too: "My Shop"
    // gives "My_Shop_2025.db".
    if (useUnderScores)
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name;
}

QString databaseInfo::newYearFileName(bool useUnderScores) const
{
    // The leading :: is needed because this member hides the free function of the same name.
    return ::newYearFileName(newYearStem(m_name), useUnderScores);
}
