#include "app/MessageDialogNew.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <algorithm>

namespace {
constexpr int kBoxWidth = 560;
constexpr int kBoxHeight = 150;
constexpr int MaxHeight = 560;
constexpr int MessageTop = 44;
constexpr int MessageHeight = 56;
constexpr int kButtonHeight = 30;
constexpr int ButtonArea = kBoxHeight - MessageTop - MessageHeight; // the buttons below the message
constexpr qsizetype kLabelChars = 10000; // longer, the message goes to the field
}

MessageDialogNew::MessageDialogNew(QWidget* parent)
    : ModalWindow(OtherCode, parent)
{
    setObjectName(QStringLiteral("MsgWindow_P"));
    setContentSize(kBoxWidth, kBoxHeight);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("Caption"));
    m_caption->setWordWrap(true);
    placeAt(m_caption, 20, 14, kBoxWidth - 40, 24);

    m_field = new QPlainTextEdit(this);
    m_field->setObjectName(QStringLiteral("Message_Field_P"));
    m_field->setReadOnly(true);
    placeAt(m_field, 20, 44, kBoxWidth - 40, 56);

    // The label scrolls where it is taller than the window can grow: a
    // long completion box is read whole, its buttons still below it.
    m_labelArea = new QScrollArea(this);
    m_labelArea->setObjectName(QStringLiteral("MsgInLabelArea_P"));
    m_labelArea->setFrameShape(QFrame::NoFrame);
    m_labelArea->setWidgetResizable(true);
    m_labelArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_labelArea->viewport()->setAutoFillBackground(false);
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("MsgInLabel_P"));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_labelArea->setWidget(m_label);
    placeAt(m_labelArea, 20, 44, kBoxWidth - 40, 56);

    const char* names[5] = {"Button1_P", "Button2_P", "Button3_P", "Button4_P", "Button5_P"};
    // Frames from the lower left: Button2 answers on the right, Button3 beside it.
    const int xs[5] = {20, 460, 370, 110, 460};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(QStringLiteral("OK"), this);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setAutoDefault(false);
        m_buttonPos[i] = QPoint(xs[i], 12);
        placeFromBottom(b, xs[i], 12, 80, kButtonHeight);
        connect(b, &QPushButton::clicked, this, [this, b] { endModal(ButtonReturnVal(b->text())); });
        m_buttons[i] = b;
    }
    m_buttons[1]->setText(QStringLiteral("Yes"));
    m_buttons[2]->setText(QStringLiteral("No"));
}

void MessageDialogNew::setTitle(const QString& title)
{
    setWindowTitle(title);
}

void MessageDialogNew::setCaptionInfo(const QString& caption)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // 14 points at the desktop's font, as large as the window grew with the program's.
    f.setPointSizeF(14 * contentScale());
    f.setBold(true);
    m_caption->setFont(f);
    m_caption->setText(caption);
}

void MessageDialogNew::setDetails(const QString& text, bool inField)
{
    // A text of thousands of lines (a completion box naming every person an
    // e-file carried) is more than a label lays out in good time: it goes
    // to the field, which lays out only the lines in view, at the window's
    // greatest height.
    m_longText = !inField && text.size() > kLabelChars;
    if (inField || m_longText) {
        m_labelArea->hide();
        m_field->show();
        m_field->setPlainText(text);
        if (m_longText && m_buttons[4]->isEnabled())
            m_buttonPos[4] = QPoint(240, 20);
        fitMessage();
        return;
    }
    m_field->hide();
    m_labelArea->show();
    m_label->setText(text);
    if (m_buttons[4]->isEnabled())
        m_buttonPos[4] = QPoint(240, 20);
    fitMessage();
}

void MessageDialogNew::fitMessage()
{
    // A message of several paragraphs (a restore failure names two paths)
    // makes the window taller rather than being cut off; past the window's
    // greatest height the label scrolls, as the field does. Heights are in
    // the units of the window's frames (the desktop font's).
    const int wanted = m_longText              ? MaxHeight
                       : m_labelArea->isHidden() ? MessageHeight
                                                 : unscaled(m_label->heightForWidth(scaled(kBoxWidth - 40)));
    int messageHeight = MessageHeight;
    if (wanted > MessageHeight) {
        int buttonsTop = 0;
        for (const QPoint& p : m_buttonPos)
            buttonsTop = std::max(buttonsTop, p.y() + kButtonHeight);
        const int space = std::max(ButtonArea, buttonsTop + 8);
        setContentSize(kBoxWidth, std::min(MaxHeight, MessageTop + wanted + space));
        messageHeight = contentHeight() - MessageTop - space;
    } else {
        setContentSize(kBoxWidth, kBoxHeight);
    }
    QFont captionFont = m_caption->font();
    captionFont.setPointSizeF(14 * contentScale());
    m_caption->setFont(captionFont);
    placeAt(m_caption, 20, 14, kBoxWidth - 40, 24);
    placeAt(m_field, 20, MessageTop, kBoxWidth - 40, messageHeight);
    placeAt(m_labelArea, 20, MessageTop, kBoxWidth - 40, messageHeight);
    // The label's own height now, shown or not: all of it, beside the
    // scroll bar where it scrolls.
    if (!m_labelArea->isHidden()) {
        const int areaWidth = m_labelArea->width(), areaHeight = m_labelArea->height();
        const int labelWidth = m_label->heightForWidth(areaWidth) > areaHeight
            ? areaWidth - m_labelArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_labelArea)
            : areaWidth;
        m_label->resize(labelWidth, std::max(areaHeight, m_label->heightForWidth(labelWidth)));
    }
    for (int i = 0; i < 5; ++i)
        moveFromBottom(m_buttons[i], m_buttonPos[i].x(), m_buttonPos[i].y());
}

void MessageDialogNew::setstyle(int style, bool)
{
    for (QPushButton* b : m_buttons)
        b->hide();
    QPushButton* returnButton = nullptr;
    if (style == 4) {
        m_buttons[4]->setText(QStringLiteral("OK"));
        m_buttons[4]->show();
        returnButton = m_buttons[4];
    } else {
        m_buttons[1]->setText(QStringLiteral("Yes"));
        m_buttons[2]->setText(style == 20 ? QStringLiteral("Cancel") : QStringLiteral("No"));
        m_buttons[1]->show();
        m_buttons[2]->show();
        if (style == 10) {
            m_buttons[1]->setEnabled(true);
            m_buttons[2]->setEnabled(true);
            returnButton = m_buttons[1];
        }
    }
    setReturnButton(returnButton);
}

int MessageDialogNew::ButtonReturnVal(const QString& title)
{
    return title.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ? YesCode : OtherCode;
}
