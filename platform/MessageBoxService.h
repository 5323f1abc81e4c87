#pragma once
// The program's own message boxes (a window of the app layer) reached from
// layers that hold no widgets. The app installs the window-backed service at
// start-up; with none installed a box is logged and answers its style value,
// which is what a box that cannot be made answers.

#include <QString>
#include <functional>

namespace fw {

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Answers 2 (OK/Yes), 16 (No) or 8 (Cancel).
    virtual int fwMessageBox(const QString& caption, const QString& details, int style,
                             const QString& title, int image, bool defaultNo) = 0;
    virtual int fwMessageBox_2(const QString& caption, const QString& details, int style,
                               const QString& title, int image, const QString& yesTitle,
                               const QString& noTitle, bool defaultNo, bool patchLink) = 0;
    // Answers 8 for a button titled "Yes", 2 for any other.
    virtual int NewMessageDialog(const QString& caption, const QString& details, int style,
                                 const QString& title, bool detailsInField, bool ignored) = 0;
};

MessageBoxService* messageBoxService();
void setMessageBoxService(MessageBoxService* s); // not owned

// Shows a box through the installed service and answers its result, or
// fallback when none is installed. The boxes belong to the windows' thread: a
// call from another thread is a fault (a job asks through its JobProgress)
// and is reported by fw::checkThread; the box is then still shown, from the
// windows' thread, while the caller waits, so that no window is ever made
// off that thread.
int showMessageBox(const std::function<int(MessageBoxService&)>& box, int fallback);

// While one lives on the windows' thread, a box that only tells (its one
// button OK) waits: it answers OK at once and is shown, with every other
// that waited, in order, as the last one goes. A command that holds a file
// (fw::sql::FileSwap::whileHeld) lets it go before anything is told, so no
// other program waits on the file while a box is open, whichever helper its
// held step calls. A question cannot wait for its answer: it is shown at
// once, and logged as a fault.
class BoxesWait {
public:
    BoxesWait();
    ~BoxesWait();
    BoxesWait(const BoxesWait&) = delete;
    BoxesWait& operator=(const BoxesWait&) = delete;

private:
    bool m_counted = false;
};

// The program's message boxes as every layer calls them (fwDatabase::fwMessageBox
// and friends reach them here): through the installed service on the
// windows' thread; without one the caption is logged and the style answered.
class MessageBoxes {
public:
    static int fwMessageBox(const QString& caption, const QString& details, int style, const QString& title,
                            int image, bool defaultNo);
    static int fwMessageBox_2(const QString& caption, const QString& details, int style, const QString& title,
                              int image, const QString& yesTitle, const QString& noTitle, bool defaultNo,
                              bool patchLink);
    static int NewMessageDialog(const QString& caption, const QString& details, int style, const QString& title,
                                bool inField, bool ignored);
};

} // namespace fw
