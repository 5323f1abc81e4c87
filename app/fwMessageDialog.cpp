/*
 * Builds a modal message box in code and lays it out by hand from the length of its texts and from
 * which buttons are shown. The constructor makes every picture, button and option row once; the
 * setters then fill, show or hide them and call relayout, which recomputes the frames from the
 * stored overrides. Order matters: the caption and the Yes label are read by setDetails, which
 * also drops earlier button positions, while setstyle may replace button labels and hides the
 * checkbox and link. The three answer buttons end the modal run with their result code; Copy,
 * Print and the link do not end it.
 */
#include "app/fwMessageDialog.h"

#include "app/AppMessageBoxes.h"
#include "app/PrintPreview.h"
#include "platform/InstallSettings.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The same size setDetails picks for short details under a short caption.
constexpr int InitialWidth = 592;
constexpr int InitialHeight = 226;
constexpr int ButtonWidth = 96;
constexpr int ButtonHeight = 30;
constexpr int IconSize = 64;

QLabel* makePicture(QWidget* parent, const char* name, QStyle::StandardPixmap which, QIcon::Mode mode)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    const QIcon icon = parent->style()->standardIcon(which, nullptr, parent);
    l->setPixmap(icon.pixmap(QSize(IconSize, IconSize), mode));
    l->setGeometry(20, 16, IconSize, IconSize);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& title)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Qt lets buttons in a dialog take Return by themselves; with that off, Return belongs to the
    // button setKeyEquivalent names.
    b->setAutoDefault(false);
    b->resize(ButtonWidth, ButtonHeight);
    return b;
}
} // namespace

// Closing the window means Cancel until setstyle decides otherwise. The child widgets belong to
// their Qt parents, so the member pointers are never deleted here.
fwMessageDialog::fwMessageDialog(QWidget* parent)
    : ModalWindow(Cancel, parent)
{
    setObjectName(QStringLiteral("MsgWindow"));

    m_imageInfo = makePicture(this, "Image_Icon", QStyle::SP_MessageBoxInformation, QIcon::Normal);
    m_imageError = makePicture(this, "Image_Icon1", QStyle::SP_MessageBoxCritical, QIcon::Normal);
    // The plain message picture: the information picture without colour.
    m_imagePlain = makePicture(this, "Image_Icon2", QStyle::SP_MessageBoxInformation, QIcon::Disabled);
    m_imagePrompt = makePicture(this, "Image_Icon3", QStyle::SP_MessageBoxQuestion, QIcon::Normal);
    // The information picture stays visible, so a box whose caller never calls setImage still
    // shows one.
    m_imageError->hide();
    m_imagePlain->hide();
    m_imagePrompt->hide();

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("Caption"));
    m_caption->setWordWrap(true);
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_caption->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_scroll = new QFrame(this);
    m_scroll->setObjectName(QStringLiteral("Message_Scroll"));
    // A child of the frame, so hiding m_scroll in relayout hides the text with it.
    m_text = new QPlainTextEdit(m_scroll);
    m_text->setObjectName(QStringLiteral("Message_text"));
    m_text->setReadOnly(true);
    auto* scrollLayout = new QVBoxLayout(m_scroll);
    scrollLayout->setContentsMargins(0, 0, 0, 0);
    scrollLayout->addWidget(m_text);

    m_button1 = makeButton(this, "Button1", QStringLiteral("Cancel"));
    m_button2 = makeButton(this, "Button2", QStringLiteral("No"));
    m_button3 = makeButton(this, "Button3", QStringLiteral("Yes"));
    m_copy = makeButton(this, "Copy_btn", QStringLiteral("Copy"));
    m_print = makeButton(this, "Print_btn", QStringLiteral("Print"));
    m_doNotShow = new QCheckBox(QStringLiteral("Do not show this message again"), this);
    m_doNotShow->setObjectName(QStringLiteral("DonotShowVal"));
    m_doNotShow->hide();
    m_webLink = makeButton(this, "WebLink_Val", QString());
    m_webLink->setFlat(true);
    m_webLink->setCursor(Qt::PointingHandCursor);
    m_webLink->setStyleSheet(QStringLiteral("QPushButton { color: palette(link); text-decoration: underline; text-align: left; }"));
    m_webLink->hide();

    connect(m_button1, &QPushButton::clicked, this, &fwMessageDialog::Button1_code);
    connect(m_button2, &QPushButton::clicked, this, &fwMessageDialog::Button2_Code);
    connect(m_button3, &QPushButton::clicked, this, &fwMessageDialog::Button3_Code);
    connect(m_copy, &QPushButton::clicked, this, &fwMessageDialog::Copy_Message);
    connect(m_print, &QPushButton::clicked, this, &fwMessageDialog::Print_Message);
    connect(m_webLink, &QPushButton::clicked, this, &fwMessageDialog::WebLink);

    // The size comes first because relayout reads the content width and height.
    setContentSize(InitialWidth, InitialHeight);
    relayout();
}

