/*
 * Asks the user, for a list of import lines, whether each is a person on file with a changed SSN,
 * someone new, or to be left out. setRows builds the tree and resets the answers, run shows it,
 * and choice turns the answers into lists of indexes. Each line's row carries its index in the
 * caller's list, which ties it to m_answers however the tree is sorted. A button's answer goes
 * through answer, which widens a choice to whole groups and holds back what may not be answered
 * that way, then through setAnswer, which writes both the kept answer and the cell.
 */
#include "import/ui/ChangedSsnDlg.h"

#include "app/ScreenFit.h"
#include "import/ui/EmployeeRowTable.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The order is that of the header labels and of the texts each Row is built from, so all must
// change together. ReasonColumn stays last: it stretches, and the width loop in setRows stops
// before it.
enum Column { LineColumn, NameColumn, SsnColumn, OnFileColumn, OnFileSsnColumn, AnswerColumn, ReasonColumn };

// Whether a row's line gives a covered individual another's SSN on file.
constexpr int kCoveredApartRole = Qt::UserRole + 1;
// A group's row: its lines are its children. Its Qt::UserRole is -1.
constexpr int kGroupRole = Qt::UserRole + 2;

// The tree is two levels deep and only a group's row has children, so having a parent is enough to
// mark a line of a group.
bool ofGroup(const QTreeWidgetItem* item)
{
    return item->parent() || item->data(LineColumn, kGroupRole).toBool();
}

// Sorts the line column by number, the others as text.
class Row : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Qt calls this for top rows and for the lines inside a group alike, so a group's lines stay
    // under it in any order.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // A row not yet in a tree has no sort column to ask for, so it is compared by the first
        // one.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == LineColumn)
            return text(column).toInt() < other.text(column).toInt();
        return text(column).localeAwareCompare(other.text(column)) < 0;
    }
};

} // namespace

