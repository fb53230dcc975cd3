// ShowForm: creates the bill window, runs it modally and frees it; no C++ exception leaves the module.
#include "ShowForm.h"

#include "ModuleTexts.h"
#include "data/Errors.h"

#include "bill/FrmOrvane.h"

#include <QApplication>
#include <QDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTranslator>

#include <exception>
#include <memory>

namespace {

constexpr int32_t kResultOk = -1;
constexpr int32_t kResultOther = 0;

// The host cannot survive an exception through a C entry, so an error that ends the call is shown here.
void showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                    text.isEmpty() ? QString::fromUtf8(module::kUnknownError) : text, QMessageBox::Ok);
    box.setObjectName(QString::fromLatin1(module::kMessageBoxName));
    box.exec();
}

int32_t runWindow()
{
    // Owned here, not by a parent: the window has no owner and is freed when the modal loop ends, also on error.
    auto window = std::make_unique<bill::TFormOrvane>(nullptr);
    QPointer<QDialog> alive(window.get());
    int result = QDialog::Rejected;
    try {
        result = window->exec();
    } catch (...) {
        // A window that deleted itself on close must not be freed twice.
        if (!alive)
            (void)window.release();
        throw;
    }
    if (!alive)
        (void)window.release();
    return result == QDialog::Accepted ? kResultOk : kResultOther;
}

// The window speaks Traditional Chinese whatever the machine's locale: the toolkit's own buttons and dialogs (message
// box buttons, the calendar, an edit's context menu) take Qt's translations for the time of the call.
class ToolkitTranslation {
public:
    ToolkitTranslation()
    {
        if (m_translator.load(QStringLiteral("qtbase_zh_TW"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            m_installed = QCoreApplication::installTranslator(&m_translator);
    }
    ~ToolkitTranslation()
    {
        if (m_installed)
            QCoreApplication::removeTranslator(&m_translator);
    }
    ToolkitTranslation(const ToolkitTranslation&) = delete;
    ToolkitTranslation& operator=(const ToolkitTranslation&) = delete;

private:
    QTranslator m_translator;
    bool m_installed = false;
};

} // namespace

extern "C" int32_t ShowForm(void)
{
    // Widgets need the host's QApplication and its thread; without them there is nothing to show and no one to tell.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return kResultOther;

    const ToolkitTranslation translation;
    try {
        return runWindow();
    } catch (const data::Abort&) {
        // Whoever aborted has told the user already.
    } catch (const std::exception& e) {
        try {
            showError(QString::fromUtf8(e.what()));
        } catch (...) {
        }
    } catch (...) {
        try {
            showError(QString());
        } catch (...) {
        }
    }
    return kResultOther;
}
