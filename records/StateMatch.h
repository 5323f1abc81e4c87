#pragma once
// Finds the state-list entry ("Texas-TX") for a stored state as older files
// and imports hold it: the entry itself, its bare code or name, or the entry
// in another letter case. Answers the entry's index, or -1 when none matches.

#include <QString>
#include <QStringList>

int stateEntryIndex(const QString& stored, const QStringList& entries);

// The entry a person typing into a state pop-up means: a two-letter postal
// code ("TX", "tx") first, else the first entry whose name starts with the
// text ("Tex", "new y"), else -1.
int stateEntryForTyped(const QString& typed, const QStringList& entries);
