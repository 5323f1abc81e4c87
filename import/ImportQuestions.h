#pragma once
// What an import run asks of its window. The window library answers through
// the platform's panels and the program's boxes; tests answer from a script.

#include "import/ImportFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace fw::import {

class ImportQuestions {
public:
    virtual ~ImportQuestions() = default;

    // The open panel for the kind of file; "" when the user cancelled.
    virtual QString chooseFile(Separator separator) = 0;
    // A box with one OK button.
    virtual void message(const QString& title, const QString& text) = 0;
    // A Yes/No box; answers true for Yes.
    virtual bool askYesNo(const QString& title, const QString& text, bool errorIcon) = 0;
    // The form error list under the employee heading; true for Continue Anyway.
    virtual bool continueDespiteErrors(const QStringList& names) = 0;
    // The form error list under its default heading (employer imports).
    virtual bool continueEmployerErrors(const QStringList& names) { return continueDespiteErrors(names); }
    // The platform's critical alert with one OK button.
    virtual void alert(const QString& title, const QString& text) { message(title, text); }
    // The conflict dialog: the rows chosen for overwriting after OK, nothing
    // after Cancel or the close box.
    virtual std::optional<QList<int>> chooseConflicts(const QStringList& names) = 0;
    // Progress of a long store; called now and then, first with done 0.
    virtual void progress(int done, int total) { Q_UNUSED(done); Q_UNUSED(total); }
};

} // namespace fw::import