// Places everything afresh from the current size, the labels and the optional frames, so it can be
// called after any change. A setter that alters a label's width or a row's visibility has to call
// it, or the neighbours keep their old places.
void fwMessageDialog::relayout()
{
    const int w = contentWidth();

    for (QLabel* picture : {m_imageInfo, m_imageError, m_imagePlain, m_imagePrompt})
        placeAt(picture, 20, 16, IconSize, IconSize);
    m_caption->setVisible(true);
    // Only the point size is renewed here; family and bold weight stay as setCaptionInfo set them.
    QFont captionFont = m_caption->font();
    captionFont.setPointSizeF(14 * contentScale());
    m_caption->setFont(captionFont);
    if (m_captionPos)
        placeFromBottom(m_caption, m_captionPos->x(), m_captionPos->y(), w - m_captionPos->x() - 20, 48);
    else
        placeAt(m_caption, 90, 16, w - 110, 48); // two lines, down to the details


    // Buttons keep their width from the layout unless a caller's title needs more.
    auto fitted = [this](QPushButton* b) {
        // The size hint is turned back into layout units before it is compared with ButtonWidth,
        // since the frames here are given in those units.
        return QSize(std::max(ButtonWidth, unscaled(b->sizeHint().width())), ButtonHeight);
    };
    const QSize b3 = m_button3Size.value_or(fitted(m_button3));
    // Without a stored position Button3 sits 20 from the right edge: in a 592 wide window with the
    // normal width, 592 - 20 - 96 = 476.
    const QPoint b3Pos = m_button3Pos.value_or(QPoint(w - 20 - b3.width(), 7));
    placeFromBottom(m_button3, b3Pos.x(), b3Pos.y(), b3.width(), b3.height());

    // Button2 and Button1 line up to the left of Button3, skipping hidden ones.
    int left = b3Pos.x();
    const QSize b2 = m_button2Size.value_or(fitted(m_button2));
    // isHidden tells whether the button itself was hidden; isVisible would be false for every
    // button until the window is shown. With Button3 at 476, Button2 lands at 476 - 8 - 96 = 372
    // and Button1 at 268; with Button2 hidden, Button1 moves up to 372.
    if (!m_button2->isHidden()) {
        left -= 8 + b2.width();
        placeFromBottom(m_button2, left, b3Pos.y(), b2.width(), b2.height());
    }
    if (!m_button1->isHidden()) {
        const QSize b1 = fitted(m_button1);
        left -= 8 + b1.width();
        placeFromBottom(m_button1, left, b3Pos.y(), b1.width(), b1.height());
    }

    placeFromBottom(m_copy, 20, 7, 70, ButtonHeight);
    placeFromBottom(m_print, 94, 7, 70, ButtonHeight);

    // The details give up 28 units when either the checkbox or the link is shown. At a height of
    // 226 they end at 182 and are 118 high; with the option row they end at 154 and are 90 high.
    const bool optionRow = !m_doNotShow->isHidden() || !m_webLink->isHidden();
    placeFromBottom(m_doNotShow, 90, 42, w - 110, 24);
    m_webLink->setGeometry(m_doNotShow->geometry());

    const int top = 64;
    const int bottom = contentHeight() - 44 - (optionRow ? 28 : 0);
    placeAt(m_scroll, 90, top, w - 110, std::max(0, bottom - top));

    m_scroll->setVisible(!m_compact);
    m_copy->setVisible(!m_compact);
    m_print->setVisible(!m_compact);
}

