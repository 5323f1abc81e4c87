// What an e-file an earlier version made was, read from its message file
// and its manifest where they still lie.

#include "efile/OlderEFiles.h"

#include "efile/AirFiles.h"
#include "efile/AirText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace fw::efile {

namespace {

// What a message file tells of its run: its transmittal's lines and, read
// to its end, each form's record and correction.
struct MessageTold {
    bool head = false;  // its submission (and the 1094-C's CORRECTED and line 19) read
    bool whole = false; // read to the transmittal's end, its forms with it
    int submission = 0;
    int corrected1094 = -1, authoritative = -1;
    // OriginalUniqueSubmissionId: the rejected submission it replaced.
    QString replacedReceipt;
    int replacedSubmission = 0;
    // What its corrections named: a corrected form's CorrectedUniqueRecordId,
    // else the corrected 1094-C's CorrectedUniqueSubmissionId.
    QString correctsReceipt;
    int correctsSubmission = 0;
    QString transmittalReceipt;
    int transmittalSubmission = 0;
    QList<fw::KeptForm> forms;
    bool anyCorrected = false;
    // Whose it is: the employer's EIN and name in its transmittal (the
    // 1094-C's employer information, the 1094-B's filer).
    QString ein, employerName;
    // Why it tells nothing, or not all: the file cannot be opened, is no
    // message file of the family, or is cut short.
    QString problem;
};

// A message file's root, which tells its family; a manifest's is neither.
const QLatin1StringView kRootB("Form109495BTransmittalUpstream");
const QLatin1StringView kRootC("Form109495CTransmittalUpstream");
const QLatin1StringView kRootManifest("ACAUIBusinessHeader");

QString formOf(bool ale)
{
    return ale ? QStringLiteral("Form 1094-C") : QStringLiteral("Form 1094-B");
}

// "receipt|submission" or "receipt|submission|record".
bool splitId(const QString& text, QString& receipt, int& submission, int* record = nullptr)
{
    const QStringList parts = text.trimmed().split(u'|');
    if (parts.size() != (record ? 3 : 2) || parts.first().isEmpty())
        return false;
    bool ok = false, recordOk = true;
    submission = parts.at(1).toInt(&ok);
    if (record)
        *record = parts.at(2).toInt(&recordOk);
    receipt = parts.first();
    return ok && recordOk;
}

MessageTold readMessageFile(fw::FormFamily family, const QString& path, bool withForms)
{
    const bool ale = family == fw::FormFamily::ALE;
    const QLatin1StringView transmittal(ale ? "Form1094CUpstreamDetail" : "Form1094BUpstreamDetail");
    const QLatin1StringView form(ale ? "Form1095CUpstreamDetail" : "Form1095BUpstreamDetail");
    MessageTold t;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        t.problem = QStringLiteral("it could not be opened (%1)").arg(f.errorString());
        return t;
    }
    QXmlStreamReader xml(&f);
    bool inHead = false, inForm = false, ended = false, rooted = false;
    // The 1094-C's own employer group: a government entity's has an EIN too.
    bool inEmployer = false;
    QString otherRoot;
    fw::KeptForm current;
    const auto number = [&xml](int& out) {
        bool ok = false;
        const int value = xml.readElementText().trimmed().toInt(&ok);
        if (ok)
            out = value;
        return ok;
    };
    while (!xml.atEnd() && !ended) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (inForm && xml.name() == form) {
                t.forms << current;
                inForm = false;
            } else if (xml.name() == QLatin1String("EmployerInformationGrp")) {
                inEmployer = false;
            } else if (xml.name() == transmittal) {
                ended = true;
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        int value = -1;
        if (!rooted) {
            rooted = true;
            // Another family's message file, or a manifest, is told as such.
            if (name == (ale ? kRootB : kRootC) || name == kRootManifest) {
                otherRoot = name.toString();
                break;
            }
        }
        if (name == transmittal) {
            inHead = true;
        } else if (name == form) {
            // The forms follow the transmittal's own lines.
            inHead = false;
            if (!withForms)
                break;
            inForm = true;
            current = fw::KeptForm();
        } else if (inForm) {
            if (name == QLatin1String("RecordId")) {
                number(current.filedRecord);
            } else if (name == QLatin1String("CorrectedInd") && number(value)) {
                current.corrected = value > 0;
                t.anyCorrected = t.anyCorrected || current.corrected;
            } else if (name == QLatin1String("CorrectedUniqueRecordId")) {
                QString receipt;
                if (splitId(xml.readElementText(), receipt, current.submission, &current.record)
                    && t.correctsSubmission == 0) {
                    t.correctsReceipt = receipt;
                    t.correctsSubmission = current.submission;
                }
            }
        } else if (inHead) {
            if (name == QLatin1String("EmployerInformationGrp")) {
                inEmployer = true;
            } else if (name == QLatin1String("EmployerEIN") && (ale ? inEmployer : t.ein.isEmpty())) {
                t.ein = xml.readElementText().trimmed();
            } else if (name == QLatin1String("BusinessNameLine1Txt") && (!ale || inEmployer)
                       && t.employerName.isEmpty()) {
                t.employerName = xml.readElementText().trimmed();
            } else if (name == QLatin1String("SubmissionId")) {
                number(t.submission);
            } else if (ale && name == QLatin1String("CorrectedInd") && t.corrected1094 < 0 && number(value)) {
                t.corrected1094 = value > 0 ? 1 : 0;
            } else if (ale && name == QLatin1String("AuthoritativeTransmittalInd") && number(value)) {
                t.authoritative = value > 0 ? 1 : 0;
            } else if (name == QLatin1String("OriginalUniqueSubmissionId")) {
                splitId(xml.readElementText(), t.replacedReceipt, t.replacedSubmission);
            } else if (name == QLatin1String("CorrectedUniqueSubmissionId")) {
                splitId(xml.readElementText(), t.transmittalReceipt, t.transmittalSubmission);
            }
        }
    }
    t.head = t.submission > 0 && (!ale || (t.corrected1094 >= 0 && t.authoritative >= 0));
    t.whole = t.head && ended && !xml.hasError();
    if (otherRoot == kRootManifest)
        t.problem = QStringLiteral("it is a manifest, not a message file");
    else if (!otherRoot.isEmpty())
        t.problem = QStringLiteral("it is a %1 message file, not a %2 one").arg(formOf(!ale), formOf(ale));
    else if (xml.hasError())
        t.problem = QStringLiteral("it could not be read past its line %1 (%2)")
                        .arg(xml.lineNumber())
                        .arg(xml.errorString());
    else if (!t.head)
        t.problem = QStringLiteral("it is no %1 message file").arg(formOf(ale));
    if (t.correctsSubmission == 0 && t.corrected1094 == 1) {
        t.correctsReceipt = t.transmittalReceipt;
        t.correctsSubmission = t.transmittalSubmission;
    }
    // Only a run that carried corrections keeps its forms.
    if (!t.anyCorrected && t.corrected1094 != 1)
        t.forms.clear();
    return t;
}

