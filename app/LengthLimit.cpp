/*
 * Limits what can be typed into a QLineEdit and tidies or cuts its text when the user leaves it.
 * limitLength installs the validator; when that refuses a change it keeps a wording, and the
 * field's inputRejected signal leads to showNotice, which reads the wording back and shows it. The
 * notice's removal, the telephone tidying and the cut are event filters owned by the field, and
 * they return false so that the field still gets the event. Two dynamic properties on the field
 * record whether the notice is wired up and which text it last showed.
 */
#include "app/LengthLimit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

namespace fw {

namespace {

// Room for the punctuation of a telephone number beside its digits.
constexpr int kPhonePunctuation = 8;

bool isPhonePunctuation(QChar c)
{
    return c == u' ' || c == u'(' || c == u')' || c == u'-' || c == u'.' || c == u'+';
}

int digitCount(const QString& s)
{
    int n = 0;
    for (QChar c : s)
        n += c.isDigit() ? 1 : 0;
    return n;
}

// The notice stays beside the field until the user leaves it, so that a
// limit that stopped the typing is read, not missed in a blink.
constexpr int kNoticeShownMs = 10 * 60 * 1000;

class NoticeUntilLeft : public QObject {
public:
    explicit NoticeUntilLeft(QLineEdit* field) : QObject(field), m_field(field) { field->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The property also tells whether a notice is up, so leaving a field that has shown none
        // does not hide some other tooltip.
        if (e->type() == QEvent::FocusOut && !m_field->property("fwLimitNotice").toString().isEmpty()) {
            m_field->setProperty("fwLimitNotice", QString());
            QToolTip::hideText();
        }
        return false;
    }

private:
    QLineEdit* m_field;
};

void showNotice(QLineEdit* field)
{
    // The validator is looked up at each refusal, because the connection made in limitLength stays
    // when the limit is replaced or removed.
    auto* v = qobject_cast<const LengthLimitValidator*>(field->validator());
    if (!v || v->notice().isEmpty())
        return;
    field->setProperty("fwLimitNotice", v->notice());
    QToolTip::showText(field->mapToGlobal(QPoint(field->width() + 4, 0)), v->notice(), field, QRect(),
                       kNoticeShownMs);
}

// Rewrites a telephone number when the user leaves the field.
class PhoneTidy : public QObject {
public:
    explicit PhoneTidy(QLineEdit* field) : QObject(field), m_field(field) { field->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        const bool leaving = e->type() == QEvent::FocusOut
                             || (e->type() == QEvent::KeyPress
                                 && (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return
                                     || static_cast<QKeyEvent*>(e)->key() == Qt::Key_Enter));
        if (leaving && m_field->isEnabled() && !m_field->isReadOnly()) {
            // The filter runs before the field handles the event, so what follows on Return
            // already finds the tidy text. It is set only when it differs, because setText also
            // resets the cursor and the undo history.
            const QString tidy = tidyPhone(m_field->text());
            if (tidy != m_field->text())
                m_field->setText(tidy);
        }
        return false;
    }

private:
    QLineEdit* m_field;
};

class LeavingCut : public QObject {
public:
    LeavingCut(QLineEdit* field, int n) : QObject(field), m_field(field), m_n(n) { field->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        const bool leaving = e->type() == QEvent::FocusOut
                             || (e->type() == QEvent::KeyPress
                                 && (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return
                                     || static_cast<QKeyEvent*>(e)->key() == Qt::Key_Enter));
        if (leaving && m_field->isEnabled() && m_field->text().size() > m_n) {
            QString cut = m_field->text().left(m_n);
            // With n = 5 and an astral character in units 5 and 6, left(5) ends in half of it, and
            // the chop leaves 4 units.
            if (!cut.isEmpty() && cut.back().isHighSurrogate())
                cut.chop(1); // never split a pair
            m_field->setText(cut);
        }
        return false;
    }

private:
    QLineEdit* m_field;
    int m_n;
};

} // namespace

LengthLimitValidator::LengthLimitValidator(int limit, QObject* parent)
    : QValidator(parent), m_limit(limit) {}

QValidator::State LengthLimitValidator::validate(QString& input, int&) const
{
    if (m_digits) {
        // With a limit of 10 an eleventh digit is refused, and so is a nineteenth character,
        // however few of them are digits.
        if (digitCount(input) > m_limit) {
            m_notice = QStringLiteral("at most %1 digits").arg(m_limit);
            return Invalid;
        }
        if (input.size() > m_limit + kPhonePunctuation) {
            m_notice = QStringLiteral("at most %1 characters").arg(m_limit + kPhonePunctuation);
            return Invalid;
        }
        return Acceptable;
    }
    if (input.size() > m_limit) {
        m_notice = QStringLiteral("at most %1 characters").arg(m_limit);
        return Invalid;
    }
    return Acceptable;
}

LengthLimitValidator* limitLength(QLineEdit* field, int limit)
{
    if (!field)
        return nullptr;
    if (auto* old = qobject_cast<const LengthLimitValidator*>(field->validator())) {
        if (old->parent() == field) {
            // The field lets go of the old validator before it is deleted. One with another parent
            // is not deleted here.
            field->setValidator(nullptr);
            delete old;
        }
    }
    if (limit < 1)
        return nullptr;
    auto* v = new LengthLimitValidator(limit, field);
    field->setValidator(v);
    // The flag outlives a change of limit, so a second call on the same field neither connects the
    // signal twice nor adds another filter.
    if (!field->property("fwLimitNoticeOn").toBool()) {
        field->setProperty("fwLimitNoticeOn", true);
        QObject::connect(field, &QLineEdit::inputRejected, field, [field] { showNotice(field); });
        new NoticeUntilLeft(field);
    }
    return v;
}

LengthLimitValidator* limitPhone(QLineEdit* field, int maxDigits)
{
    LengthLimitValidator* v = limitLength(field, maxDigits);
    if (!v)
        return nullptr;
    v->setCountsDigits(true);
    new PhoneTidy(field);
    return v;
}

QString tidyPhone(const QString& typed)
{
    bool punctuated = false;
    QString digits;
    for (QChar c : typed) {
        if (c.isDigit())
            digits += c;
        else if (!isPhonePunctuation(c))
            return typed; // letters and the like are for validation to report
        else if (c != u'-')
            punctuated = true;
    }
    // Dashes alone do not count, so "512-555-0142" comes back unchanged and tidying a result again
    // alters nothing.
    if (!punctuated)
        return typed;
    // "1 (512) 555-0142" gives 11 digits, loses the 1 and becomes "512-555-0142"; "555.0142" has
    // only 7 and comes back as "5550142".
    if (digits.size() == 11 && digits.front() == u'1')
        digits.remove(0, 1);
    if (digits.size() == 10)
        return digits.left(3) + u'-' + digits.mid(3, 3) + u'-' + digits.mid(6);
    return digits;
}

int lengthLimitOf(const QLineEdit* field)
{
    if (!field)
        return -1;
    auto* v = qobject_cast<const LengthLimitValidator*>(field->validator());
    return v ? v->limit() : -1;
}

void cutOnLeaving(QLineEdit* field, int n)
{
    if (field)
        new LeavingCut(field, n);
}

} // namespace fw