// Builds the widgets and connections once; the texts that depend on the rows, and which notes are
// visible, are left to setRows. CancelCode goes to the base window as its code for being closed
// without an answer.
ChangedSsnDlg::ChangedSsnDlg(QWidget* parent, const fw::import::People& people)
    : ModalWindow(CancelCode, parent), m_people(people)
{
    setObjectName(QStringLiteral("ChangedSsnDlg"));
    setWindowTitle(QStringLiteral("SSNs Changed in the File"));
    setWindowFlag(Qt::Window);
    auto* heading = new QLabel(QStringLiteral("The name of each of these lines is that of %1 on file whose SSN the "
                                              "file no longer gives as theirs, and its SSN is another: no one's on "
                                              "file, or one whose holder's own SSN changes in this file too (SSNs a "
                                              "row off, or exchanged). Answer each line: the same person, whose SSN "
                                              "on file is changed to the line's (a digit corrected, an ITIN replaced "
                                              "by an SSN), or a new %2. A line answered neither way is not imported; "
                                              "Cancel imports none of them. An SSN another %2 on file keeps is given "
                                              "to no one.")
                                   .arg(people.aOne, people.one),
                               this);
    heading->setObjectName(QStringLiteral("ChangedSsnHeading"));
    heading->setWordWrap(true);
    m_filed = new QLabel(this);
    m_filed->setObjectName(QStringLiteral("ChangedSsnFiled"));
    m_filed->setWordWrap(true);
    m_filed->setVisible(false);
    // One row each, however many: it scrolls, and the list below keeps its room.
    m_filedList = new QListWidget(this);
    m_filedList->setObjectName(QStringLiteral("ChangedSsnFiledList"));
    m_filedList->setUniformItemSizes(true);
    // Five lines of text and a little for the frame; more entries than that scroll.
    m_filedList->setMaximumHeight(m_filedList->fontMetrics().lineSpacing() * 5 + 12);
    m_filedList->setVisible(false);
    m_groups = new QLabel(QStringLiteral("Lines that give one another's SSNs on file are one question: their group's "
                                         "row, with its lines under it, is answered as one, the same people with "
                                         "their SSNs changed or none of them. Read the group's words under the list "
                                         "before answering."),
                          this);
    m_groups->setObjectName(QStringLiteral("ChangedSsnGroups"));
    m_groups->setWordWrap(true);
    m_groups->setVisible(false);
    m_coveredApart = new QLabel(QStringLiteral("A line that also gives a covered individual the SSN of another "
                                               "covered individual on file (its reason says who) is answered the "
                                               "same person or a new %1 only on its own: chosen with other lines, "
                                               "it keeps its answer.")
                                    .arg(people.one),
                                this);
    m_coveredApart->setObjectName(QStringLiteral("ChangedSsnCoveredApart"));
    m_coveredApart->setWordWrap(true);
    m_coveredApart->setVisible(false);

    m_table = new QTreeWidget(this);
    m_table->setObjectName(QStringLiteral("ChangedSsnTable"));
    // Without the decoration the top rows have no arrow or indent for it; setRows expands the
    // groups itself.
    m_table->setRootIsDecorated(false);
    // Lets Qt measure one row and use its height for all, which matters with tens of thousands of
    // lines. It holds only while every row is equally high.
    m_table->setUniformRowHeights(true);
    m_table->setAllColumnsShowFocus(true);
    // Several rows can be chosen and answered at once; answer sorts out which of them take it.
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setHeaderLabels({QStringLiteral("Line"), QStringLiteral("Name"), QStringLiteral("SSN in the File"),
                              QStringLiteral("On File"), QStringLiteral("SSN on File"), QStringLiteral("Answer"),
                              QStringLiteral("Reason")});
    m_table->header()->setStretchLastSection(true);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(LineColumn, Qt::AscendingOrder);
    m_reason = fw::import::makeReasonPane(QStringLiteral("ChangedSsnReason"), this);
    m_noNewForGroups = QStringLiteral("New %1 is not offered for a group: each of its lines gives the SSN that "
                                      "another of its %2 holds on file, so none of them can be added as a new %3. "
                                      "Answer the group Same Person, SSN Changed, or leave it not imported.")
                           .arg(people.One, people.many, people.one);
    // A line of a group: its reason, then the group's words, kept once on
    // the group's row (40,000 lines of one group would hold them 40,000 times).
    connect(m_table, &QTreeWidget::currentItemChanged, m_reason, [this](QTreeWidgetItem* current) {
        if (!current)
            return;
        // The tooltip is the store the pane reads from. A line of a group yields three parts: its
        // own reason, the words of its parent, and why New is not offered. A group's row has no
        // parent, so it yields its own words and the last part.
        QString text = current->toolTip(ReasonColumn);
        if (const QTreeWidgetItem* group = current->parent())
            text += QStringLiteral("\n\n") + group->toolTip(ReasonColumn);
        if (ofGroup(current))
            text += QStringLiteral("\n\n") + m_noNewForGroups;
        m_reason->setPlainText(text);
    });
    // Both signals are needed, since the rows to be answered are the selected ones or, with none
    // selected, the current one, and either can change without the other.
    connect(m_table, &QTreeWidget::currentItemChanged, this, &ChangedSsnDlg::showAnswers);
    connect(m_table, &QTreeWidget::itemSelectionChanged, this, &ChangedSsnDlg::showAnswers);

    m_same = new QPushButton(QStringLiteral("&Same Person, SSN Changed"), this);
    m_same->setObjectName(QStringLiteral("SamePerson"));
    m_new = new QPushButton(QStringLiteral("&New %1").arg(people.One), this);
    m_new->setObjectName(QStringLiteral("NewPerson"));
    m_leave = new QPushButton(QStringLiteral("&Leave Out"), this);
    m_leave->setObjectName(QStringLiteral("LeaveOut"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));

    auto* answers = new QHBoxLayout;
    answers->addWidget(m_same);
    answers->addWidget(m_new);
    answers->addWidget(m_leave);
    answers->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_filed);
    layout->addWidget(m_filedList);
    layout->addWidget(m_groups);
    layout->addWidget(m_coveredApart);
    // Only the table has a stretch factor, so it takes the spare height when the window grows.
    layout->addWidget(m_table, 1);
    layout->addWidget(m_reason);
    layout->addLayout(answers);
    layout->addLayout(buttons);
    fw::keepFitted(this, {1000, 560});

    connect(m_same, &QPushButton::clicked, this, &ChangedSsnDlg::chooseSamePerson);
    connect(m_new, &QPushButton::clicked, this, &ChangedSsnDlg::chooseNewPerson);
    connect(m_leave, &QPushButton::clicked, this, &ChangedSsnDlg::leaveOut);
    // Closing does not touch m_answers, so choice would still return them: the code from run is
    // what tells Cancel from OK.
    connect(cancel, &QPushButton::clicked, this, [this] { endModal(CancelCode); });
    connect(m_ok, &QPushButton::clicked, this, [this] { endModal(OkCode); });
}