// What the manifest beside a message file tells: the transmission's type
// and the receipt a replacement of a whole transmission named.
struct ManifestTold {
    bool read = false;
    QString type;
    QString originalReceipt;
};

ManifestTold readManifest(const QString& path, const QString& messageFileName)
{
    ManifestTold m;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return m;
    QXmlStreamReader xml(&f);
    QString described;
    // Read to its document's end, and no further: a read past it is an error.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("TransmissionTypeCd"))
            m.type = xml.readElementText().trimmed();
        else if (name == QLatin1String("OriginalReceiptId"))
            m.originalReceipt = xml.readElementText().trimmed();
        else if (name == QLatin1String("DocumentSystemFileNm"))
            described = xml.readElementText().trimmed();
    }
    // Another run's manifest, or one cut short, tells nothing.
    m.read = !xml.hasError() && described == messageFileName
             && (m.type == QLatin1String("O") || m.type == QLatin1String("C") || m.type == QLatin1String("R"));
    return m;
}

// Whether a counts for a run of b's kind: a test's replacement or correction
// names only a test's, any other only one that was not.
bool sameKind(const fw::KeptEFile& a, const fw::KeptEFile& b)
{
    return fw::sameRunKind(b.kind, a.kind);
}

// The e-file of the same kind as e (a test's or not) a message file names:
// the one of that submission, or of that receipt where it names none. Of
// several alike (numbered by a counter an earlier version set back), the
// one the receipt named was kept with; none where that does not tell.
fw::KeptEFile* keptOf(QList<fw::KeptEFile>& kept, const fw::KeptEFile& e, int submission, const QString& receipt)
{
    QList<fw::KeptEFile*> alike;
    for (fw::KeptEFile& other : kept)
        if (other.key != e.key && sameKind(other, e)
            && (submission > 0 ? other.submission == submission : !receipt.isEmpty() && other.receipt == receipt))
            alike << &other;
    if (alike.size() > 1 && submission > 0)
        alike.removeIf([&receipt](const fw::KeptEFile* other) { return receipt.isEmpty() || other->receipt != receipt; });
    return alike.size() == 1 ? alike.first() : nullptr;
}

