#pragma once
// The four printed forms: the transmittals 1094-B and 1094-C and the
// statements 1095-B and 1095-C. A print job's report number (0, 1, 4, 7)
// is read and written here and nowhere else; the rest of the program
// passes the kind.

#include "records/FormFamily.h"

#include <QString>
#include <optional>

namespace fw {

enum class FormKind { Transmittal1094B, Transmittal1094C, Statement1095B, Statement1095C };

// The print job's report number of a kind.
constexpr int reportNumber(FormKind k)
{
    switch (k) {
    case FormKind::Transmittal1094B: return 0;
    case FormKind::Transmittal1094C: return 1;
    case FormKind::Statement1095B: return 4;
    case FormKind::Statement1095C: return 7;
    }
    return -1;
}

constexpr std::optional<FormKind> formKindOfReportNumber(int number)
{
    switch (number) {
    case 0: return FormKind::Transmittal1094B;
    case 1: return FormKind::Transmittal1094C;
    case 4: return FormKind::Statement1095B;
    case 7: return FormKind::Statement1095C;
    default: return std::nullopt;
    }
}

constexpr FormFamily familyOf(FormKind k)
{
    return k == FormKind::Transmittal1094C || k == FormKind::Statement1095C ? FormFamily::ALE : FormFamily::GEN;
}

// A statement is printed per recipient; a transmittal once per employer.
constexpr bool isStatement(FormKind k)
{
    return k == FormKind::Statement1095B || k == FormKind::Statement1095C;
}

constexpr FormKind transmittalOf(FormFamily f)
{
    return f == FormFamily::ALE ? FormKind::Transmittal1094C : FormKind::Transmittal1094B;
}

constexpr FormKind statementOf(FormFamily f)
{
    return f == FormFamily::ALE ? FormKind::Statement1095C : FormKind::Statement1095B;
}

// "Form 1094-B" ... "Form 1095-C": the job's title.
inline QString formTitle(FormKind k)
{
    switch (k) {
    case FormKind::Transmittal1094B: return QStringLiteral("Form 1094-B");
    case FormKind::Transmittal1094C: return QStringLiteral("Form 1094-C");
    case FormKind::Statement1095B: return QStringLiteral("Form 1095-B");
    case FormKind::Statement1095C: return QStringLiteral("Form 1095-C");
    }
    return QString();
}

} // namespace fw
