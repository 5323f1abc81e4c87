#pragma once
// A plain copy of an editor window's contents: the text of every text field
// and pop-up (the title of the selected item) and the tick of every check
// box, by control name. Validation and the transfers between a record and a
// window work on this, so they run and are tested without any widget.

#include <QHash>
#include <QString>

namespace fw {

struct FormSnapshot {
    QHash<QString, QString> texts;
    QHash<QString, bool> ticks;

    // A name that was never set reads as "" and unticked.
    QString text(const QString& name) const { return texts.value(name); }
    bool tick(const QString& name) const { return ticks.value(name, false); }
    void setText(const QString& name, const QString& value) { texts.insert(name, value); }
    void setTick(const QString& name, bool on) { ticks.insert(name, on); }

    bool operator==(const FormSnapshot& o) const { return texts == o.texts && ticks == o.ticks; }
};

} // namespace fw
