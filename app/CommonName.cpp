#include "app/CommonName.h"

#include "app/LengthLimit.h"
#include "app/SharedState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kNameWidth = 350;
constexpr int kNameHeight = 100;
} // namespace

CommonName::CommonName(QWidget* parent)
    : ModalWindow(CancelCode, parent)
{
    setObjectName(QStringLiteral("CommonName"));
    setContentSize(kNameWidth, kNameHeight);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label_display"));
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("Name_textChange"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel_Button"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Ok_Button"));
    for (QPushButton* b : {m_cancel, m_ok})
        b->setAutoDefault(false);

    placeFromBottom(m_label, 20, 56, 48, 17);
    placeFromBottom(m_field, 74, 54, 250, 22);
    placeFromBottom(m_cancel, 158, 7, 82, 32);
    placeFromBottom(m_ok, 242, 7, 82, 32);

    connect(m_ok, &QPushButton::clicked, this, &CommonName::Ok_Click);
    connect(m_cancel, &QPushButton::clicked, this, &CommonName::Cancel_Click);
    connect(m_field, &QLineEdit::textEdited, this, &CommonName::controlTextDidChange);
    connect(m_field, &QLineEdit::returnPressed, this, &CommonName::Txt_Name_EditComplete);
    // Return in the field tidies the text, then answers OK while OK is available.
    setReturnButton(m_ok);
}

void CommonName::setName(const QString& text)
{
    m_valStr = text;
    m_setNameCalled = true;
}

void CommonName::load()
{
    m_field->clear();

    switch (m_len) {
    case 30:
        placeFromBottom(m_label, 28, 56, 40, 17);
        placeFromBottom(m_field, 74, 54, 250, 22);
        break;
    case 60:
        setContentSize(610, 120);
        move(540, 360);
        placeFromBottom(m_label, 25, 57, 72, 17);
        placeFromBottom(m_field, 107, 52, 483, 22);
        placeFromBottom(m_cancel, 234, 7, 82, 32);
        placeFromBottom(m_ok, 317, 7, 82, 32);
        break;
    case 8:
        placeFromBottom(m_label, 40, 57, 112, 17);
        placeFromBottom(m_field, 158, 52, 74, 22);
        break;
    default:
        break;
    }

    setWindowTitle(m_windowTitle);
    m_label->setText(m_labelName);
    if (m_setNameCalled)
        m_field->setText(m_valStr);
    LengthValidation(m_field, m_len);
    m_ok->setEnabled(true);
    m_entered.clear();
    m_field->setFocus();
}

int CommonName::run()
{
    load();
    return runModal();
}

void CommonName::LengthValidation(QLineEdit* field, int maximum)
{
    // A keystroke or paste that would pass the maximum is refused whole; no
    // maximum means no limit.
    fw::limitLength(field, maximum);
}

QString CommonName::TextValidations(const QString& text) const
{
    const QString trimmed = text.trimmed();
    return m_len > 0 ? trimmed.left(m_len) : trimmed;
}

void CommonName::controlTextDidChange(const QString&)
{
    const bool empty = m_field->text().trimmed().isEmpty();
    if (!m_ok->isEnabled()) {
        m_ok->setEnabled(true);
        m_ok->setDefault(true);
    }
    if (m_ok->isEnabled() && empty) {
        m_ok->setEnabled(false);
        m_ok->setDefault(false);
    }
}

void CommonName::Txt_Name_EditComplete()
{
    const QString text = TextValidations(m_field->text());
    if (!text.isEmpty()) {
        m_ok->setEnabled(true);
        m_field->setText(text);
    }
}

void CommonName::Ok_Click()
{
    m_field->setText(TextValidations(m_field->text()));
    m_entered = m_field->text();
    m_field->clear();
    m_valStr.clear();
    m_setNameCalled = false;
    m_ok->setEnabled(false);
    endModal(OkCode);
}

void CommonName::Cancel_Click()
{
    endModal(CancelCode);
    m_field->clear();
}
