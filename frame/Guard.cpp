// The guard's report of a fault: the internal-error box and a log line saying where it happened.
#include "frame/Guard.h"

#include "frame/FrameTexts.h"

#include <QLoggingCategory>

namespace frame {

namespace {

Q_LOGGING_CATEGORY(lcFault, "orvane.fault")

} // namespace

void reportFault(Messages& messages, const char* what, const std::source_location& where)
{
    const QString text = what ? QString::fromUtf8(what) : QString::fromUtf8(texts::kUnknownFault);
    const QString place = QStringLiteral("%1:%2").arg(QString::fromUtf8(where.file_name())).arg(where.line());
    qCCritical(lcFault, "Internal error in %s (%s): %s", where.function_name(), qUtf8Printable(place),
               qUtf8Printable(text));
    messages.error(QStringLiteral("%1：%2\n(%3)").arg(QString::fromUtf8(texts::kInternalError), text, place));
}

} // namespace frame
