#include "import/LineMatching.h"

#include "import/CoveredMatching.h"
#include "import/EmployeeMapping.h"

#include <algorithm>

namespace fw::import {

namespace {

bool holdsSsn(const OnFile& f)
{
    return !ssnMatchKey(f.ssn).isEmpty();
}

// Whether the line gives the first and last names of one on file the other
// way round (namesFit).
bool namesReversed(const LineFacts& line, const OnFile& f)
{
    return line.givesFirst && line.givesLast && namesFit(line.first, line.last, f.first, f.last) == NamesFit::Swapped;
}

} // namespace

bool LineMatcher::ssnNotTheirs(const OnFile& f) const
{
    return !holdsSsn(f) || !m_onFile.ssnInFile(f) || m_ssnOnOthersLine.contains(f.key);
}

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
    if (!another && namesReversed(line, holder)) {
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
            Waiting& w = m_otherNamed.emplace_back(Waiting{Waiting::Kind::OtherNamed, held, line.row});
            w.holder = holder.key;
            w.holderAt = holder.at;
            w.named = out.naming.named->key;
            w.namedAt = out.naming.named->at;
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
    // Of an SSN no one on file holds: someone of its name, or else of its
    // first and last names the other way round (the name columns chosen
    // the wrong way round in one of the imports), and the birth date where
    // both have one.
    for (const bool swapped : {false, true}) {
        const QString& first = swapped ? line.last : line.first;
        const QString& last = swapped ? line.first : line.last;
        if (swapped && nameKey(first) == nameKey(last))
            break;
        if (lookByName(line, first, last, swapped, held, out))
            return out;
    }
    return out;
}

bool LineMatcher::lookByName(const LineFacts& line, const QString& first, const QString& last, bool swapped, int held,
                             FirstLook& out)
{
    if (const QList<OnFile> named = m_onFile.absentNamed(first, last, line.dob); !named.isEmpty()) {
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
            return true;
        }
        if (named.size() > 1) {
            // Which of them, if any: the user says whether it is added as new.
            m_byName.push_back(
                {Waiting::Kind::ByName, held, line.row, Namesakes{named, named, false}, Uncertain::SeveralAbsent});
            out.is = FirstLook::Is::Waits;
            return true;
        }
        // Of the names the other way round, that person's SSN changed,
        // asked as any, whether the one on file has an SSN or none.
        out.is = FirstLook::Is::OnFile;
        out.by = holdsSsn(named.first()) || swapped ? FoundBy::ChangedSsn : FoundBy::NameGivesSsn;
        out.whom = named.first();
        out.naming.swapped = swapped;
        if (out.by == FoundBy::ChangedSsn)
            ++m_changing[out.whom.key];
        return true;
    }
    if (Namesakes n = m_onFile.namesakes(first, last, line.dob); !n.all.isEmpty()) {
        // Of its name on file, only people whose SSN the file gives, or
        // of another birth date: which it is waits for every line.
        Waiting& w = m_laterNamed.emplace_back(Waiting{Waiting::Kind::LaterNamed, held, line.row, std::move(n)});
        w.swapped = swapped;
        out.is = FirstLook::Is::Waits;
        return true;
    }
    return false;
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
    out.reserve(m_laterNamed.size() + m_otherNamed.size() + m_byName.size());
    // A line whose SSN is no one's on file, of the name of one person on
    // file whose SSN the sheet gives only on another person's line, is
    // that person's SSN changed, asked. Of none such born the same day,
    // one of the name (either order) whose SSN the file does not give as
    // theirs, born on another day, is that person's SSN and birth date
    // corrected, or someone new: asked too, never stored untold. Of
    // several, the user says whether it is someone new; of none, a new
    // employee.
    for (Waiting& w : m_laterNamed) {
        QList<OnFile> changed = w.namesakes.fitting;
        changed.removeIf([&](const OnFile& f) { return !m_ssnOnOthersLine.contains(f.key); });
        bool elsewhere = true; // every one of them of an SSN the sheet gives on another's line
        if (changed.isEmpty()) {
            changed = w.namesakes.all;
            changed.removeIf([&](const OnFile& f) { return !ssnNotTheirs(f); });
            elsewhere = std::all_of(changed.cbegin(), changed.cend(),
                                    [&](const OnFile& f) { return m_ssnOnOthersLine.contains(f.key); });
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
            s.naming.swapped = w.swapped;
            continue;
        }
        if (changed.size() > 1) {
            for (const OnFile& f : std::as_const(changed))
                fits(f.key, w.row);
            m_byName.push_back({Waiting::Kind::ByName, w.held, w.row, Namesakes{changed, changed, false},
                                elsewhere ? Uncertain::SeveralOnOthersLines : Uncertain::SeveralAbsent});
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
    // One walk of each chain: a line is dropped once its holder keeps the
    // SSN, and its drop may leave the person it names keeping theirs.
    for (const Waiting& w : m_otherNamed)
        ++m_changing[w.named];
    std::vector<std::pair<int, size_t>> byHolder; // (the holder's key, the line), by key
    byHolder.reserve(m_otherNamed.size());
    for (size_t i = 0; i < m_otherNamed.size(); ++i)
        byHolder.emplace_back(m_otherNamed.at(i).holder, i);
    std::sort(byHolder.begin(), byHolder.end());
    std::vector<bool> asked(m_otherNamed.size(), true);
    std::vector<size_t> dropped;
    for (size_t i = 0; i < m_otherNamed.size(); ++i)
        if (m_changing.value(m_otherNamed.at(i).holder) == 0) {
            asked[i] = false;
            dropped.push_back(i);
        }
    while (!dropped.empty()) {
        const int keeps = m_otherNamed.at(dropped.back()).named;
        dropped.pop_back();
        if (--m_changing[keeps] > 0)
            continue;
        for (auto it = std::lower_bound(byHolder.cbegin(), byHolder.cend(), std::make_pair(keeps, size_t(0)));
             it != byHolder.cend() && it->first == keeps; ++it)
            if (asked.at(it->second)) {
                asked[it->second] = false;
                dropped.push_back(it->second);
            }
    }
    std::vector<std::pair<int, int>> moves; // (the person a line asked is, the one who holds its SSN)
    for (size_t i = 0; i < m_otherNamed.size(); ++i) {
        const Waiting& w = m_otherNamed.at(i);
        Settled& s = out.emplace_back();
        s.held = w.held;
        s.row = w.row;
        s.is = Settled::Is::OnFile;
        if (!asked.at(i)) {
            fits(w.holder, w.row);
            s.by = FoundBy::Ssn;
            s.whom = m_onFile.at(w.holderAt);
            s.naming = Naming{true, false, m_onFile.at(w.namedAt)};
            continue;
        }
        fits(w.named, w.row);
        s.by = FoundBy::ChangedSsn;
        s.whom = m_onFile.at(w.namedAt);
        s.holder = m_onFile.at(w.holderAt);
        moves.emplace_back(w.named, w.holder);
    }
    m_otherNamed.clear();
    groupMovedSsns(out, moves);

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

void LineMatcher::groupMovedSsns(std::vector<Settled>& settled, const std::vector<std::pair<int, int>>& moves)
{
    // The people whose SSNs move into one another's, joined (a union of
    // sets over their keys, each root found in about one step).
    QHash<int, int> parent;
    const auto root = [&](int key) {
        int r = key;
        for (auto it = parent.find(r); it != parent.end() && it.value() != r; it = parent.find(r))
            r = it.value();
        while (key != r) {
            const int next = parent.value(key);
            parent[key] = r;
            key = next;
        }
        return r;
    };
    for (const auto& [person, holder] : moves) {
        for (const int key : {person, holder})
            if (!parent.contains(key))
                parent.insert(key, key);
        const int a = root(person), b = root(holder);
        if (a != b)
            parent[a] = b;
    }
    if (parent.isEmpty())
        return;
    // Each set of two lines or more is a group, numbered in the file's order.
    QHash<int, int> linesOf;
    for (const Settled& s : settled)
        if (s.by == FoundBy::ChangedSsn && parent.contains(s.whom.key))
            ++linesOf[root(s.whom.key)];
    QHash<int, int> groupOf;
    for (Settled& s : settled) {
        if (s.by != FoundBy::ChangedSsn || !parent.contains(s.whom.key))
            continue;
        const int r = root(s.whom.key);
        if (linesOf.value(r) < 2)
            continue;
        auto g = groupOf.find(r);
        if (g == groupOf.end()) {
            g = groupOf.insert(r, int(m_groups.size()));
            m_groups.push_back({0, true, true});
        }
        s.group = g.value();
        SsnGroup& group = m_groups.at(size_t(s.group));
        ++group.lines;
        // A line of the group whose SSN no one on file holds: an end.
        if (!s.holder)
            group.closed = false;
        // The line names `whom` plainly; a group's lines are looked at only
        // until one does not give its holder's names the other way round.
        if (group.namesSwapped
            && (!s.holder
                || namesFit(s.whom.first, s.whom.last, s.holder->first, s.holder->last) != NamesFit::Swapped))
            group.namesSwapped = false;
    }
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

QList<int> LineMatcher::otherRowsFitting(int key, int row) const
{
    QList<int> rows;
    for (auto [from, to] = fittingRange(key); from != to; ++from)
        if (from->second != row)
            rows << from->second;
    return rows;
}

bool LineMatcher::sharedWithOtherLines(FoundBy by, int key) const
{
    return by != FoundBy::Name && linesFitting(key) > 1;
}

bool newWhenNotChosen(FoundBy by)
{
    return by == FoundBy::Name;
}

int preselectedOfShared(const QList<bool>& storable)
{
    for (qsizetype i = storable.size(); i-- > 0;)
        if (storable.at(i))
            return int(i);
    return int(storable.size()) - 1;
}

std::vector<bool> ssnStillHeld(const PeopleOnFile& onFile, const std::vector<AskedChange>& asked)
{
    using Answer = AskedChange::Answer;
    std::vector<bool> held(asked.size(), false);
    // Whose SSN changes as answered, each as often as a line stored says so;
    // and the answered lines by each one on file who holds their SSN now.
    QHash<int, int> changing;
    std::vector<std::pair<int, size_t>> byHolder;
    for (size_t i = 0; i < asked.size(); ++i) {
        const AskedChange& a = asked.at(i);
        if (a.answer == Answer::Same)
            ++changing[a.storedKey];
        if (a.answer != Answer::None)
            for (const OnFile& f : onFile.withSsn(a.ssnKey))
                byHolder.emplace_back(f.key, i);
    }
    std::sort(byHolder.begin(), byHolder.end());
    // One walk: a line whose SSN someone keeps is held, and, answered the
    // same person, leaves that person's SSN kept in turn.
    std::vector<size_t> kept;
    const auto hold = [&](size_t i) {
        if (held.at(i))
            return;
        held[i] = true;
        kept.push_back(i);
    };
    for (const auto& [holder, i] : byHolder)
        if (changing.value(holder) == 0)
            hold(i);
    while (!kept.empty()) {
        const AskedChange& a = asked.at(kept.back());
        kept.pop_back();
        if (a.answer != Answer::Same || --changing[a.storedKey] > 0)
            continue;
        for (auto it = std::lower_bound(byHolder.cbegin(), byHolder.cend(), std::make_pair(a.storedKey, size_t(0)));
             it != byHolder.cend() && it->first == a.storedKey; ++it)
            hold(it->second);
    }
    return held;
}

} // namespace fw::import
