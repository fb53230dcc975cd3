// The guard's report of a fault: the internal-error box and a log line saying where it happened.
#include "frame/Guard.h"

#include "frame/FrameTexts.h"

#include <QLoggingCategory>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace frame {

namespace {

Q_LOGGING_CATEGORY(lcFault, "orvane.fault")

// The readable name of the exception being handled ("std::out_of_range"); empty when the runtime cannot tell.
QString currentExceptionType()
{
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type)
        return {};
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type->name());
}

} // namespace

void reportFault(Messages& messages, const char* what, const std::source_location& where)
{
    const QString type = currentExceptionType();
    const QString text = what ? QString::fromUtf8(what) : QString::fromUtf8(texts::kUnknownFault);
    const QString place = QStringLiteral("%1:%2").arg(QString::fromUtf8(where.file_name())).arg(where.line());
    qCCritical(lcFault, "Internal error in %s (%s): %s: %s", where.function_name(), qUtf8Printable(place),
               qUtf8Printable(type.isEmpty() ? QStringLiteral("?") : type), qUtf8Printable(text));
    messages.error(QStringLiteral("%1：%2\n(%3)").arg(QString::fromUtf8(texts::kInternalError), text, place));
}

} // namespace frame
