#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fw {

// Values fixed for an installation, read once at start-up from the settings
// file installed with the program (resources/settings.ini). Nothing secret
// is compiled into the code.
struct InstallSettings {
    QString cipherKey;          // exactly 15 ASCII characters
    QStringList codeTable;      // 256 entries of two characters, all different
    qint64 longMask = 0;
    qint64 longAddend = 0;

    QString reservedAccountName;
    QString reservedAccountPassword;
    QString defaultAccountName;
    QString defaultAccountPassword;

    QString webSite;            // reachability check and help pages
    QString updateServer;       // version database and patch archives
    QString downloadPage;       // the patch page link
    QString cloudPortal;
    QString helpBase;
    QString appTitle;
    QString companyName;        // the maker, as the welcome text names it
    QString productCode;        // product and edition, as the cloud portal knows it
    QString tccPage;            // the tax authority's page on applying for a TCC
    QString instructions1095B;  // the tax authority's instructions for Forms 1094-B and 1095-B
    QByteArray updatePublicKey; // DER form of the patch-signing public key

    // The tax authority's pages the how-to-e-file window links to.
    QString efileForm4419;      // the TCC application form (PDF)
    QString efileRegistration;  // e-services registration
    QString efileLogin;         // e-services log-in
    QString efileDeveloperPage; // AIR program page for software developers
    // The software vendor as the AIR manifests name it.
    QString vendorContactFirstName;
    QString vendorContactLastName;
    QString vendorContactPhone;
    QString softwareIdGEN;
    QString softwareIdALE;

    // Loads and checks a settings file. On failure answers false and says why.
    bool load(const QString& path, QString* error = nullptr);

    // The settings in force. Loaded by the application at start-up and by
    // tests from their own file.
    static const InstallSettings& current();
    static bool loadCurrent(const QString& path, QString* error = nullptr);
    static bool isLoaded();
    // The settings file installed beside the executable.
    static QString defaultPath();
};

} // namespace fw
