#include "import/LineMatching.h"

#include "import/EmployeeMapping.h"

#include <algorithm>

namespace fw::import {

namespace {

bool holdsSsn(const OnFile& f)
{
    return !ssnMatchKey(f.ssn).isEmpty();
}

} // namespace

Naming nameOf(const PeopleOnFile& onFile, const LineFacts& line, const OnFile& holder)
{
    Naming out;
    const bool first = line.givesFirst && nameKey(line.first) == nameKey(holder.first);
    const bool last = line.givesLast && nameKey(line.last) == nameKey(holder.last);
    if (first && last)
        return out;
    const Namesakes n =
        line.givesFirst && line.givesLast ? onFile.namesakes(line.first, line.last, line.dob) : Namesakes{};
    const bool another =
        std::any_of(n.fitting.cbegin(), n.fitting.cend(), [&](const OnFile& f) { return f.key != holder.key; });
    if (another && n.certain)
        out.named = n.fitting.first();
    if (!first && !last && !another && line.givesFirst && line.givesLast
        && nameKey(line.first) == nameKey(holder.last) && nameKey(line.last) == nameKey(holder.first)) {
        out.swapped = true;
        return out;
    }
    out.another = another || (!first && !last);
    return out;
}

FirstLook LineMatcher::look(const LineFacts& line, int held)
{
    FirstLook out;
    const QString& key = line.ssnKey;
    if (const QList<OnFile> match = key.isEmpty() ? QList<OnFile>() : m_onFile.withSsn(key); !match.isEmpty()) {
        if (match.size() > 1) {
            out.is = FirstLook::Is::Listed;
            out.listed = FirstLook::Listed::SsnOfSeveral;
            out.fits = match;
            return out;
        }
        const OnFile& holder = match.first();
        out.naming = nameOf(m_onFile, line, holder);
        if (out.naming.another)
            m_ssnOnOthersLine.insert(holder.key);
        // A line that plainly names another person on file waits: that
        // person's SSN changed, where the holder's changes too.
        if (out.naming.named) {
            out.is = FirstLook::Is::Waits;
            m_otherNamed.push_back({Waiting::Kind::OtherNamed, held, line.row, {}, {}, holder, *out.naming.named});
            return out;
        }
        fits(holder.key, line.row);
        out.is = FirstLook::Is::OnFile;
        out.by = FoundBy::Ssn;
        out.whom = holder;
        return out;
    }
    // A file imported again must not add anyone a second time. A line
    // whose SSN is no key (none, a placeholder, words, a part of one) is
    // someone on file of its name, whatever SSN was typed in the program
    // since: settled once every line is read. Nor are those on file
    // without one (none, or a placeholder) whose SSN the file now gives,
    // which no one on file holds, added again: each is the one of its name
    // on file, offered, never joined unasked.
    if (key.isEmpty()) {
        if (Namesakes n = m_onFile.namesakes(line.first, line.last, line.dob); !n.all.isEmpty()) {
            for (const OnFile& f : std::as_const(n.fitting))
                fits(f.key, line.row);
            m_byName.push_back({Waiting::Kind::ByName, held, line.row, std::move(n)});
            out.is = FirstLook::Is::Waits;
        }
        return out;
    }
    if (const QList<OnFile> named = m_onFile.absentNamed(line.first, line.last, line.dob); !named.isEmpty()) {
        // Of its name on file, someone whose SSN the file does not give:
        // none a person holds (the SSN now known), or one the file no
        // longer has (corrected, an ITIN replaced): never added unasked.
        for (const OnFile& f : named)
            fits(f.key, line.row);
        const bool anySsn = std::any_of(named.cbegin(), named.cend(), holdsSsn);
        if (named.size() > 1 && !anySsn) {
            out.is = FirstLook::Is::Listed;
            out.listed = FirstLook::Listed::SeveralWithoutSsn;
            out.fits = named;
            return out;
        }
        if (named.size() > 1) {
            // Which of them, if any: the user says whether it is added as new.
            m_byName.push_back(
                {Waiting::Kind::ByName, held, line.row, Namesakes{named, named, false}, Uncertain::SeveralAbsent});
            out.is = FirstLook::Is::Waits;
            return out;
        }
        out.is = FirstLook::Is::OnFile;
        out.by = holdsSsn(named.first()) ? FoundBy::ChangedSsn : FoundBy::NameGivesSsn;
        out.whom = named.first();
        if (out.by == FoundBy::ChangedSsn)
            ++m_changing[out.whom.key];
        return out;
    }
    if (Namesakes n = m_onFile.namesakes(line.first, line.last, line.dob); !n.all.isEmpty()) {
        // Of its name on file, only people whose SSN the file gives, or
        // of another birth date: which it is waits for every line.
        m_laterNamed.push_back({Waiting::Kind::LaterNamed, held, line.row, std::move(n)});
        out.is = FirstLook::Is::Waits;
    }
    return out;
}

FirstLook LineMatcher::lookUnreadable(const LineFacts& line, const QString& cell)
{
    FirstLook out;
    const QList<OnFile> fit = m_onFile.fittingUnreadableSsn(line.first, line.last, line.dob, cell);
    for (const OnFile& f : fit)
        fits(f.key, line.row);
    if (fit.size() == 1) {
        out.is = FirstLook::Is::OnFile;
        out.by = FoundBy::UnreadableSsn;
        out.whom = fit.first();
        return out;
    }
    out.is = FirstLook::Is::Listed;
    out.listed = FirstLook::Listed::UnreadableSsn;
    out.fits = fit;
    return out;
}

std::vector<Settled> LineMatcher::settle()
{
    std::vector<Settled> out;
    // A line whose SSN is no one's on file, of the name of one person on
    // file whose SSN the sheet gives only on another person's line, is
    // that person's SSN changed, asked; of several such, the user says
    // whether it is someone new; of one without an SSN born on another day
    // (the birth date corrected), asked too; of none, a new employee.
    for (Waiting& w : m_laterNamed) {
        QList<OnFile> changed = w.namesakes.fitting;
        changed.removeIf([&](const OnFile& f) { return !m_ssnOnOthersLine.contains(f.key); });
        if (changed.isEmpty()) {
            // One without an SSN, of the name but born on another day.
            QList<OnFile> noSsn = w.namesakes.all;
            noSsn.removeIf(holdsSsn);
            if (noSsn.size() == 1)
                changed = noSsn;
        }
        if (changed.size() == 1) {
            fits(changed.first().key, w.row);
            ++m_changing[changed.first().key];
            Settled& s = out.emplace_back();
            s.held = w.held;
            s.row = w.row;
            s.is = Settled::Is::OnFile;
            s.by = FoundBy::ChangedSsn;
            s.whom = changed.first();
            continue;
        }
        if (changed.size() > 1) {
            for (const OnFile& f : std::as_const(changed))
                fits(f.key, w.row);
            m_byName.push_back({Waiting::Kind::ByName, w.held, w.row, Namesakes{changed, changed, false},
                                Uncertain::SeveralOnOthersLines});
            continue;
        }
        Settled& s = out.emplace_back();
        s.held = w.held;
        s.row = w.row;
        s.is = Settled::Is::New;
    }
    m_laterNamed.clear();

    // A line whose SSN is another's on file and whose name is plainly one
    // person on file is that person's SSN changed, asked, where the
    // holder's own SSN changes in the same file (SSNs a row off,
    // exchanged); otherwise it is shown apart, as one that names another
    // than the SSN's holder. Whose SSN may change: the people asked about,
    // and those the waiting lines name, each as often as lines ask. A
    // waiting line whose SSN's holder keeps it cannot make it another's.
    for (const Waiting& w : m_otherNamed)
        ++m_changing[w.named.key];
    std::vector<bool> asked(m_otherNamed.size(), true);
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (size_t i = 0; i < m_otherNamed.size(); ++i) {
            const Waiting& w = m_otherNamed.at(i);
            if (!asked.at(i) || m_changing.value(w.holder.key) > 0)
                continue;
            asked[i] = false;
            --m_changing[w.named.key];
            dropped = true;
        }
    }
    for (size_t i = 0; i < m_otherNamed.size(); ++i) {
        const Waiting& w = m_otherNamed.at(i);
        Settled& s = out.emplace_back();
        s.held = w.held;
        s.row = w.row;
        s.is = Settled::Is::OnFile;
        if (!asked.at(i)) {
            fits(w.holder.key, w.row);
            s.by = FoundBy::Ssn;
            s.whom = w.holder;
            s.naming = Naming{true, false, w.named};
            continue;
        }
        fits(w.named.key, w.row);
        s.by = FoundBy::ChangedSsn;
        s.whom = w.named;
        s.holder = w.holder;
    }
    m_otherNamed.clear();

