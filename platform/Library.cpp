// Libraries loaded through QLibrary.
#include "platform/Library.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace orvane::platform {

LoadedLibrary::LoadedLibrary(const QString& installationFolder, const QString& fileName)
    : m_library(std::make_unique<QLibrary>())
{
    // Only a plain file name is looked up: a name with a folder in it would reach outside the installation.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        throw LibraryLoadError();
    // The installation's own copy wins, as the system's search order would have it; without one the bare name goes
    // to the system's search (which never looks in the current directory).
    const QString local = QDir(installationFolder).filePath(fileName);
    const bool installed = !installationFolder.isEmpty() && QFileInfo(local).isFile();
    m_library->setFileName(installed ? QFileInfo(local).absoluteFilePath() : fileName);
    if (!m_library->load())
        throw LibraryLoadError();
}

LoadedLibrary::~LoadedLibrary()
{
    m_library->unload();
}

LoadedLibrary::Procedure LoadedLibrary::procedure(const char* name) const
{
    return reinterpret_cast<Procedure>(m_library->resolve(name));
}

QString LoadedLibrary::path() const
{
    return m_library->fileName();
}

} // namespace orvane::platform
