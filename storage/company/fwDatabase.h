#pragma once
// Stateless helpers shared by the storage: the field cipher that keeps TINs
// and passwords out of the files in clear and the flag/int conversions.
// Storage shows no boxes: the message boxes callers spell
// fwDatabase::fwMessageBox are the platform's (fw::MessageBoxes).

#include "platform/MessageBoxService.h"

#include <QString>
#include <QtGlobal>

class fwDatabase : public fw::MessageBoxes {
public:
    // Field cipher. Key and code table are installation settings, so every
    // file the installation keeps is read and written under the same ones.
    static QString Encrypt(const QString& text);
    static QString Decrypt(const QString& text);
    // The same into `into`, in the memory it already holds when the text is
    // plain ASCII (a taxpayer number of every record a pass reads).
    static void Decrypt(const QString& text, QString& into);

    static bool intToBool(int value) { return value > 0; }
    static int boolToInt(bool flag) { return flag ? 1 : 0; }

    // Integer scramblers; nothing in the program uses them.
    static qint64 Encrypt_long(qint64 value);
    static qint64 Decrypt_long(qint64 value);
};
