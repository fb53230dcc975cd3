// The messages seam shown to the user: modal message boxes.
#include "frame/WidgetMessages.h"

#include "frame/FrameTexts.h"
#include "frame/MessagesHost.h"

#include <QApplication>
#include <QMessageBox>

namespace frame {
namespace {

// Shows each kind of message as a modal box and finds the message host for a control. The five
// overrides differ only in icon, title and buttons and share one helper, which blocks until the
// user answers.
int showBox(QWidget* parent, QMessageBox::Icon icon, const char* title, const QString& text,
            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    // m_parent is a QPointer, so it is null when no parent was given and also once that parent has
    // been destroyed; the active window then takes its place.
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(icon, QString::fromUtf8(title), text, buttons, parent);
    box.setObjectName(QStringLiteral("messageBox"));
    box.setDefaultButton(defaultButton);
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
