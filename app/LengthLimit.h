#pragma once
// The typing limit shared by every window: a change that would make a field's
// text longer than its limit is refused whole. Working as a QValidator lets Qt
// refuse the keystroke or paste itself, so the field keeps its cursor and undo
// history and no "previous text" has to be remembered anywhere. A refused
// change is not silent: a notice beside the field says what the limit is.
#include <QValidator>

class QLineEdit;

namespace fw {

class LengthLimitValidator : public QValidator {
    Q_OBJECT
public:
    // limit counts UTF-16 units, as the field lengths of the forms do; an
    // astral character counts two.
    explicit LengthLimitValidator(int limit, QObject* parent = nullptr);

    int limit() const { return m_limit; }
    void setLimit(int limit) { m_limit = limit; }
    // A telephone field counts digits only, so the usual punctuation does not
    // use up its limit; the whole text may hold a few characters more.
    void setCountsDigits(bool on) { m_digits = on; }
    bool countsDigits() const { return m_digits; }

    State validate(QString& input, int& pos) const override;

    // What the last refused text went past, as the notice shows it
    // ("at most 17 characters").
    QString notice() const { return m_notice; }

private:
    int m_limit;
    bool m_digits = false;
    mutable QString m_notice;
};

// Installs a limit on a field (parented to it) and answers it. A limit below
// 1 removes any limit.
LengthLimitValidator* limitLength(QLineEdit* field, int limit);

// A telephone field: at most maxDigits digits, with spaces, brackets, dots,
// dashes and a plus sign free; on leaving the field a number typed with such
// punctuation is written the way the forms take it (tidyPhone).
LengthLimitValidator* limitPhone(QLineEdit* field, int maxDigits);

// "(512) 555-0142" and "512.555.0142" become "512-555-0142"; a leading
// country code 1 goes. Other numbers typed with punctuation keep their digits
// only; a text with letters or only digits and dashes is left as it is.
QString tidyPhone(const QString& typed);

// Cuts a text longer than n (a stored value, or one set other than by
// typing) to n when the user leaves the field (focus out, Return). Not
// through editingFinished: Qt does not emit it while the field's validator
// rejects the text, which is exactly when a cut is needed.
void cutOnLeaving(QLineEdit* field, int n);

// The limit installed on a field, or -1.
int lengthLimitOf(const QLineEdit* field);

} // namespace fw
