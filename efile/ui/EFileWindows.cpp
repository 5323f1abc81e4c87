#include "efile/ui/EFileWindows.h"
#include "app/ScreenFit.h"
#include "platform/DisplayText.h"

#include "app/SharedState.h"
#include "platform/InstallSettings.h"
#include "platform/Platform.h"

#include <QAbstractListModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QLocale>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QHash>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {
QPushButton* button(QWidget* parent, const QString& title, const char* name)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}
} // namespace

// ---- how to e-file ------------------------------------------------------------

HowToEFile::HowToEFile(QWidget* parent) : ModalWindow(CloseCode, parent)
{
    setObjectName(QStringLiteral("HowToEFile"));
    setWindowTitle(QStringLiteral("How to E-File"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral(
        "Before you file through the tax authority's AIR system you need a Transmitter Control Code (TCC), an "
        "e-services account and, for test files, the AIR program's test scenarios. The pages below open in "
        "your web browser.\n\n"
        "Every E-File run writes a pair of files: the message file \"1094C_Request_<TCC>_<time>Z.xml\" (1094B for "
        "1095-B forms) and its manifest \"109495C_Manifest_<TCC>_<time>Z.xml\" (109495B for 1095-B forms). A "
        "manifest goes with the message file whose TCC and time its name repeats, and it names that file inside "
        "(DocumentSystemFileNm): upload the two together, and never a manifest with another run's message file."),
        this);
    intro->setObjectName(QStringLiteral("intro"));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    struct Link {
        const char* name;
        const char* title;
        void (HowToEFile::*action)();
    };
    const Link links[] = {
        {"Form_4419", "Application for a Transmitter Control Code", &HowToEFile::Form_4419},
        {"Create_FIRE", "Register for e-services", &HowToEFile::Create_FIRE},
        {"Login_FIRE", "Log in to e-services", &HowToEFile::Login_FIRE},
        {"Send_TestFile", "AIR program for software developers and test files", &HowToEFile::Send_TestFile},
    };
    for (const Link& l : links) {
        QPushButton* b = button(this, QLatin1String(l.title), l.name);
        connect(b, &QPushButton::clicked, this, l.action);
        layout->addWidget(b);
    }
    QPushButton* close = button(this, QStringLiteral("Close"), "HowEFile_Close");
    connect(close, &QPushButton::clicked, this, &HowToEFile::HowEFile_Close);
    layout->addWidget(close, 0, Qt::AlignRight);
    setReturnButton(close);
    fw::keepFitted(this, {560, 400});
}

void HowToEFile::open(const QString& url)
{
    if (url.isEmpty())
        fw::platform().alert({QStringLiteral("The page could not be opened."),
                              QStringLiteral("This installation names no address for it."),
                              QStringLiteral("How to E-File"), fw::AlertStyle::Warning, {}, {}});
    else
        fw::platform().openUrl(QUrl(url));
}

// The AIR system's own TCC application, not the form of another filing system.
void HowToEFile::Form_4419() { open(fw::InstallSettings::current().tccPage); }
void HowToEFile::Create_FIRE() { open(fw::InstallSettings::current().efileRegistration); }
void HowToEFile::Login_FIRE() { open(fw::InstallSettings::current().efileLogin); }
void HowToEFile::Send_TestFile() { open(fw::InstallSettings::current().efileDeveloperPage); }
void HowToEFile::HowEFile_Close() { endModal(CloseCode); }

// ---- what the run's check found ---------------------------------------------------

// The lines of one list, made as they are drawn, each wrapped at the
// list's width: a line longer than the window reads whole on the rows it
// takes, never past the window's edge. Where a line breaks is found again
// when it is drawn; only how many rows each takes is kept (two bytes a line).
// Lines break by their characters' advances, each measured once (a line
// measured whole, or laid out, costs some microseconds: seconds for the
// 200,000 lines of a check where every record fails).
class CheckLinesModel : public QAbstractListModel {
public:
    // The space left and right of a line's text, and above and below it.
    static constexpr int kMarginX = 4, kMarginY = 2;

    using QAbstractListModel::QAbstractListModel;

    void setLines(fw::efile::FindingLines lines, const QFontMetrics& metrics)
    {
        beginResetModel();
        m_lines = std::move(lines);
        m_metrics = metrics;
        m_advance.assign(0x10000, -1);
        m_pairAdvance.clear();
        int widest = 0;
        // Of the lines with the most bytes, the widest drawn: measuring all
        // of 200,000 would cost what the list saves.
        for (qsizetype row : m_lines.longest(64))
            widest = qMax(widest, metrics.horizontalAdvance(m_lines.at(row)));
        m_widest = widest + 2 * kMarginX + metrics.averageCharWidth() + 2;
        m_width = -1;
        m_rows.clear();
        endResetModel();
    }
    const fw::efile::FindingLines& lines() const { return m_lines; }
    // The width the widest line needs to read on one row.
    int widestLine() const { return m_widest; }

    // The list's width: every line's rows are counted again when it changes.
    void setWidth(int width)
    {
        if (width == m_width)
            return;
        emit layoutAboutToBeChanged();
        m_width = width;
        m_rows.assign(size_t(m_lines.size()), 1);
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            int rows = 0;
            breakLine(m_lines.at(i), [&rows](int, int) { ++rows; });
            m_rows[size_t(i)] = quint16(qMin(rows, 0xffff));
        }
        emit layoutChanged();
    }

    // Calls piece(start, length) for each row the line takes at the list's
    // width: broken after a blank, a blank at the break left out, and a word
    // wider than a row broken where the row ends. The advances added up are
    // a little over what is drawn (no kerning), and a character is kept to
    // spare, so that a row drawn never runs past the list's edge.
    template <class Piece>
    void breakLine(const QString& text, Piece&& piece) const
    {
        const qsizetype n = text.size();
        // Before the list has its width every line is one row.
        if (m_width < 0) {
            piece(0, int(n));
            return;
        }
        const int room = qMax(m_width - 2 * kMarginX - m_metrics.averageCharWidth(), m_metrics.maxWidth());
        qsizetype start = 0, breakAt = -1, i = 0;
        int width = 0;
        const QChar* chars = text.constData();
        while (i < n) {
            // A character measured before costs a look in the table.
            int advance = m_advance[chars[i].unicode()];
            qsizetype length = 1;
            if (advance < 0 || chars[i].isSurrogate()) {
                length = chars[i].isHighSurrogate() && i + 1 < n && chars[i + 1].isLowSurrogate() ? 2 : 1;
                advance = advanceAt(text, i, length);
            }
            if (width + advance <= room || i == start) {
                width += advance;
                if (chars[i] == QLatin1Char(' '))
                    breakAt = i + 1;
                i += length;
                continue;
            }
            if (chars[i] == QLatin1Char(' ')) {
                piece(int(start), int(i - start));
                start = i = i + 1;
            } else if (breakAt > start) {
                piece(int(start), int(breakAt - 1 - start));
                start = i = breakAt;
            } else {
                piece(int(start), int(i - start));
                start = i;
            }
            width = 0;
            breakAt = -1;
        }
        if (start < n || n == 0)
            piece(int(start), int(n - start));
    }
    int lineSpacing() const { return m_metrics.lineSpacing(); }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(qMin<qsizetype>(m_lines.size(), std::numeric_limits<int>::max()));
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: return m_lines.at(index.row());
        case Qt::SizeHintRole: {
            const int rows = size_t(index.row()) < m_rows.size() ? m_rows[size_t(index.row())] : 1;
            return QSize(qMax(m_width, 0), rows * m_metrics.lineSpacing() + 2 * kMarginY);
        }
        default: return {};
        }
    }

