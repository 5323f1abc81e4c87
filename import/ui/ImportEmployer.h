#pragma once
// Asks the form family of an employer file before its import window opens:
// OK answers 1111 for the 1094-B family and 2222 for the 1094-C family, and
// does nothing while neither is chosen; Cancel and the close box answer 1000.

#include "app/ModalWindow.h"
#include "records/FormFamily.h"

#include <optional>

class QRadioButton;

class ImportEmployer : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int GeneralCode = 1111;
    static constexpr int AleCode = 2222;
    static constexpr int CancelCode = 1000;

    explicit ImportEmployer(QWidget* parent = nullptr);

    // The family an end code chose; none for Cancel.
    static std::optional<fw::FormFamily> familyOfCode(int code)
    {
        if (code == GeneralCode)
            return fw::FormFamily::GEN;
        if (code == AleCode)
            return fw::FormFamily::ALE;
        return std::nullopt;
    }

    void Ok();
    void Cancel() { endModal(CancelCode); }

private:
    QRadioButton* GeneralBtn = nullptr;
    QRadioButton* ALEBtn = nullptr;
    QPushButton* m_ok = nullptr;
};
