/*
 * Gives editor windows a scrolling form above a fixed button bar and carries them from first show
 * to a single end. Controls are registered by name; a change by the user runs through track to
 * userChanged, which sets the modified state, and then to followMarks, which refreshes the red
 * marks of the last check. The modified state decides whether closing, moving on or ending the
 * session first asks to save. Closing leads to finish, which acts once, reports the end code and
 * deletes the window later. Reads and stores go through wrappers that look up the company file
 * afresh.
 */
#include "editors/common/EditorBase.h"
#include "app/AccountSettings.h"

#include "app/LengthLimit.h"
#include "app/RecordAccess.h"
#include "app/ScreenFit.h"
#include "app/StatePopup.h"
#include "platform/Platform.h"
#include "records/Utils.h"
#include "storage/company/fwDatabase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHideEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QStyle>
#include <QVBoxLayout>

namespace fw {

namespace {
// Tells whether the control is painted red right now; the mark below can stay set while this turns
// false.
const char* const kFailedProperty = "fwFailed";
// Set on a control a check coloured red, until the next check.
const char* const kMarkedProperty = "fwMarked";
const char* const kCapitalsProperty = "fwCapitals";

// A capitals field's text in capitals, the cursor where it stood.
void intoCapitals(QLineEdit* e)
{
    // Runs on every edit of a tracked field, so fields that takeCapitals did not flag leave here.
    if (!e->property(kCapitalsProperty).toBool())
        return;
    const QString upper = e->text().toUpper();
    // Text whose capitals are longer stays as typed: "straße" has 6 characters, "STRASSE" 7, and
    // the cursor position would no longer fit.
    if (upper == e->text() || upper.size() != e->text().size())
        return;
    const int cursor = e->cursorPosition();
    // setText moves the cursor to the end, hence the saved position. It emits no textEdited, so
    // the handler in track is not entered again.
    e->setText(upper);
    e->setCursorPosition(cursor);
}

// Changes the look only and leaves kMarkedProperty alone, so followMarks can turn a control black
// and later red again.
void paintFailed(QWidget* control, bool failed)
{
    QPalette pal = control->palette();
    const QColor c = failed ? EditorBase::failedColour() : QColor(Qt::black);
    // Which palette role draws the text depends on the kind of control, so three are set. The
    // Disabled group is left out, and a disabled control keeps its greyed text.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Text, c);
        pal.setColor(g, QPalette::WindowText, c);
        pal.setColor(g, QPalette::ButtonText, c);
    }
    control->setPalette(pal);
    control->setProperty(kFailedProperty, failed);
}
const char* const kInUseProperty = "fwInUse";

} // namespace

EditorBase::EditorBase(const EditorChoice& choice, QWidget* parent) : QWidget(parent, Qt::Window), m_choice(choice)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("editorScrollArea"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Lets the page grow with the window; otherwise it would stay at its own size inside a larger
    // scroll area.
    m_scroll->setWidgetResizable(true);
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("editorPage"));
    // The page was made without a parent; the scroll area takes ownership here.
    m_scroll->setWidget(m_page);
    outer->addWidget(m_scroll, 1);
    m_buttonBar = new QHBoxLayout;
    m_buttonBar->setContentsMargins(12, 0, 12, 0);
    // The bar lies outside the scroll area, so the buttons stay in view however far the form is
    // scrolled.
    outer->addLayout(m_buttonBar);
}

EditorBase::~EditorBase() = default;

void EditorBase::setModified(bool modified)
{
    if (m_modified == modified)
        return;
    // Stored before the signal, so that a slot asking for the state gets the new one. Setting the
    // same value again emits nothing.
    m_modified = modified;
    emit modifiedChanged(modified);
}

QLineEdit* EditorBase::lineEdit(const QString& name) const { return control<QLineEdit>(name); }
QCheckBox* EditorBase::checkBox(const QString& name) const { return control<QCheckBox>(name); }
QComboBox* EditorBase::popUp(const QString& name) const { return control<QComboBox>(name); }
QPushButton* EditorBase::button(const QString& name) const { return control<QPushButton>(name); }