// Replaces all rows and answers, so it can be called again for another list. Call it before run,
// which makes the first row current.
void ChangedSsnDlg::setRows(const QList<fw::import::ChangedSsnRow>& rows)
{
    // One answer for each row given, so that the index kept on a line's row is always within the
    // list.
    m_answers = QList<Answer>(rows.size(), Answer::LeaveOut);
    // With sorting on, rows could be moved while they are still being filled in; it is turned on
    // again at the end, which sorts the finished tree at once by the column in use.
    m_table->setSortingEnabled(false);
    m_table->clear();
    // Top rows are gathered here and added in one call instead of one by one, which spares the
    // view an update for each.
    QList<QTreeWidgetItem*> top;
    top.reserve(rows.size());
    QHash<int, QTreeWidgetItem*> groups; // by the group's number
    QStringList filed, printed;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const fw::import::ChangedSsnRow& r = rows.at(i);
        auto* item = new Row(QStringList{QString::number(r.line.line), r.line.name, r.ssn, r.onFile,
                                         r.onFileSsn.isEmpty() ? QStringLiteral("none") : r.onFileSsn,
                                         answerText(Answer::LeaveOut), r.line.reason});
        // The index in the caller's list, not the line number shown in the same column.
        item->setData(LineColumn, Qt::UserRole, int(i));
        // Kept on the row so that answer can tell such a line without the caller's rows, which are
        // not stored.
        item->setData(LineColumn, kCoveredApartRole, !r.line.covered.isEmpty());
        // A person both e-filed and printed is listed once, as e-filed, so the two counts below do
        // not overlap.
        if (!r.filedIn.isEmpty())
            filed << QStringLiteral("%1 (line %2) was carried by %3").arg(r.onFile).arg(r.line.line).arg(r.filedIn);
        else if (!r.printed.isEmpty())
            printed << QStringLiteral("%1 (line %2) has %3").arg(r.onFile).arg(r.line.line).arg(r.printed);
        item->setToolTip(ReasonColumn, r.line.reason);
        // A negative number means the line belongs to no group and stands at the top by itself.
        if (r.group < 0) {
            top << item;
            continue;
        }
        // A line of a group: under the group's row, which holds its words.
        QTreeWidgetItem*& group = groups[r.group];
        // `group` is a reference into the hash, null for a number first met here, so the row made
        // now is found again by the group's later lines. Its line number and name are filled in
        // once all its lines are known.
        if (!group) {
            group = new Row(QStringList{QString::number(r.line.line), QString(), QString(), QString(), QString(),
                                        answerText(Answer::LeaveOut), r.groupWords});
            group->setData(LineColumn, Qt::UserRole, -1);
            group->setData(LineColumn, kGroupRole, true);
            group->setToolTip(ReasonColumn, r.groupWords);
            top << group;
        }
        group->addChild(item);
    }
    for (QTreeWidgetItem* group : std::as_const(groups)) {
        int first = group->child(0)->text(LineColumn).toInt();
        for (int c = 1; c < group->childCount(); ++c)
            first = std::min(first, group->child(c)->text(LineColumn).toInt());
        group->setText(LineColumn, QString::number(first));
        group->setText(NameColumn, QStringLiteral("%1 lines, one question").arg(group->childCount()));
    }
    m_table->addTopLevelItems(top);
    // Has to follow the adding, since only rows already in the tree can be expanded.
    m_table->expandAll();
    for (int c = 0; c < ReasonColumn; ++c) {
        m_table->resizeColumnToContents(c);
        m_table->setColumnWidth(c, m_table->columnWidth(c) + 18);
    }
    // Room for the longest answer, whichever is shown now.
    const QFontMetrics metrics(m_table->font());
    // All rows now show the "Not imported" text, so the column is measured for that one already
    // and only the other two answers are compared. Otherwise a later answer would be cut off.
    int answerWidth = m_table->columnWidth(AnswerColumn);
    for (Answer a : {Answer::SamePerson, Answer::NewPerson})
        answerWidth = std::max(answerWidth, metrics.horizontalAdvance(answerText(a)) + 18);
    m_table->setColumnWidth(AnswerColumn, answerWidth);
    m_table->setSortingEnabled(true);
    // People an e-file carried: a changed SSN makes a CORRECTED form due.
    QStringList told;
    if (!filed.isEmpty())
        told << QStringLiteral("<b>Already e-filed:</b> %1 of these %2 on file %3 carried by an e-file that may have "
                               "reached the tax authority, listed here with it. The same person, a CORRECTED form is "
                               "due with the new SSN; a new %4, the filed record stays as filed.")
                    .arg(filed.size())
                    .arg(m_people.many, filed.size() == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                         m_people.one);
    // People a statement went out to on paper: the same, if it went out.
    if (!printed.isEmpty())
        told << QStringLiteral("<b>Already printed:</b> %1 of these %2 on file %3 a statement printed (or marked "
                               "CORRECTED or VOID), listed here. The same person, if that statement went out a "
                               "CORRECTED form (and a Form 1094 counting it) is due with the new SSN; a new %4, the "
                               "statement stays as it went out.")
                    .arg(printed.size())
                    .arg(m_people.many, printed.size() == 1 ? QStringLiteral("has") : QStringLiteral("have"),
                         m_people.one);
    m_filed->setText(told.join(QStringLiteral("<br>")));
    m_filedList->clear();
    // E-filed people come first, then printed ones, in the order of the two notes above the list.
    m_filedList->addItems(filed + printed);
    m_filed->setVisible(!told.isEmpty());
    m_filedList->setVisible(!told.isEmpty());
    m_groups->setVisible(!groups.isEmpty());
    m_coveredApart->setVisible(std::any_of(rows.cbegin(), rows.cend(), [](const fw::import::ChangedSsnRow& r) {
        return !r.line.covered.isEmpty();
    }));
}

