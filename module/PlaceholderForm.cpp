// A stand-in for the bill window while it is being written.
#include "PlaceholderForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace module {

namespace {

// The host program folder: where the running executable lies, not where the module or the current directory is.
QString hostFolder()
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

void requireFile(const QString& name)
{
    const QString path = QDir(hostFolder()).filePath(name);
    if (!QFileInfo::exists(path))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(path).toStdString());
}

} // namespace

PlaceholderForm::PlaceholderForm(QWidget* parent) : QDialog(parent)
{
    requireFile(QStringLiteral("Power.dat"));
    requireFile(QStringLiteral("Tolmex.dat"));
    setObjectName(QStringLiteral("FormOrvane"));
    setWindowTitle(QStringLiteral("銷售配送單據維護"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("資料檢視狀態..."), this);
    label->setObjectName(QStringLiteral("bsSkinStatusPanel1"));
    layout->addWidget(label);
    auto* close = new QPushButton(QStringLiteral("關閉"), this);
    close->setObjectName(QStringLiteral("dbSBtnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(close);
}

} // namespace module
