#pragma once
// A plain copy of what an editor window shows: the text of each field and
// pop-up (a pop-up by its selected title) and the tick of each box, keyed by
// the control's object name. Validation and the record transfers work on it,
// so they run and are tested without any widget.

#include <QHash>
#include <QString>

namespace fw::gen {

struct FormSnapshot {
    QHash<QString, QString> texts;
    QHash<QString, bool> ticks;

    QString text(const QString& name) const { return texts.value(name); }
    bool tick(const QString& name) const { return ticks.value(name, false); }
    void setText(const QString& name, const QString& v) { texts.insert(name, v); }
    void setTick(const QString& name, bool v) { ticks.insert(name, v); }
};

// The pop-up entry a stored state selects: the entry equal to it, else the
// entry whose two-letter code or name equals it (or its name and code parts)
// ignoring case. -1 when none does, so the caller can keep the stored text
// rather than lose it to "None".
int stateEntryIndex(const QString& stored, const QStringList& entries);

} // namespace fw::gen
