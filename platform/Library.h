// Loading a library of the installation at run time, finding an export by name, and unloading it again.
#pragma once

#include <QString>
#include <memory>
#include <stdexcept>

class QLibrary;

namespace orvane::platform {

// The library could not be loaded.
class LibraryLoadError : public std::runtime_error {
public:
    LibraryLoadError() : std::runtime_error("Unable to Load DLL") {}
};

class LoadedLibrary {
public:
    using Procedure = void (*)();

    // Loads the library by its file name: from the installation folder when it lies there, else by the system's
    // library search. Throws LibraryLoadError when neither finds a library that loads.
    LoadedLibrary(const QString& installationFolder, const QString& fileName);
    // Unloads the library.
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // The export as a procedure without arguments and result; nullptr when the library has none of that name.
    Procedure procedure(const char* name) const;
    QString path() const;

private:
    std::unique_ptr<QLibrary> m_library;
};

} // namespace orvane::platform
