#pragma once
// Typing into a state pop-up as a person does, for the window tests of every
// window that has one.

#include <QAbstractItemView>
#include <QComboBox>
#include <QStringList>
#include <QTest>

namespace fw::test {

// The ways of typing Texas that must all choose Texas-TX: its postal code in
// either case, the start of its name and the name whole.
inline QStringList texasTypings()
{
    return {QStringLiteral("TX"), QStringLiteral("tx"), QStringLiteral("Tex"), QStringLiteral("Texas")};
}

// What each text typed into the pop-up chooses, one after the other (from
// "None" each time, without waiting between them): typed into the closed
// pop-up, then into its open list and taken with Return.
inline QStringList typedStates(QComboBox* popup, const QStringList& typings = texasTypings())
{
    QStringList chosen;
    for (const QString& typed : typings) {
        popup->setCurrentIndex(0);
        QTest::keyClicks(popup, typed);
        chosen << popup->currentText();
    }
    for (const QString& typed : typings) {
        popup->setCurrentIndex(0);
        popup->showPopup();
        QAbstractItemView* list = popup->view();
        QTest::keyClicks(list, typed);
        QTest::keyClick(list, Qt::Key_Return);
        chosen << (list->isVisible() ? QStringLiteral("<list still open>") : popup->currentText());
        popup->hidePopup();
    }
    return chosen;
}

inline QStringList allTexas() { return QStringList(2 * texasTypings().size(), QStringLiteral("Texas-TX")); }

} // namespace fw::test
