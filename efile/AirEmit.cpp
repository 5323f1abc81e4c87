#include "efile/AirEmit.h"

#include "efile/AirFiles.h"
#include "records/IdentityRules.h"

#include <QSet>

namespace fw::efile::detail {

QString Emit::labelled(const QString& what) const
{
    const QString who = !m_kind.isEmpty() ? personLabel(QString(m_kind), *m_first, *m_last) : m_who;
    return who.isEmpty() ? what : who + QStringLiteral(": ") + what;
}

void Emit::problem(const QString& what)
{
    if (m_problems && !m_muted)
        m_problems->append(labelled(what));
}

void Emit::note(const QString& what)
{
    if (m_notes && !m_muted)
        m_notes->append(labelled(what));
}

QString emptyReason(const QString& what, const QString& stored)
{
    if (stored.trimmed().isEmpty())
        return QStringLiteral("%1 is empty.").arg(what);
    return QStringLiteral("%1 \"%2\" has no letter the tax authority's files accept: they take plain Latin "
                          "letters (A to Z) only. Enter it in Latin letters.")
        .arg(what, stored.trimmed());
}

void writeAddress(Emit& e, const Address& a, const QString& ext, const QString& common)
{
    const QString street = fitText(a.street, TextKind::Street);
    const QString city = fitText(a.city, TextKind::City);
    if (street.isEmpty())
        e.problem(emptyReason(QStringLiteral("the street address"), a.street));
    if (!a.foreign) {
        const QString state = usStateCode(a.state);
        bool padded = false;
        const QString zip = zipValue(a.zip, &padded);
        if (city.isEmpty())
            e.problem(emptyReason(QStringLiteral("the city"), a.city));
        if (state.isEmpty())
            e.problem(QStringLiteral("the state \"%1\" is not a US state.").arg(a.state));
        if (!isValidZip5(zip))
            e.problem(QStringLiteral("the ZIP code \"%1\" is not 5 digits.").arg(a.zip));
        else if (padded)
            e.note(QStringLiteral("the ZIP code \"%1\" has 4 digits; it is filed as %2.").arg(a.zip.trimmed(), zip));
        e.open(ext, QLatin1StringView("USAddressGrp"));
        e.el(ext, QLatin1StringView("AddressLine1Txt"), street);
        e.el(common, QLatin1StringView("CityNm"), city);
        e.el(ext, QLatin1StringView("USStateCd"), state);
        e.el(common, QLatin1StringView("USZIPCd"), zip);
        e.close(ext, QLatin1StringView("USAddressGrp"));
        return;
    }
    const CountryValue country = countryValue(a.country);
    const QString province = fitText(a.state, TextKind::Province);
    if (country.isEmpty())
        e.problem(QStringLiteral("the country of the foreign address is empty."));
    e.open(ext, QLatin1StringView("ForeignAddressGrp"));
    e.el(ext, QLatin1StringView("AddressLine1Txt"), street);
    if (!city.isEmpty())
        e.el(common, QLatin1StringView("CityNm"), city);
    if (!country.code.isEmpty())
        e.el(ext, QLatin1StringView("CountryCd"), country.code);
    else
        e.el(ext, QLatin1StringView("CountryNm"), country.name);
    if (!province.isEmpty())
        e.el(ext, QLatin1StringView("ForeignProvinceNm"), province);
    e.close(ext, QLatin1StringView("ForeignAddressGrp"));
}

namespace {
// A name as the file spells it: a note names the change when the file
// takes it otherwise than it is stored (beyond blanks).
void noteSpelling(Emit& e, const QString& what, const QString& stored, const QString& filed)
{
    if (filed == stored || filed.isEmpty() || filed == stored.simplified())
        return;
    e.note(QStringLiteral("%1 \"%2\" is filed as \"%3\": the file takes plain letters A to Z, hyphens and at "
                          "most 20 characters.")
               .arg(what, stored.simplified(), filed));
}
} // namespace

void writePersonName(Emit& e, const QString& ext, const QString& first, const QString& middle, const QString& last,
                     const Label& what)
{
    const QString f = fitText(first, TextKind::PersonName);
    QString m = fitText(middle, TextKind::PersonName);
    const QString l = fitText(last, TextKind::PersonName);
    // Punctuation alone ("-", "--") is no name, though the file would take it.
    if (!fw::nameHasLetter(f))
        e.problem(emptyReason(QStringLiteral("the first name of the %1").arg(what.text()), first));
    else
        noteSpelling(e, QStringLiteral("the first name of the %1").arg(what.text()), first, f);
    if (!m.isEmpty() && !fw::nameHasLetter(m)) {
        e.note(QStringLiteral("the middle name of the %1 \"%2\" has no letter; it is left out.")
                   .arg(what.text(), middle.simplified()));
        m.clear();
    } else {
        noteSpelling(e, QStringLiteral("the middle name of the %1").arg(what.text()), middle, m);
    }
    if (!fw::nameHasLetter(l))
        e.problem(emptyReason(QStringLiteral("the last name of the %1").arg(what.text()), last));
    else
        noteSpelling(e, QStringLiteral("the last name of the %1").arg(what.text()), last, l);
    e.el(ext, QLatin1StringView("PersonFirstNm"), f);
    if (!m.isEmpty())
        e.el(ext, QLatin1StringView("PersonMiddleNm"), m);
    e.el(ext, QLatin1StringView("PersonLastNm"), l);
}

void checkSsn(Emit& e, const QString& digits, const QString& whose)
{
    if (digits.size() != 9)
        e.problem(QStringLiteral("the SSN of %1 is not 9 digits.").arg(whose));
    else if (const QString why = fw::ssnUnissuedReason(digits); !why.isEmpty())
        e.problem(QStringLiteral("the SSN of %1 (ending %2) cannot be a person's: %3.").arg(whose, digits.right(4), why));
}

QString personLabel(const QString& kind, const QString& first, const QString& last)
{
    const QString name = (first.trimmed() + QLatin1Char(' ') + last.trimmed()).trimmed();
    return name.isEmpty() ? kind + QStringLiteral(" (no name)") : kind + QLatin1Char(' ') + name;
}

bool idsUsable(std::initializer_list<int> ids)
{
    for (int id : ids)
        if (id < 1)
            return false;
    return true;
}

QList<int> distinctKeys(const QList<int>& keys)
{
    QList<int> unique;
    QSet<int> seen;
    for (int key : keys)
        if (!seen.contains(key)) {
            seen.insert(key);
            unique.append(key);
        }
    return unique;
}

RecordCheck::RecordCheck(AirPlan& plan, TextReport& sizing, fw::JobProgress* progress, bool needReceipt)
    : m_plan(plan), m_sizing(sizing), m_progress(progress), m_needReceipt(needReceipt), m_kept(sizing.GetSize())
{
}

bool RecordCheck::record(int key, bool corrected, int storedSubmission, int storedRecord,
                         const std::function<void(Emit&)>& write)
{
    if (stepDone(m_progress))
        return false;
    QStringList problems, notes;
    const qint64 before = m_sizing.GetSize();
    Emit e(&m_sizing, &problems, &notes);
    write(e);
    // A corrected record names its person twice.
    problems.removeDuplicates();
    notes.removeDuplicates();
    if (corrected) {
        m_needReceipt = true;
        // A correction of a record never filed cannot be left out quietly:
        // the user believes an earlier form is corrected.
        if (!idsUsable({storedSubmission, storedRecord})) {
            m_plan.blocking << problems;
            return true;
        }
    }
    if (problems.isEmpty()) {
        m_plan.writable.append(key);
        m_plan.notes << notes;
        m_kept += m_sizing.GetSize() - before;
    } else {
        m_plan.problems << problems;
    }
    return true;
}

void RecordCheck::checkReceipt(const QString& receipt)
{
    if (m_needReceipt && !isValidReceiptId(receipt))
        m_plan.blocking << QStringLiteral("The receipt ID \"%1\" of the earlier transmission is not a receipt ID: it "
                                          "must be 3 to 82 characters without blanks.")
                               .arg(receipt);
}

void finishMessage(MessageOutcome& o, Emit& e, TextReport& out, QStringList& problems, bool gone, const QString& who,
                   qsizetype expected, const std::function<bool()>& storeCounter, QLatin1StringView detailEnd,
                   QLatin1StringView messageEnd)
{
    if (gone)
        problems.prepend(who + QStringLiteral(" is no longer in the company database."));
    if (!problems.isEmpty()) {
        o.error = who + QStringLiteral(" changed while the file was written:\n") + problems.join(QLatin1Char('\n'));
        return;
    }
    if (o.cancelled) {
        o.error = QStringLiteral("The e-file was cancelled.");
        return;
    }
    if (!o.error.isEmpty())
        return;
    if (o.records != expected || !storeCounter()) {
        o.error = QStringLiteral("The record numbers could not be stored in the company database.");
        return;
    }
    e.raw(detailEnd);
    e.raw(messageEnd);
    o.size = out.GetSize();
    o.ok = !out.hasError();
    if (!o.ok)
        o.error = out.errorString();
}

} // namespace fw::efile::detail