    // The lines whose SSN tells nothing: a line that is the one of its
    // name on file for certain, and the only line that fits that one,
    // overwrites it (offered, the SSN on file kept); any other is no one on
    // file for certain, for the user to add as new or leave out.
    sortFitting();
    for (Waiting& w : m_byName) {
        Settled& s = out.emplace_back();
        s.held = w.held;
        s.row = w.row;
        const Namesakes& n = w.namesakes;
        if (n.certain && linesFitting(n.fitting.first().key) == 1) {
            s.is = Settled::Is::OnFile;
            s.by = FoundBy::Name;
            s.whom = n.fitting.first();
            continue;
        }
        s.is = Settled::Is::Uncertain;
        s.namesakes = std::move(w.namesakes);
        s.why = w.why;
    }
    m_byName.clear();
    return out;
}

void LineMatcher::sortFitting()
{
    // By employee, each one's lines in the file's order.
    std::stable_sort(m_fitting.begin(), m_fitting.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

auto LineMatcher::fittingRange(int key) const
{
    return std::equal_range(m_fitting.cbegin(), m_fitting.cend(), std::make_pair(key, 0),
                            [](const auto& a, const auto& b) { return a.first < b.first; });
}

int LineMatcher::linesFitting(int key) const
{
    const auto [from, to] = fittingRange(key);
    return int(to - from);
}

QList<int> LineMatcher::rowsFitting(int key) const
{
    QList<int> rows;
    for (auto [from, to] = fittingRange(key); from != to; ++from)
        rows << from->second;
    return rows;
}

std::vector<bool> ssnStillHeld(const PeopleOnFile& onFile, const std::vector<AskedChange>& asked)
{
    std::vector<bool> held(asked.size(), false);
    for (bool dropped = true; dropped;) {
        dropped = false;
        QSet<int> changing;
        for (size_t i = 0; i < asked.size(); ++i)
            if (asked.at(i).answer == AskedChange::Answer::Same && !held.at(i))
                changing.insert(asked.at(i).storedKey);
        for (size_t i = 0; i < asked.size(); ++i) {
            if (asked.at(i).answer == AskedChange::Answer::None || held.at(i))
                continue;
            const QList<OnFile> holders = onFile.withSsn(asked.at(i).ssnKey);
            if (std::all_of(holders.cbegin(), holders.cend(),
                            [&](const OnFile& f) { return changing.contains(f.key); }))
                continue;
            held[i] = true;
            dropped = true;
        }
    }
    return held;
}

} // namespace fw::import
