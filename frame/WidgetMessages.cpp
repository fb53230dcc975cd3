// The messages seam shown to the user: modal message boxes.
#include "frame/WidgetMessages.h"

#include "frame/FrameTexts.h"
#include "frame/MessagesHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>

namespace frame {
namespace {

constexpr int kDefaultKeyGuardMs = 300;

// Keys typed ahead of a box (the clerk's next moves, already on their way when a line's check opens it) must not
// answer it: for a short while after it opens the box takes no keys, as desktop toolkits guard their confirmation
// buttons. A mouse click always answers.
class TypedAheadGuard : public QObject {
public:
    TypedAheadGuard(QMessageBox& box, int ms) : m_box(box), m_ms(ms)
    {
        if (m_ms <= 0)
            return;
        m_since.start();
        qApp->installEventFilter(this);
    }
    ~TypedAheadGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
            break;
        default:
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != &m_box || m_since.hasExpired(m_ms))
            return false;
        event->accept();
        return true;
    }

private:
    QMessageBox& m_box;
    const int m_ms;
    QElapsedTimer m_since;
};

int keyGuardMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue(kKeyGuardVariable, &ok);
    return ok ? ms : kDefaultKeyGuardMs;
}

int showBox(QWidget* parent, QMessageBox::Icon icon, const char* title, const QString& text,
            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(icon, QString::fromUtf8(title), text, buttons, parent);
    box.setObjectName(QStringLiteral("messageBox"));
    box.setDefaultButton(defaultButton);
    const TypedAheadGuard guard(box, keyGuardMs());
    return box.exec();
}

} // namespace

void WidgetMessages::plain(const QString& text)
{
    showBox(m_parent, QMessageBox::Information, texts::kInformationTitle, text, QMessageBox::Ok, QMessageBox::Ok);
}

void WidgetMessages::warning(const QString& text)
{
    showBox(m_parent, QMessageBox::Warning, texts::kWarningTitle, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool WidgetMessages::confirm(const QString& text)
{
    // Every question of the window deletes: Enter, or a key typed on, must not be the Yes.
    return showBox(m_parent, QMessageBox::Question, texts::kConfirmTitle, text, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::No)
        == QMessageBox::Yes;
}

bool WidgetMessages::confirmDefaultNo(const QString& text)
{
    // Closing the box or pressing Escape yields No, so only an explicit Yes returns true.
    return showBox(m_parent, QMessageBox::Question, texts::kConfirmTitle, text, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::No)
        == QMessageBox::Yes;
}

void WidgetMessages::error(const QString& text)
{
    showBox(m_parent, QMessageBox::Critical, texts::kErrorTitle, text, QMessageBox::Ok, QMessageBox::Ok);
}

Messages& messagesFor(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent()) {
        // The object itself is tested first. MessagesHost is not a QObject, so this cross-cast
        // needs dynamic_cast; qobject_cast would not do.
        if (auto* host = dynamic_cast<const MessagesHost*>(o))
            return host->messages();
    }
    // Also serves a null object; created on first use and shared by later callers.
    static WidgetMessages fallback;
    return fallback;
}

} // namespace frame