private:
    int advanceAt(const QString& text, qsizetype i, qsizetype length) const
    {
        if (length == 2) {
            const char32_t code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            auto it = m_pairAdvance.find(code);
            if (it == m_pairAdvance.end())
                it = m_pairAdvance.insert(code, m_metrics.horizontalAdvance(text.mid(i, 2)));
            return *it;
        }
        // A lone surrogate is measured each time: its slot stays -1, so
        // the table never takes it for a measured character.
        if (text.at(i).isSurrogate())
            return m_metrics.horizontalAdvance(text.at(i));
        qint16& advance = m_advance[text.at(i).unicode()];
        if (advance < 0)
            advance = qint16(qBound(0, m_metrics.horizontalAdvance(text.at(i)), 0x7fff));
        return advance;
    }

    fw::efile::FindingLines m_lines;
    QFontMetrics m_metrics{QFont()};
    mutable std::vector<qint16> m_advance;
    mutable QHash<char32_t, int> m_pairAdvance;
    std::vector<quint16> m_rows; // each line's rows at m_width
    int m_width = -1;
    int m_widest = 0;
};

// Paints a line on the rows its model breaks it into.
class WrappedLineDelegate : public QStyledItemDelegate {
public:
    WrappedLineDelegate(const CheckLinesModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // Background, selection and focus as the style draws them.
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                                 : QPalette::Inactive;
        painter->save();
        painter->setClipRect(opt.rect);
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                      : QPalette::Text));
        const int step = m_model->lineSpacing();
        QRect row(opt.rect.left() + CheckLinesModel::kMarginX, opt.rect.top() + CheckLinesModel::kMarginY,
                  opt.rect.width() - 2 * CheckLinesModel::kMarginX, step);
        m_model->breakLine(text, [&](int from, int length) {
            painter->drawText(row, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text.mid(from, length));
            row.translate(0, step);
        });
        painter->restore();
    }

