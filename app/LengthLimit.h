#pragma once
// The typing limit shared by every window: a change that would make a field's
// text longer than its limit is refused whole. Working as a QValidator lets Qt
// refuse the keystroke or paste itself, so the field keeps its cursor and undo
// history and no "previous text" has to be remembered anywhere.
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

    State validate(QString& input, int& pos) const override;

private:
    int m_limit;
};

// Installs a limit on a field (parented to it) and answers it. A limit below
// 1 removes any limit.
LengthLimitValidator* limitLength(QLineEdit* field, int limit);

// The limit installed on a field, or -1.
int lengthLimitOf(const QLineEdit* field);

} // namespace fw