int ChangedSsnDlg::run()
{
    // The list holds the keyboard: the arrows and Shift choose rows, the
    // buttons' letters with Alt answer them, Return presses OK.
    m_table->setFocus();
    // Without a current row the buttons would have nothing to answer and the pane nothing to show.
    // A row that is already current is kept.
    if (!m_table->currentItem() && m_table->topLevelItemCount() > 0)
        m_table->setCurrentItem(m_table->topLevelItem(0));
    setReturnButton(m_ok);
    return runModal();
}

// Both lists hold indexes into the list given to setRows, in rising order whatever the sorting. A
// line left out is in neither, and a group appears only through its lines.
fw::import::ChangedSsnChoice ChangedSsnDlg::choice() const
{
    fw::import::ChangedSsnChoice out;
    for (qsizetype i = 0; i < m_answers.size(); ++i) {
        if (m_answers.at(i) == Answer::SamePerson)
            out.samePerson << int(i);
        else if (m_answers.at(i) == Answer::NewPerson)
            out.newPerson << int(i);
    }
    return out;
}

QList<QTreeWidgetItem*> ChangedSsnDlg::answered() const
{
    // A Ctrl+click can take the selection off the current row; the buttons then still answer that
    // row, the one whose reason is shown.
    QList<QTreeWidgetItem*> items = m_table->selectedItems();
    if (items.isEmpty() && m_table->currentItem())
        items << m_table->currentItem();
    return items;
}