private:
    const CheckLinesModel* m_model;
};

EFileCheckList::EFileCheckList(Mode mode, bool employees, QWidget* parent)
    : ModalWindow(CancelCode, parent), m_mode(mode), m_people(employees ? QStringLiteral("employees")
                                                                       : QStringLiteral("recipients"))
{
    setObjectName(QStringLiteral("EFileCheckList"));
    setWindowTitle(QStringLiteral("E-File Check"));
    auto* layout = new QVBoxLayout(this);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setWordWrap(true);
    layout->addWidget(m_caption);
    // Problems and notes apart: the first say who is left out, the second
    // what is filed changed.
    auto section = [&](const char* name, QLabel*& heading, QListView*& view, CheckLinesModel*& model) {
        heading = new QLabel(this);
        heading->setObjectName(QLatin1String(name) + QStringLiteral("Heading"));
        heading->setWordWrap(true);
        layout->addWidget(heading);
        view = new QListView(this);
        view->setObjectName(QLatin1String(name));
        model = new CheckLinesModel(view);
        view->setModel(model);
        view->setItemDelegate(new WrappedLineDelegate(model, view));
        // Lines wrap at the list's width, so it never scrolls sideways; a
        // change of that width counts every line's rows again.
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->viewport()->installEventFilter(this);
        // The chosen lines (Ctrl+A: all) copy as text, to paste into a mail
        // or a note of what to correct.
        auto* copy = new QAction(QStringLiteral("Copy"), view);
        copy->setShortcut(QKeySequence::Copy);
        copy->setShortcutContext(Qt::WidgetShortcut);
        connect(copy, &QAction::triggered, view, [view, model] {
            QModelIndexList chosen = view->selectionModel()->selectedRows();
            std::sort(chosen.begin(), chosen.end(),
                      [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
            QString text;
            for (const QModelIndex& index : chosen)
                text += model->lines().at(index.row()) + QLatin1Char('\n');
            QGuiApplication::clipboard()->setText(text);
        });
        auto* all = new QAction(QStringLiteral("Select All"), view);
        connect(all, &QAction::triggered, view, &QAbstractItemView::selectAll);
        view->addAction(copy);
        view->addAction(all);
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        layout->addWidget(view, 1);
    };
    section("ErrorView", m_problemHeading, m_problems, m_problemLines);
    section("NoteView", m_noteHeading, m_notes, m_noteLines);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (mode == Blocked) {
        QPushButton* close = button(this, QStringLiteral("Close"), "Close");
        connect(close, &QPushButton::clicked, this, [this] { endModal(CancelCode); });
        buttons->addWidget(close);
        setReturnButton(close);
    } else {
        QPushButton* cancel = button(this, QStringLiteral("Cancel"), "Cancel");
        QPushButton* go = button(this, QStringLiteral("Continue Anyway"), "ContinueAnyway");
        connect(cancel, &QPushButton::clicked, this, [this] { endModal(CancelCode); });
        connect(go, &QPushButton::clicked, this, [this] { endModal(ContinueCode); });
        buttons->addWidget(cancel);
        buttons->addWidget(go);
        // Leaving a person out must be a choice, not a Return key.
        setReturnButton(cancel);
    }
    layout->addLayout(buttons);
    fw::keepFitted(this, {620, 420});
    setLists({}, {});
}

bool EFileCheckList::eventFilter(QObject* watched, QEvent* event)
{
    // The lists' rows are counted once for the sizes a show or a drag passes
    // through at once: after the events that made them.
    if (event->type() == QEvent::Resize && !m_rewrapPosted
        && ((m_problems && watched == m_problems->viewport()) || (m_notes && watched == m_notes->viewport()))) {
        m_rewrapPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_rewrapPosted = false;
                for (QListView* view : {m_problems, m_notes})
                    if (view->isVisible())
                        static_cast<CheckLinesModel*>(view->model())->setWidth(view->viewport()->width());
            },
            Qt::QueuedConnection);
    }
    return ModalWindow::eventFilter(watched, event);
}

