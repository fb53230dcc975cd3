// The messages seam shown to the user: modal message boxes.
#pragma once

#include "frame/Messages.h"

#include <QPointer>
#include <QWidget>

class QObject;

namespace frame {

// The environment variable holding how long (ms) a box ignores keys after it opens; 300 when unset, 0 turns the
// guard off (the scripted driver's keys arrive when the script says, not typed ahead).
inline constexpr const char* kKeyGuardVariable = "ORVANE_BOX_KEY_GUARD_MS";

// Every box is a QMessageBox named "messageBox" so that the scripted driver can find and answer it.
class WidgetMessages : public Messages {
public:
    explicit WidgetMessages(QWidget* parent = nullptr) : m_parent(parent) {}
    void plain(const QString& text) override;
    void warning(const QString& text) override;
    bool confirm(const QString& text) override;
    bool confirmDefaultNo(const QString& text) override;
    void error(const QString& text) override;

private:
    QPointer<QWidget> m_parent;
};

// The messages of the nearest window or dialog among the object's parents that offers them (MessagesHost);
// the process-wide message boxes when there is none.
Messages& messagesFor(const QObject* object);

} // namespace frame
