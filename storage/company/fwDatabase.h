#pragma once
// Stateless helpers shared by the storage: the field cipher that keeps TINs
// and passwords out of the files in clear, the flag/int conversions, and the
// program's message boxes as reached from layers without widgets.

#include <QString>
#include <QtGlobal>

class fwDatabase {
public:
    // Field cipher. Key and code table are installation settings, so every
    // file the installation keeps is read and written under the same ones.
    static QString Encrypt(const QString& text);
    static QString Decrypt(const QString& text);

    static bool intToBool(int value) { return value > 0; }
    static int boolToInt(bool flag) { return flag ? 1 : 0; }

    // Integer scramblers; nothing in the program uses them.
    static qint64 Encrypt_long(qint64 value);
    static qint64 Decrypt_long(qint64 value);

    // Message boxes. Without an installed service they log the caption and
    // answer the style value.
    static int fwMessageBox(const QString& caption, const QString& details, int style,
                            const QString& title, int image, bool defaultNo);
    static int fwMessageBox_2(const QString& caption, const QString& details, int style,
                              const QString& title, int image, const QString& yesTitle,
                              const QString& noTitle, bool defaultNo, bool patchLink);
    static int NewMessageDialog(const QString& caption, const QString& details, int style,
                                const QString& title, bool inField, bool ignored);
};