void EFileCheckList::setLists(const QStringList& problems, const QStringList& notes)
{
    // Values as stored may be of any length; the lists show each cut.
    setTexts(fw::efile::FindingLines::ofText(fw::shownLines(problems)),
             fw::efile::FindingLines::ofText(fw::shownLines(notes)), QString());
}

QString EFileCheckList::shownText(const QString& list) const
{
    const CheckLinesModel* model = list == QLatin1String("NoteView") ? m_noteLines : m_problemLines;
    return model->lines().text();
}

void EFileCheckList::setFindings(const QStringList& blocking, const fw::efile::Findings& problems,
                                 const fw::efile::Findings& notes)
{
    // The findings' lines are cut already; only the run's own are not. The
    // list reads them from the check's own blocks, as they are drawn.
    fw::efile::FindingLines shown = fw::efile::FindingLines::ofText(fw::shownLines(blocking));
    shown.append(fw::efile::FindingLines(problems));
    const QLocale english(QLocale::English);
    const QString counts = problems.people() == 0
        ? QString()
        : QStringLiteral(" (%1 %2, %3 %4)")
              .arg(english.toString(problems.people()),
                   problems.people() == 1 ? m_people.left(m_people.size() - 1) : m_people,
                   english.toString(problems.count()),
                   problems.count() == 1 ? QStringLiteral("problem") : QStringLiteral("problems"));
    setTexts(std::move(shown), fw::efile::FindingLines(notes), counts);
}