// An EIN as the forms show it (12-3456789), or "none" where the file names none.
QString einWords(const QString& ein)
{
    const QString digits = digitsOnly(ein);
    if (digits.isEmpty())
        return QStringLiteral("none");
    return digits.size() == 9 ? digits.left(2) + QLatin1Char('-') + digits.mid(2) : digits;
}

// The e-file a replacement of a whole transmission replaced, where its
// receipt is kept with none (an earlier version kept it with no e-file):
// the one e-file of its kind kept before it that no replacement replaced
// and that keeps no receipt of its own; none where several could be.
fw::KeptEFile* onlyOneBefore(QList<fw::KeptEFile>& kept, const fw::KeptEFile& e, const QString& receipt)
{
    if (receipt.isEmpty())
        return nullptr;
    fw::KeptEFile* only = nullptr;
    for (fw::KeptEFile& other : kept) {
        if (other.key >= e.key || !sameKind(other, e) || other.rejected() || !other.receipt.isEmpty())
            continue;
        if (only)
            return nullptr;
        only = &other;
    }
    return only;
}

// The manifest of e's message file, read at path: beside it, else where
// it was written or in the folders (a message file moved alone).
ManifestTold manifestOf(fw::FormFamily family, const fw::KeptEFile& e, const QString& path,
                        const QStringList& folders)
{
    const QFileInfo message(path);
    QStringList places{message.dir().filePath(manifestFileName(family, message.fileName()))};
    if (!e.fileName.isEmpty()) {
        const QString name = manifestFileName(family, e.fileName);
        places << message.dir().filePath(name);
        if (!e.path.isEmpty())
            places << QFileInfo(e.path).dir().filePath(name);
        for (const QString& folder : folders)
            if (!folder.isEmpty())
                places << QDir(folder).filePath(name);
    }
    places.removeDuplicates();
    // Only one that describes the e-file's message file tells.
    const QString described = e.fileName.isEmpty() ? message.fileName() : e.fileName;
    for (const QString& place : std::as_const(places))
        if (const ManifestTold m = readManifest(place, described); m.read)
            return m;
    return {};
}

// Learns what one e-file was from the message file at path, where it is
// that e-file's; problem: why it told nothing, or not what the e-file was
// ("" where it told).
void learnFrom(fw::FormFamily family, const QString& employerEin, QList<fw::KeptEFile>& kept, fw::KeptEFile& e,
               const QString& path, const QStringList& folders, QList<QPair<int, ManifestTold>>& replacedLater,
               MessageTold& told, QString& problem)
{
    const MessageTold head = readMessageFile(family, path, false);
    problem = head.problem;
    if (!head.head)
        return;
    // Another employer's file may carry the same numbers: its forms are
    // other people's.
    if (digitsOnly(head.ein) != digitsOnly(employerEin)) {
        problem = QStringLiteral("it is the message file of another employer: it carries the employer EIN %1%2, and "
                                 "this employer's is %3")
                      .arg(einWords(head.ein),
                           head.employerName.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(head.employerName),
                           einWords(employerEin));
        return;
    }
    if (head.submission != e.submission) {
        problem = QStringLiteral("it is the message file of submission %1, not %2").arg(head.submission).arg(e.submission);
        return;
    }
    const ManifestTold manifest = manifestOf(family, e, path, folders);
    // A correction's forms are read whole; an original's manifest tells
    // enough.
    const bool formsWanted = !manifest.read || manifest.type != QLatin1String("O");
    told = formsWanted ? readMessageFile(family, path, true) : head;
    if (family == fw::FormFamily::ALE) {
        if (e.authoritative < 0)
            e.authoritative = head.authoritative;
        if (e.corrected1094 < 0)
            e.corrected1094 = head.corrected1094;
    }
    e.toldByFile = true;
    if (formsWanted && !told.whole) {
        problem = told.problem.isEmpty() ? QStringLiteral("its forms could not all be read") : told.problem;
        return; // its marks told, not what it was
    }
    const bool corrections = told.anyCorrected || told.corrected1094 == 1;
    if (manifest.read)
        e.run = manifest.type == QLatin1String("C")   ? fw::KeptEFile::Run::Correction
                : manifest.type == QLatin1String("R") ? fw::KeptEFile::Run::Replacement
                                                      : fw::KeptEFile::Run::Original;
    else
        // Without its manifest, a replacement is told by the original
        // receipt its message names; one of a whole transmission of
        // originals that names none reads as an original.
        e.run = told.replacedSubmission > 0 || !told.replacedReceipt.isEmpty() ? fw::KeptEFile::Run::Replacement
                : corrections                                                   ? fw::KeptEFile::Run::Correction
                                                                                : fw::KeptEFile::Run::Original;
    if (corrections && told.correctsSubmission > 0) {
        e.correctsSubmission = told.correctsSubmission;
        e.correctsReceipt = told.correctsReceipt;
        if (const fw::KeptEFile* original = keptOf(kept, e, told.correctsSubmission, told.correctsReceipt))
            e.corrects = original->key;
        e.forms = told.forms;
    }
    if (e.run == fw::KeptEFile::Run::Replacement)
        replacedLater.append({e.key, manifest});
}

} // namespace

