#pragma once
// A message-box service for tests of widget-free code: every box is recorded
// and answered with 2 (OK/Yes).

#include "platform/MessageBoxService.h"

#include <QList>
#include <QString>

namespace fw::test {

struct RecordedBox {
    QString kind;
    QString caption;
    QString details;
    QString title;
    int style = 0;
    int image = 0;
};

class RecordingBoxes : public fw::MessageBoxService {
public:
    RecordingBoxes() { fw::setMessageBoxService(this); }
    ~RecordingBoxes() override { fw::setMessageBoxService(nullptr); }
    RecordingBoxes(const RecordingBoxes&) = delete;
    RecordingBoxes& operator=(const RecordingBoxes&) = delete;

    QList<RecordedBox> boxes;

    int fwMessageBox(const QString& c, const QString& d, int style, const QString& t, int image, bool) override
    {
        boxes.append({QStringLiteral("fwMessageBox"), c, d, t, style, image});
        return 2;
    }
    int fwMessageBox_2(const QString& c, const QString& d, int style, const QString& t, int image, const QString&,
                       const QString&, bool, bool) override
    {
        boxes.append({QStringLiteral("fwMessageBox_2"), c, d, t, style, image});
        return 2;
    }
    int NewMessageDialog(const QString& c, const QString& d, int style, const QString& t, bool, bool) override
    {
        boxes.append({QStringLiteral("NewMessageDialog"), c, d, t, style, 0});
        return 2;
    }
};

} // namespace fw::test
