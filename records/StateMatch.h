#pragma once
// The one table of US states and territories. The state pop-ups list it, the
// forms' rules judge a stored state by it, print names the state from it and
// the e-file writes its code: one verdict everywhere. Its codes are the ones
// the tax authority's files take as a US state (the armed forces' AA, AE and
// AP and Palau's PW among them), "None" first for no state.

#include <QString>
#include <QStringList>

namespace fw {

// "None", then the entries "Texas-TX": name, "-", two-letter code.
const QStringList& stateTable();
// The entry of stateTable() a stored state names exactly: the entry itself
// ("Texas-TX"), its code ("TX") or its name ("texas"), in any letter case,
// blanks around aside; -1 for anything else ("", "None", "Texas-XX",
// "C9A"): a state is never read out of other text.
int stateTableIndex(const QString& stored);
// The two-letter code ("TX") of a stored state; "" when it names none.
QString stateCodeOf(const QString& stored);
// The name ("Texas") of a stored state; "" when it names none.
QString stateNameOf(const QString& stored);

} // namespace fw

// Finds the entry for a stored state as older files and imports hold it: the
// entry itself, its bare code or name, or the entry in another letter case,
// among the entries of a pop-up (the table, and perhaps a kept stored value).
// Answers the entry's index, or -1 when none matches.
int stateEntryIndex(const QString& stored, const QStringList& entries);

// The entry a person typing into a state pop-up means: a two-letter postal
// code ("TX", "tx") first, else the first entry whose name starts with the
// text ("Tex", "new y"), else -1.
int stateEntryForTyped(const QString& typed, const QStringList& entries);