void learnFromMessageFiles(fw::FormFamily family, const QString& employerEin, QList<fw::KeptEFile>& kept,
                           const QStringList& folders, const QStringList& files)
{
    // The replacements learned, with their manifests: what each replaced is
    // marked once every e-file was read.
    QList<QPair<int, ManifestTold>> replaced;
    QHash<int, MessageTold> told;
    for (fw::KeptEFile& e : kept) {
        if (!olderUntold(e))
            continue;
        QStringList paths;
        if (!e.fileName.isEmpty()) {
            if (!e.path.isEmpty())
                paths << e.path;
            for (const QString& folder : folders)
                if (!folder.isEmpty())
                    paths << QDir(folder).filePath(e.fileName);
        }
        paths.removeDuplicates();
        MessageTold t;
        // Each file tried until one tells what the e-file was; one found
        // that does not is told with why.
        const auto tell = [&](const QString& path) {
            QString problem;
            learnFrom(family, employerEin, kept, e, path, folders, replaced, t, problem);
            if (!problem.isEmpty())
                e.fileProblems << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), problem);
            return !olderUntold(e);
        };
        bool learned = false;
        // Only a file of the name kept: a stored name that holds a folder
        // leads to no other.
        for (const QString& path : std::as_const(paths)) {
            const QFileInfo info(path);
            if (!learned && info.fileName() == e.fileName && info.isFile())
                learned = tell(path);
        }
        // A file the user pointed at is that e-file's by its employer and
        // submission.
        for (const QString& path : files)
            if (!learned)
                learned = tell(path);
        if (learned) {
            told.insert(e.key, t);
            e.fileProblems.clear();
        }
    }
    for (const auto& [key, manifest] : std::as_const(replaced)) {
        fw::KeptEFile* e = nullptr;
        for (fw::KeptEFile& k : kept)
            if (k.key == key)
                e = &k;
        const MessageTold& t = told[key];
        const QString receipt = !t.replacedReceipt.isEmpty() ? t.replacedReceipt
                                : manifest.read              ? manifest.originalReceipt
                                                             : QString();
        fw::KeptEFile* target = keptOf(kept, *e, t.replacedSubmission, receipt);
        if (!target && t.replacedSubmission <= 0)
            target = onlyOneBefore(kept, *e, receipt);
        if (!target || target->replacedBy >= 0)
            continue;
        e->replaces = target->key;
        target->replacedBy = e->key;
        // As this version keeps it: the receipt it was replaced by is its.
        if (target->receipt.isEmpty())
            target->receipt = receipt;
    }
}

bool olderUntold(const fw::KeptEFile& e)
{
    return e.run == fw::KeptEFile::Run::Unknown;
}

QString olderFileLookedFor(const fw::KeptEFile& e)
{
    QString where = e.fileName.isEmpty() ? QStringLiteral("the company file keeps no name of it")
                    : e.path.isEmpty()   ? QStringLiteral("looked for as %1 in the reports folders").arg(e.fileName)
                                         : QStringLiteral("looked for at %1 and in the reports folders").arg(e.path);
    if (!e.fileProblems.isEmpty())
        where += QStringLiteral("; not read as its: ") + e.fileProblems.join(QStringLiteral("; "));
    return where;
}

QList<fw::KeptForm> olderFormsOf(const fw::KeptEFile& e, const QHash<int, int>& filedIn)
{
    QList<fw::KeptForm> forms = e.forms;
    for (fw::KeptForm& f : forms)
        f.recipient = filedIn.value(f.filedRecord, -1);
    return forms;
}

} // namespace fw::efile
