#pragma once
// Base of the program's own small windows: a top-level dialog window whose
// modal run goes through the platform layer, that gives the Return key to one
// chosen button, and that ends its run with its close code when the user
// closes it from the title bar.

#include <QPointer>
#include <QPushButton>
#include <QWidget>


class ModalWindow : public QWidget {
    Q_OBJECT
public:
    explicit ModalWindow(int closeCode, QWidget* parent = nullptr);
    ~ModalWindow() override;

    // Runs the window application-modally; answers the code that ended it.
    int runModal();
    bool inModalRun() const { return m_inRun; }
    // When its run began, among every modal window's (a window run by the
    // code of another has the greater); 0 outside a run.
    quint64 runOrder() const { return m_inRun ? m_runOrder : 0; }
    int closeCode() const { return m_closeCode; }
    void setCloseCode(int code) { m_closeCode = code; }

    // The button that answers the Return key (highlighted as default and
    // given the focus unless a text field being typed in holds it); nullptr
    // gives Return to none.
    void setReturnButton(QPushButton* b);
    QPushButton* returnButton() const { return m_return; }

signals:
    void windowClosed();

protected:
    // A button's end: stop the modal run with the code, order out and close.
    void endModal(int code);

    // Windows drawn without a layout: frames are given in the units of the
    // desktop's font, from the lower left corner of the content, as the
    // window layouts are drawn; these turn them into Qt's top-left frames
    // for the window's current height. At a larger program font every frame
    // grows with the font (as far as the screen has room: text views and
    // scroll areas show the rest), so the words fit as they did.
    void placeFromBottom(QWidget* w, int x, int y, int width, int height);
    void moveFromBottom(QWidget* w, int x, int y);
    // A frame from the upper left corner, in the same units.
    void placeAt(QWidget* w, int x, int y, int width, int height);
    void setContentSize(int width, int height);
    // The content's width and height in those units; a length in them, in pixels.
    int contentWidth() const;
    int contentHeight() const;
    int scaled(int length) const;
    // Pixels per unit: how much larger than drawn the window is now.
    double contentScale() const { return m_scale; }
    // A length in pixels (a button's own size hint), in those units.
    int unscaled(int pixels) const;

    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    int m_closeCode;
    bool m_inRun = false;
    quint64 m_runOrder = 0;
    QPointer<QPushButton> m_return;
    double m_scale = 1.0; // pixels per unit of the frames given
};