// Collects values in the order of registration. Pop-ups are kept by their text, not their index,
// and push buttons are left out.
FormSnapshot EditorBase::snapshot() const
{
    FormSnapshot s;
    for (const QString& name : m_order) {
        QWidget* w = m_controls.value(name);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            s.setText(name, e->text());
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            s.setTick(name, c->isChecked());
        else if (auto* p = qobject_cast<QComboBox*>(w))
            s.setText(name, p->currentText());
    }
    return s;
}

// Puts values back by control name; a name with no matching control is skipped. Setting them by
// code emits none of the signals track listens to, so the modified state stays as it was.
void EditorBase::showSnapshot(const FormSnapshot& s)
{
    for (auto it = s.texts.cbegin(); it != s.texts.cend(); ++it) {
        QWidget* w = m_controls.value(it.key());
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setText(it.value());
        } else if (auto* p = qobject_cast<QComboBox*>(w)) {
            const int i = p->findText(it.value(), Qt::MatchExactly);
            // A text the list does not hold falls back to the first entry.
            p->setCurrentIndex(i >= 0 ? i : 0);
        }
    }
    for (auto it = s.ticks.cbegin(); it != s.ticks.cend(); ++it)
        if (auto* c = qobject_cast<QCheckBox*>(m_controls.value(it.key())))
            c->setChecked(it.value());
}

QColor EditorBase::failedColour() { return QColor(255, 59, 48); }

void EditorBase::setFailed(QWidget* control, bool failed)
{
    if (!control)
        return;
    paintFailed(control, failed);
    // Clearing the failure clears the mark too, which takes the control out of followMarks until a
    // check marks it again.
    control->setProperty(kMarkedProperty, failed);
}

// This version answers with what is already red, so followMarks changes nothing by it. An editor
// whose marks should follow the typing overrides it and judges the current values.
QList<QWidget*> EditorBase::failingControls()
{
    QList<QWidget*> shown;
    for (QWidget* w : std::as_const(m_controls))
        if (isShownFailed(w))
            shown << w;
    return shown;
}

// Repaints just the controls the last check marked: a corrected field turns black but stays
// marked, and goes red again if the next edit breaks it. A failing control without a mark is not
// coloured here.
void EditorBase::followMarks()
{
    QList<QWidget*> marked;
    for (QWidget* w : std::as_const(m_controls))
        if (w->property(kMarkedProperty).toBool())
            marked << w;
    // Spares the run of failingControls, which an editor may override with its full rules, on
    // edits made while nothing is marked.
    if (marked.isEmpty())
        return;
    const QList<QWidget*> failing = failingControls();
    for (QWidget* w : std::as_const(marked))
        paintFailed(w, failing.contains(w));
}

bool EditorBase::isShownFailed(const QWidget* control)
{
    // Both the property and the actual colour must agree, so a control whose palette was replaced
    // after the check no longer counts as red.
    return control && control->property(kFailedProperty).toBool()
        && control->palette().color(QPalette::Active, QPalette::Text) == failedColour();
}

void EditorBase::setInUseBackground(QLineEdit* field, bool inUse)
{
    if (!field)
        return;
    QPalette pal = field->palette();
    const QColor bg = inUse ? QColor(Qt::white) : QApplication::palette().color(QPalette::Window);
    // Disabled is included so that the background tells the same whether or not the field can be
    // typed in.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(g, QPalette::Base, bg);
    field->setPalette(pal);
    field->setProperty(kInUseProperty, inUse);
}

bool EditorBase::hasInUseBackground(const QLineEdit* field)
{
    // Reads the stored property, not the colour; a field that was never given a state counts as
    // not in use.
    return field && field->property(kInUseProperty).toBool();
}

