#include "app/LengthLimit.h"

#include <QLineEdit>

namespace fw {

LengthLimitValidator::LengthLimitValidator(int limit, QObject* parent)
    : QValidator(parent), m_limit(limit) {}

QValidator::State LengthLimitValidator::validate(QString& input, int&) const {
    return input.size() > m_limit ? Invalid : Acceptable;
}

LengthLimitValidator* limitLength(QLineEdit* field, int limit) {
    if (!field) return nullptr;
    if (auto* old = qobject_cast<const LengthLimitValidator*>(field->validator())) {
        if (old->parent() == field) {
            field->setValidator(nullptr);
            delete old;
        }
    }
    if (limit < 1) return nullptr;
    auto* v = new LengthLimitValidator(limit, field);
    field->setValidator(v);
    return v;
}

int lengthLimitOf(const QLineEdit* field) {
    if (!field) return -1;
    auto* v = qobject_cast<const LengthLimitValidator*>(field->validator());
    return v ? v->limit() : -1;
}

} // namespace fw