void fwMessageDialog::setTitle(const QString& title)
{
    setWindowTitle(title);
}

void fwMessageDialog::setCaptionInfo(const QString& caption)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // 14 points at the desktop's font, as large as the window grew with the program's.
    f.setPointSizeF(14 * contentScale());
    f.setBold(true);
    m_caption->setFont(f);
    m_caption->setText(caption);
}

// Chooses the window size from the length of the details: none, up to 300 characters, 301 to 499,
// and 500 or more. The caption length counts only in the second case, so setCaptionInfo has to
// come first.
void fwMessageDialog::setDetails(const QString& details)
{
    m_text->setPlainText(details);
    const qsizetype n = details.length();
    const qsizetype captionLength = m_caption->text().length();

    // Frames from an earlier call are dropped, including the position set by setButtonName, which
    // therefore has to be called after this.
    m_compact = false;
    m_button3Pos.reset();
    m_button3Size.reset();
    m_button2Size.reset();
    m_captionPos.reset();

    if (n == 0) {
        setContentSize(587, 170);
        m_compact = true;
        m_button3Pos = QPoint(477, 48);
        m_captionPos = QPoint(90, 95);
    } else if (n >= 500) {
        setContentSize(592, 400);
    } else if (n > 300) {
        // Compares the title remembered by setOkYesButtonLabel, not the button's text, so that
        // label must be set before the details. Both buttons get fixed sizes here: Button3 starts
        // at 500 and Button2 at 500 - 8 - 210 = 282.
        if (m_button3Title == QLatin1String("Exit Fennowick 1095")) {
            setContentSize(700, 300);
            m_button3Pos = QPoint(500, 7);
            m_button3Size = QSize(157, 21);
            m_button2Size = QSize(210, 21);
        } else {
            setContentSize(642, 300);
            m_button3Pos = QPoint(540, 7);
        }
    } else if (captionLength < 66) {
        setContentSize(592, 226);
    } else {
        // A caption of 66 to 75 characters gives a width of 645, a longer one 675.
        setContentSize(captionLength < 76 ? 645 : 675, 226);
        m_button3Pos = QPoint(520, 10);
    }
    relayout();
}

// Bit 0x10 shows Button1 and bit 0x08 shows Button2; Button3 is left as it is. So 4 is OK alone,
// 10 is No and Yes, and 20 is Cancel and OK. The checkbox and link are hidden, so the calls that
// show them come afterwards.
void fwMessageDialog::setstyle(int style, bool defaultNo)
{
    m_button1->setVisible(style & 0x10);
    m_button1->setEnabled(style & 0x10);
    m_button2->setVisible(style & 0x08);
    m_button2->setEnabled(style & 0x08);
    m_doNotShow->hide();
    m_webLink->hide();
    // Closing a box that offers No but no Cancel says No: its callers go on
    // unless the answer is No, and Esc must not be read as Yes.
    setCloseCode((style & 0x08) && !(style & 0x10) ? No : Cancel);

    if (style == 20) {
        // Styles 20 and 4 write OK over Button3, so a caller's own title for it has to be set
        // after the style.
        m_button1->setText(QStringLiteral("Cancel"));
        m_button3->setText(QStringLiteral("OK"));
        setKeyEquivalent(3);
    } else if (style == 4) {
        m_button3->setText(QStringLiteral("OK"));
        // Applies only when the label was set before the style, and defaultNo is then ignored. A
        // label of No or Cancel falls to the last branch, which writes No.
        setKeyEquivalent(3);
    } else if (style == 10 && m_button2->text() != QLatin1String("No")
               && m_button2->text() != QLatin1String("Cancel")) {
        // A caller's own No label stays, and Yes keeps Return.
        setKeyEquivalent(3);
    } else {
        m_button2->setText(QStringLiteral("No"));
        if (style != 10)
            m_button1->setText(QStringLiteral("Cancel"));
        setKeyEquivalent(defaultNo ? 2 : 3);
    }
    relayout();
}