// At most one button holds Return. Passing null takes it from the present one and leaves the key
// without a button.
void EditorBase::setReturnButton(QPushButton* b)
{
    if (m_return && m_return != b)
        m_return->setDefault(false);
    m_return = b;
    if (b)
        b->setDefault(true);
}

QLineEdit* EditorBase::addLineEdit(const QString& name, int limit, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // A limit of 0 or less leaves the length unrestricted.
    if (limit > 0)
        limitLength(e, limit);
    registerControl(e);
    return e;
}

QCheckBox* EditorBase::addCheckBox(const QString& name, const QString& title, QWidget* parent)
{
    auto* c = new QCheckBox(title, parent);
    c->setObjectName(name);
    registerControl(c);
    return c;
}

QComboBox* EditorBase::addPopUp(const QString& name, QWidget* parent)
{
    auto* p = new QComboBox(parent);
    p->setObjectName(name);
    registerControl(p);
    return p;
}

QPushButton* EditorBase::addButton(const QString& name, const QString& title, QWidget* parent)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(name);
    // Return goes only to the chosen button (keyPressEvent), never to the
    // button that happens to hold the focus.
    b->setAutoDefault(false);
    registerControl(b);
    return b;
}

// The object name is the key for lookups, snapshots and the tab chain, so it must be set before
// this call and be unique. The assertion is absent from release builds.
void EditorBase::registerControl(QWidget* w)
{
    const QString name = w->objectName();
    Q_ASSERT_X(!name.isEmpty() && !m_controls.contains(name), "EditorBase::registerControl",
               "every control needs a name of its own");
    m_controls.insert(name, w);
    m_order.append(name);
    track(w);
}

void EditorBase::track(QWidget* w)
{
    // textEdited, clicked and activated come only from the user, never from
    // text or ticks set by code, so loading a record marks nothing.
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // The order matters: capitals first, so that userChanged sees the final text, and marks
        // last, so that they are judged after the editor has taken in the change.
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            intoCapitals(e);
            userChanged(e);
            followMarks();
        });
        // Lets eventFilter see Return before the field acts on it.
        e->installEventFilter(this);
    }
    else if (auto* c = qobject_cast<QCheckBox*>(w))
        connect(c, &QCheckBox::clicked, this, [this, c] {
            userChanged(c);
            followMarks();
        });
    else if (auto* p = qobject_cast<QComboBox*>(w))
        connect(p, &QComboBox::activated, this, [this, p] {
            // A state chosen from the list is a valid state at once, not
            // only after the next check.
            if (p->property("fwStateTyping").toBool() && fw::showsListedState(p))
                setFailed(p, false);
            userChanged(p);
            followMarks();
        });
}

void EditorBase::takeCapitals(QLineEdit* field)
{
    if (field)
        field->setProperty(kCapitalsProperty, true);
}

// Announces each user change through edited, whereas modifiedChanged comes only when the state
// flips. Overrides that skip this version also skip both.
void EditorBase::userChanged(QWidget* control)
{
    setModified(true);
    emit edited(control);
}