void ChangedSsnDlg::showAnswers()
{
    const QList<QTreeWidgetItem*> items = answered();
    // One row outside any group is enough to offer New: with a mixed choice, answer gives it to
    // that row and passes over the groups.
    const bool alone = std::any_of(items.cbegin(), items.cend(), [](const QTreeWidgetItem* i) { return !ofGroup(i); });
    m_new->setEnabled(items.isEmpty() || alone);
    m_new->setToolTip(m_new->isEnabled() ? QString() : m_noNewForGroups);
}

// Works in two passes: the first turns the rows chosen into targets, either a whole group or a
// single line, and the second applies the answer to each target under the rules for its sort.
void ChangedSsnDlg::answer(Answer a)
{
    const QList<QTreeWidgetItem*> items = answered();
    // What was chosen: each group once, whether by its row or a line of it.
    QList<QTreeWidgetItem*> chosen;
    QSet<QTreeWidgetItem*> seen;
    for (QTreeWidgetItem* item : std::as_const(items)) {
        // The group is the row itself if it is a group's, otherwise its parent, which is null for
        // a line of no group.
        QTreeWidgetItem* group = item->data(LineColumn, kGroupRole).toBool() ? item : item->parent();
        QTreeWidgetItem* target = group ? group : item;
        // The one line of a group answered alone: it is left by its group's answer.
        if (group != item && group && items.size() == 1 && item->data(LineColumn, kCoveredApartRole).toBool())
            target = item;
        // A group's row chosen with three of its lines would otherwise be four targets; it counts
        // once, and so does not make the choice one of several.
        if (!seen.contains(target)) {
            seen.insert(target);
            chosen << target;
        }
    }
    // As Select All leaves a line shown apart in the conflict list, an
    // answer given to several rows at once leaves a line that would store a
    // covered individual over another's SSN on file: it is answered alone.
    const bool several = chosen.size() > 1;
    for (QTreeWidgetItem* item : std::as_const(chosen)) {
        // A group's row has -1 for its index and no entry in m_answers, so setAnswer must not be
        // called on it: its cell is set directly and only its lines are recorded.
        if (item->data(LineColumn, kGroupRole).toBool()) {
            // A group is the same people or none: its lines give one
            // another's SSNs on file, so as new people they could not be
            // stored.
            if (a == Answer::NewPerson)
                continue;
            // A line of it that would store a covered individual over
            // another's SSN on file is still answered alone; left, the
            // group's SSNs stay held and none of them changes.
            item->setText(AnswerColumn, answerText(a));
            for (int c = 0; c < item->childCount(); ++c) {
                QTreeWidgetItem* line = item->child(c);
                // Leaving out reaches every line, also one answered alone before. For the same
                // person, a line with a covered individual's SSN at stake keeps the answer it had.
                if (a == Answer::LeaveOut || !line->data(LineColumn, kCoveredApartRole).toBool())
                    setAnswer(line, a);
            }
            continue;
        }
        // With two such lines chosen and Same Person pressed, neither changes; chosen one at a
        // time, each takes it. Leaving out is not held back, as it stores nothing. Only lines of
        // no group are stopped here, since a group's line is a target by itself only when it is
        // the single row chosen.
        if (several && a != Answer::LeaveOut && item->data(LineColumn, kCoveredApartRole).toBool())
            continue;
        // Its SSN is another's of the group on file: never a new person.
        if (item->parent() && a == Answer::NewPerson)
            continue;
        setAnswer(item, a);
    }
}

// The one place m_answers is changed after setRows, so the kept answer and the cell stay the same.
// `line` must be a line's row, never a group's.
void ChangedSsnDlg::setAnswer(QTreeWidgetItem* line, Answer a)
{
    m_answers[line->data(LineColumn, Qt::UserRole).toInt()] = a;
    line->setText(AnswerColumn, answerText(a));
}

// Gives the cell's words and, in setRows, the texts the column's width is measured from, so a
// longer wording gets its room by itself.
QString ChangedSsnDlg::answerText(Answer a) const
{
    switch (a) {
    case Answer::SamePerson:
        return QStringLiteral("Same person, SSN changed");
    case Answer::NewPerson:
        return QStringLiteral("New %1").arg(m_people.one);
    case Answer::LeaveOut:
        break;
    }
    return QStringLiteral("Not imported");
}
