#pragma once
// Which statements (Forms 1095-B, 1095-C) a filing carries: every one of
// the employer's but those marked VOID, which the message file has no place
// for and which would reach the tax authority as returns. The e-file's check
// and writers, the run's questions, and the count a printed transmittal
// gives (1094-B line 9, 1094-C line 18) all read this one rule.

#include <QString>

namespace fw {

// Why a statement is never filed, whatever it holds, or "" when it may be.
inline QString neverFiledReason(bool voided)
{
    return voided ? QStringLiteral("marked VOID, not filed") : QString();
}

inline bool statementFiled(bool voided) { return neverFiledReason(voided).isEmpty(); }

} // namespace fw