void EditorBase::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        e->accept();
        // A visible but disabled cancel button swallows Escape; without a visible one the key
        // closes the window, which may ask to save.
        if (m_cancel && m_cancel->isEnabled() && m_cancel->isVisible())
            m_cancel->click();
        else if (!m_cancel || !m_cancel->isVisible())
            close();
        return;
    }
    const bool isReturn = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Enter on the number pad carries the keypad modifier, so it is masked out and both keys count
    // as plain Return.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (isReturn && mods == Qt::NoModifier) {
        // The default button is the one that held Return when the key came,
        // as on the desktop the form was drawn for: a field's action run by
        // the same keystroke does not make it press a button it just chose.
        QPushButton* target = e == m_returnPress ? m_returnAtPress.data() : m_return.data();
        // Forgotten once compared, because a later event can be allocated at the same address and
        // would then match by chance.
        m_returnPress = nullptr;
        if (target && target->isEnabled() && target->isVisible()) {
            target->click();
            e->accept();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

// Notes which button held Return before the field handles the key, and lets the event pass on. If
// A holds it and the field's action hands it to B, keyPressEvent receives the same event and still
// clicks A. The event pointer is only compared, not followed.
bool EditorBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            m_returnPress = event;
            m_returnAtPress = m_return;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool EditorBase::askToSave(const QString& caption, const QString& details, bool* saved)
{
    return askToSave([&] { return fwDatabase::fwMessageBox(caption, details, 26, m_promptTitle, 1024, false); },
                     saved);
}

// Returns true when the caller may go on: nothing was modified, the changes were discarded, or
// they were saved. False means stay, either on cancel or because saveForClose failed. Discarding
// leaves the modified state set.
bool EditorBase::askToSave(const std::function<int()>& ask, bool* saved)
{
    *saved = false;
    if (!m_modified)
        return true;
    int answer = PromptCancel;
    {
        // Held in a scope of its own, so the menus are released before the save begins.
        const MenusHeld held(m_choice.session);
        answer = ask();
    }
    if (answer == PromptCancel)
        return false;
    if (answer == PromptDiscard)
        return true;
    *saved = saveForClose();
    return *saved;
}

// Leaves in m_savedOnClose whether a save took place, from which closeEvent picks the end code.
bool EditorBase::confirmClose()
{
    return askToSave(QStringLiteral("Save before closing?"),
                     m_fileClosing ? QStringLiteral("You may have unsaved changes. Would you like to save them before "
                                                    "the company file is closed?")
                                   : QStringLiteral("You may have unsaved changes. Would you like to save before "
                                                    "closing?"),
                     &m_savedOnClose);
}

bool EditorBase::closeBeforeSwitch()
{
    if (m_finished)
        return true;
    // Chooses the wording about the company file in confirmClose and is put back on return, so a
    // cancelled switch does not affect a later ordinary close.
    const QScopedValueRollback asking(m_fileClosing, true);
    close();
    // finish defers the deletion, so the member can still be read after close.
    return m_finished;
}

bool EditorBase::askBeforeSessionEnds()
{
    if (!holdsUnsavedChanges())
        return true;
    bool saved = false;
    const auto ask = [this] {
        return askToSaveAtSessionEnd(QStringLiteral("this window holds changes"), m_promptTitle);
    };
    if (!askToSave(ask, &saved))
        return false;
    // A record stored by the close question's save belongs to a window that
    // ends: a later save would store it again.
    if (saved)
        finish(SavedCode);
    return true;
}

// Asks nothing; askBeforeSessionEnds does that beforehand. If a save there already finished the
// window, finish returns at once and SavedCode stands.
void EditorBase::closeAtSessionEnd()
{
    finish(CancelledCode);
}

bool EditorBase::confirmMove()
{
    bool saved = false;
    return askToSave(QStringLiteral("Save changes?"),
                     QStringLiteral("You may have unsaved changes. Would you like to save them before another "
                                    "employee is shown?"),
                     &saved);
}

void EditorBase::setNameRule(const QString& field, std::function<bool(const QString&)> valid,
                             const QString& refusal)
{
    m_nameField = field;
    m_nameValid = std::move(valid);
    m_nameRefusal = refusal;
}

bool EditorBase::hasValidName() const
{
    const QLineEdit* e = lineEdit(m_nameField);
    if (!e)
        return true; // no rule set
    const QString name = e->text();
    // Trimming only detects a blank name; the rule receives the text with its spaces. Without a
    // rule function, any name that is not blank passes.
    return !name.trimmed().isEmpty() && (!m_nameValid || m_nameValid(name));
}

bool EditorBase::nameAllowsStore()
{
    if (hasValidName())
        return true;
    fwDatabase::NewMessageDialog(QString(), m_nameRefusal, 4, QStringLiteral("Error"), false, false);
    if (QLineEdit* e = lineEdit(m_nameField); e && e->isEnabled())
        e->setFocus();
    return false;
}

bool EditorBase::readRecords(const QString& what, const QString& cancelTo, const std::function<void()>& read)
{
    return readForWindow(companyDb(),
                         {QStringLiteral("%1 could not be read.").arg(what), what,
                          m_promptTitle.isEmpty() ? windowTitle() : m_promptTitle, cancelTo},
                         [&] {
                             read();
                             // read gives no result, so reaching its end counts as success.
                             return true;
                         },
                         m_choice.session);
}

void EditorBase::readFirst(const QString& what, const std::function<void()>& read)
{
    // shownIfLoaded looks at this result to decide whether the window survives.
    m_loaded = readRecords(what, QStringLiteral("close the window"), read);
}

// Hands the window back, or deletes it and returns null if its first read failed. It does not show
// the window itself, and a null argument comes back as null.
QWidget* EditorBase::shownIfLoaded(EditorBase* window)
{
    if (window && !window->loaded()) {
        window->m_finished = true; // ends without the close question
        delete window;
        return nullptr;
    }
    return window;
}

bool EditorBase::storeOrTell(const QString& what, const std::function<bool()>& write)
{
    if (!companyDb() && !m_choice.file.path().isEmpty()) {
        // The window outlived its file: what it holds belongs to that file
        // alone, and no other file may take it.
        fwDatabase::fwMessageBox(QStringLiteral("%1 could not be saved.").arg(what),
                                 QStringLiteral("%1 was not stored: the company file this window was opened on, "
                                                "\"%2\", is no longer open.")
                                     .arg(what, QFileInfo(m_choice.file.path()).fileName()),
                                 4, m_promptTitle.isEmpty() ? QStringLiteral("Error") : m_promptTitle, 0x200, false);
        return false;
    }
    // The prefix is needed, as the member of the same name hides the function.
    return fw::storeOrTell(companyDb(), QStringLiteral("%1 could not be saved.").arg(what), what,
                           m_promptTitle.isEmpty() ? QStringLiteral("Error") : m_promptTitle, write);
}

void EditorBase::showState(QComboBox* popup, const QString& stored)
{
    fw::showStoredState(popup, stored);
}

void EditorBase::cutOnLeaving(QLineEdit* field, int n)
{
    // Without the prefix this would call itself without end.
    fw::cutOnLeaving(field, n);
}

// Links each control to the one before it. Where the assertion is compiled out, a missing name is
// passed over: with "b" missing from a, b, c, Tab goes from a to c.
void EditorBase::setTabChain(const QStringList& names)
{
    QWidget* previous = nullptr;
    for (const QString& name : names) {
        QWidget* w = control(name);
        Q_ASSERT_X(w, "EditorBase::setTabChain", "every control of the chain needs to exist");
        if (!w)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void EditorBase::finish(int code)
{
    if (m_finished)
        return;
    // Set before close, so that the close event it causes is accepted without asking again, and a
    // second call to finish does nothing.
    m_finished = true;
    m_endCode = code;
    if (m_inRun)
        platform().stopModal(this, code);
    close();
    closed(code);
    // The main window's buttons and lists follow every way an editor ends.
    if (CompanySession* session = m_choice.session)
        session->reportChanged();
    emit finishedWith(code);
    // Usually called from inside one of the window's own actions.
    deleteLater();
}

int EditorBase::runModal()
{
    m_inRun = true;
    const int code = platform().runModal(this, CancelledCode);
    m_inRun = false;
    // A window that finished returns its own end code; otherwise the code with which the platform
    // ended the run counts.
    return m_finished ? m_endCode : code;
}

QSize EditorBase::wantedSize() const
{
    // The whole form without scrolling, its button bar below it.
    QLayout* outer = layout();
    const QMargins m = outer->contentsMargins();
    // Measured on the page, because a scroll area limits its own size hint and would report less
    // than a large form needs.
    const QSize form = m_page->sizeHint().expandedTo(m_page->minimumSizeHint());
    const QSize bar = m_buttonBar->sizeHint();
    // A form of 800 by 600 over a bar of 500 by 30, with spacing 6 and the bottom margin of 8,
    // gives 800 by 644. A style may report negative spacing, which counts as 0.
    QSize whole(std::max(form.width(), bar.width()) + m.left() + m.right(),
                form.height() + std::max(0, outer->spacing()) + bar.height() + m.top() + m.bottom());
    const QSize room = roomOnScreen(this);
    // Taller than the screen: the scroll bar takes its width beside the form.
    if (room.isValid() && whole.height() > room.height())
        whole.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    return fw::wantedSize(m_smallest, fontScale(font()), whole, room);
}

void EditorBase::changeEvent(QEvent* e)
{
    // A larger font while the window is open: it grows to show as much.
    if (e->type() == QEvent::FontChange && m_fitted && !std::exchange(m_growQueued, true))
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_growQueued = false;
                // Delivers pending layout requests first, so that wantedSize measures with the new
                // font.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                if (isVisible() && !isMaximized() && !isFullScreen())
                    fitOnScreen(this, size().expandedTo(wantedSize()));
            },
            Qt::QueuedConnection);
    QWidget::changeEvent(e);
}

void EditorBase::showEvent(QShowEvent* e)
{
    // Runs on the first show alone; a later show keeps the size the user left.
    if (!m_fitted) {
        m_fitted = true;
        // The size its constructor gave it is its least, at the desktop's font.
        m_smallest = size();
        placeOrFit(this, QString::fromLatin1(metaObject()->className()), wantedSize());
        // A window that chose no field of its own opens with typing going
        // into its name, not nowhere.
        if (!focusWidget())
            if (QLineEdit* name = lineEdit(m_nameField); name && name->isEnabled())
                name->setFocus();
    }
    QWidget::showEvent(e);
}

void EditorBase::hideEvent(QHideEvent* e)
{
    // A spontaneous hide comes from the window system, such as minimising, and is no reason to
    // store the place. The class name is the same key that showEvent uses.
    if (isWindow() && !e->spontaneous())
        keepPlace(this, QString::fromLatin1(metaObject()->className()));
    QWidget::hideEvent(e);
}

void EditorBase::closeEvent(QCloseEvent* e)
{
    // Reached through finish, where the question has been settled or is not wanted.
    if (m_finished) {
        e->accept();
        return;
    }
    if (!confirmClose()) {
        e->ignore();
        return;
    }
    e->accept();
    finish(m_savedOnClose ? SavedCode : CancelledCode);
}

// Like the reports below, does nothing when the window has no session.
void EditorBase::reportRecipientSaved(int key, FormFamily family)
{
    if (CompanySession* session = m_choice.session)
        session->reportEmployeeSaved(family, key);
}

void EditorBase::reportCompanySaved(int key, FormFamily family)
{
    if (CompanySession* session = m_choice.session)
        session->reportEmployerSaved(family, key);
}

void EditorBase::reportEmployersChanged(FormFamily family)
{
    if (CompanySession* session = m_choice.session)
        session->reportEmployersChanged(family);
}

void EditorBase::reportEmployeesChanged(FormFamily family)
{
    if (CompanySession* session = m_choice.session)
        session->reportEmployeesChanged(family);
}

// Asked for at each use instead of kept, since the file may close while the window is open;
// storeOrTell relies on getting null then.
CompanyDatabase* EditorBase::companyDb() const
{
    return m_choice.file.database();
}

// Without a session the list is empty.
QList<int> EditorBase::listedEmployees() const
{
    const CompanySession* session = m_choice.session;
    return session ? session->listedEmployees() : QList<int>();
}

bool EditorBase::checksEmployerOnOpening() const
{
    const CompanySession* session = m_choice.session;
    return session && session->checksEmployerOnOpening();
}

// The setting lives in the session, so the other editors sharing it see the change through
// checksEmployerOnOpening.
void EditorBase::employerWindowClosed()
{
    if (CompanySession* session = m_choice.session)
        session->setChecksEmployerOnOpening(true);
}

} // namespace fw