// When several bits are set, information wins over error and error over prompt: 0x600 shows the
// error picture. With none of them the plain picture is shown.
void fwMessageDialog::setImage(int bits)
{
    for (QLabel* l : {m_imageError, m_imagePlain, m_imagePrompt}) {
        l->hide();
        l->setEnabled(false);
    }
    m_imageInfo->setEnabled(false);

    // A title given earlier by setTitle is kept; only an empty one is filled in from the bits.
    if (windowTitle().isEmpty()) {
        if (bits & ImageInformation)
            setWindowTitle(QStringLiteral("Fennowick Message"));
        else if (bits & ImageError)
            setWindowTitle(QStringLiteral("Fennowick Error"));
        else if (bits & ImagePrompt)
            setWindowTitle(QStringLiteral("Fennowick Prompt"));
        else
            setWindowTitle(QStringLiteral("Fennowick Message"));
    }

    if (bits & ImageInformation) {
        m_imageInfo->show();
        m_imageInfo->setEnabled(true);
        return;
    }
    // The pictures share one frame; the chosen one alone is shown.
    m_imageInfo->hide();
    QLabel* shown = (bits & ImageError) ? m_imageError : (bits & ImagePrompt) ? m_imagePrompt : m_imagePlain;
    shown->show();
    shown->setEnabled(true);
}

void fwMessageDialog::setOkYesButtonLabel(const QString& label)
{
    m_button3->setText(label);
    // Remembered for the comparison in setDetails; setButtonName changes the button's text without
    // touching this.
    m_button3Title = label;
    relayout();
}

void fwMessageDialog::setCancelButtonLabel(const QString& label)
{
    m_button2->setText(label);
    relayout();
}

void fwMessageDialog::setButtonName(const QString& noTitle, const QString& yesTitle)
{
    m_button2->setText(noTitle);
    m_button3->setText(yesTitle);
    m_button3Pos = QPoint(420, 7);
    relayout();
}

void fwMessageDialog::setKeyEquivalent(int button)
{
    switch (button) {
    case 1: setReturnButton(m_button1); break;
    case 2: setReturnButton(m_button2); break;
    case 3: setReturnButton(m_button3); break;
    default: break;
    }
}

// The first argument is inverted: true hides the link.
void fwMessageDialog::setcheckboxesandURL(bool hideLink, bool ticked)
{
    m_doNotShow->show();
    m_doNotShow->setChecked(ticked);
    m_webLink->setVisible(!hideLink);
    relayout();
}

void fwMessageDialog::setcheckboxesandURL1()
{
    m_doNotShow->hide();
    m_webLink->setText(QStringLiteral("1095 Patch page"));
    m_webLink->show();
    relayout();
}

// Sets the label and address only; whether the link is seen is decided by setcheckboxesandURL and
// setcheckboxesandURL1. The latter writes its own label, so call this after it to keep the title
// given here.
void fwMessageDialog::showWebLink(const QString& title, const QString& url)
{
    m_webLink->setText(title);
    m_accessURl = url;
    if (!m_doNotShow->isChecked())
        m_webLink->setFocus();
}

bool fwMessageDialog::GetDoNotShowAgain() const
{
    return m_doNotShow->isChecked();
}

// The text both Copy and Print use; without details it is the caption followed by two line breaks.
QString fwMessageDialog::joinedText() const
{
    return m_caption->text() + QStringLiteral("\n\n") + m_text->toPlainText();
}

void fwMessageDialog::Copy_Message()
{
    // The result is checked because the clipboard can refuse the text; the user is then told in a
    // second message box with OK alone.
    if (fw::platform().setClipboardText(joinedText())) {
        fw::AlertRequest a;
        a.messageText = QStringLiteral("Message successfully copied.");
        a.style = fw::AlertStyle::Warning;
        a.buttons = {QStringLiteral("OK")};
        fw::platform().alert(a);
        return;
    }
    AppMessageBoxes::showMessageBox(
        QStringLiteral("Unable to copy message."),
        QStringLiteral("To resolve this issue, try to selecting some of this text and copying it using Ctrl+C to "
                       "clear your clipboard of any recently copied pictures or files. Fennowick Payroll cannot use "
                       "the clipboard if something other that text is currently on it."),
        4, fw::InstallSettings::current().appTitle, ImageError, false);
}

void fwMessageDialog::Print_Message()
{
    PrintPreview preview;
    preview.setText_Content(joinedText());
    preview.runModal();
}

void fwMessageDialog::WebLink()
{
    fw::platform().openUrl(QUrl(m_accessURl));
}