void EFileCheckList::setTexts(fw::efile::FindingLines problemLines, fw::efile::FindingLines noteLines,
                              const QString& counts)
{
    const bool problems = !problemLines.isEmpty(), notes = !noteLines.isEmpty();
    m_problemLines->setLines(std::move(problemLines), m_problems->fontMetrics());
    m_noteLines->setLines(std::move(noteLines), m_notes->fontMetrics());
    widenToLines();
    // A list shown has its width; one not shown yet counts its rows when
    // it is laid out.
    for (QListView* view : {m_problems, m_notes})
        if (view->isVisible())
            static_cast<CheckLinesModel*>(view->model())->setWidth(view->viewport()->width());
    m_problemHeading->setVisible(problems);
    m_problems->setVisible(problems);
    m_noteHeading->setVisible(notes);
    m_notes->setVisible(notes);
    if (m_mode == Blocked) {
        m_caption->setText(QStringLiteral("The e-file cannot be created. Correct the data below and press Create "
                                          "E-File again; nothing was written and no filing number changed."));
        m_problemHeading->setText(QStringLiteral("Problems to correct%1:").arg(counts));
        m_noteHeading->setText(QStringLiteral("Notes (these values would be filed changed, as named):"));
        return;
    }
    m_caption->setText(
        !problems && m_transmittalAlone
            ? QStringLiteral("The corrected Form 1094-C can be filed alone; some of its values are filed changed to "
                             "fit the file, as named below. Continue Anyway files them so; Cancel lets you correct "
                             "them first.")
        : !problems
            ? QStringLiteral("Every %1 selected can be filed; some values are filed changed to fit the file, as "
                             "named below. Continue Anyway files them so; Cancel lets you correct them first.")
                  .arg(m_people.left(m_people.size() - 1))
            : QStringLiteral("Some %1 cannot be filed as they are stored. Continue Anyway files the others and "
                             "leaves these out of the file; Cancel lets you correct them first.")
                  .arg(m_people));
    m_problemHeading->setText(QStringLiteral("Problems%1: the %2 named are left out of the file unless corrected.")
                                  .arg(counts, m_people));
    m_noteHeading->setText(QStringLiteral("Notes: filed as shown, with the change named; nothing is left out for "
                                          "these."));
}

void EFileCheckList::widenToLines()
{
    // As wide as the longest finding where the screen has room, so a line
    // reads whole at once instead of past the window's edge.
    const int rows = std::max(m_problemLines->widestLine(), m_noteLines->widestLine());
    const QMargins margins = layout()->contentsMargins();
    const int wanted = rows + margins.left() + margins.right() + 2 * m_problems->frameWidth()
        + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_problems);
    const QSize room = fw::roomOnScreen(this);
    const int fit = room.isValid() ? std::min(wanted, room.width() * 9 / 10) : width();
    if (fit > width())
        resize(fit, height());
}

// ---- which earlier e-file ----------------------------------------------------

EarlierEFileChoice::EarlierEFileChoice(const QString& question, const QList<fw::KeptEFile>& choices, QWidget* parent)
    : ModalWindow(CancelCode, parent), m_choices(choices)
{
    setObjectName(QStringLiteral("EarlierEFileChoice"));
    setWindowTitle(QStringLiteral("E-File"));
    auto* layout = new QVBoxLayout(this);
    // The question names the choices too; the list is where one is chosen.
    auto* label = new QLabel(question.section(QStringLiteral("\n\n"), 0, 0), this);
    label->setObjectName(QStringLiteral("question"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("EFiles"));
    for (const fw::KeptEFile& e : choices)
        m_list->addItem(fw::keptEFileRow(e));
    layout->addWidget(m_list);
    auto* hint = new QLabel(QStringLiteral("Choose the e-file whose acknowledgement gave that receipt ID (its message "
                                           "file names its submission in SubmissionId). Cancel writes nothing."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* cancel = button(this, QStringLiteral("Cancel"), "Cancel");
    m_name = button(this, QStringLiteral("Name This E-File"), "NameEFile");
    m_name->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_name);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { endModal(CancelCode); });
    // Named only from a row the user selected: the list makes its first row
    // current as it takes focus, and Return must not name that one unasked.
    const auto selectedRow = [this] {
        const QModelIndexList rows = m_list->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    };
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this, selectedRow] { m_name->setEnabled(selectedRow() >= 0); });
    connect(m_name, &QPushButton::clicked, this, [this, selectedRow] {
        const int row = selectedRow();
        if (row < 0 || row >= m_choices.size())
            return;
        m_chosen = m_choices.at(row).key;
        endModal(NameCode);
    });
    setReturnButton(m_name);
    fw::keepFitted(this, {640, 360});
}

// ---- test company name ------------------------------------------------------------

// The run goes on only from OK: Cancel, Esc and the close box end it.

TestFileComp::TestFileComp(QWidget* parent) : ModalWindow(CancelCode, parent)
{
    setObjectName(QStringLiteral("TestFileComp"));
    setWindowTitle(QStringLiteral("Test Company Name"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Enter the company name the test scenario gives for this test file:"), this);
    label->setWordWrap(true);
    layout->addWidget(label);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Testcomp"));
    layout->addWidget(m_name);
    m_ok = button(this, QStringLiteral("OK"), "okbuttontest");
    m_cancel = button(this, QStringLiteral("Cancel"), "cancelbuttontest");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, [this] { endModal(CancelCode); });
    connect(m_name, &QLineEdit::textChanged, this, &TestFileComp::controlTextDidChange);
    connect(m_name, &QLineEdit::returnPressed, this, &TestFileComp::controlTextDidChange);
    connect(m_ok, &QPushButton::clicked, this, &TestFileComp::onclikedok);
    setReturnButton(m_ok);
    fw::keepFitted(this, {380, 120});
    windowDidLoad();
}

void TestFileComp::windowDidLoad()
{
    m_name->clear();
    m_ok->setEnabled(false);
}

void TestFileComp::controlTextDidChange()
{
    // The excess is dropped, not refused.
    if (m_name->text().size() > MaxLength)
        m_name->setText(m_name->text().left(MaxLength));
    m_ok->setEnabled(!m_name->text().isEmpty());
}

void TestFileComp::onclikedok()
{
    if (m_name->text().isEmpty())
        return;
    m_accepted = m_name->text();
    endModal(OkCode);
}

// ---- windows no command opens ------------------------------------------------------

InfoEfile::InfoEfile(QWidget* parent) : ModalWindow(1000, parent)
{
    setObjectName(QStringLiteral("InfoEfile"));
    auto* layout = new QVBoxLayout(this);
    m_view = new QPlainTextEdit(this);
    m_view->setObjectName(QStringLiteral("ErrorView_P"));
    m_view->setReadOnly(true);
    layout->addWidget(m_view);
    QPushButton* cancel = button(this, QStringLiteral("Cancel"), "Cancel");
    QPushButton* go = button(this, QStringLiteral("Continue Anyway"), "ContinueAnyway");
    layout->addWidget(cancel);
    layout->addWidget(go);
    connect(go, &QPushButton::clicked, this, &InfoEfile::Ok_Btn);
    connect(cancel, &QPushButton::clicked, this, &InfoEfile::Cancel_Btn);
    setReturnButton(go);
    LoadData();
}

void InfoEfile::LoadData()
{
    m_buttonSelection = 0;
    m_view->setPlainText(
        QStringLiteral("The IRS will reject the E-File if Column 14(Offer Coverage) is left blank."));
}

void InfoEfile::Ok_Btn()
{
    m_buttonSelection = 1;
    endModal(1234);
}

void InfoEfile::Cancel_Btn()
{
    m_buttonSelection = 0;
    endModal(1000);
}

EFileFrame::EFileFrame(QWidget* parent) : ModalWindow(1010, parent)
{
    setObjectName(QStringLiteral("EFileFrame"));
    auto* layout = new QVBoxLayout(this);
    QPushButton* create = button(this, QStringLiteral("Create"), "CreateEFile_A");
    QPushButton* cancel = button(this, QStringLiteral("Cancel"), "Cancel_A");
    QPushButton* how = button(this, QStringLiteral("How to E-File"), "HowToFile_A");
    for (QPushButton* b : {create, cancel, how})
        layout->addWidget(b);
    connect(create, &QPushButton::clicked, this, &EFileFrame::CreateEFile_A);
    connect(cancel, &QPushButton::clicked, this, &EFileFrame::Cancel_A);
    connect(how, &QPushButton::clicked, this, &EFileFrame::HowToFile_A);
}
