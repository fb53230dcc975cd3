// Starting another program of the installation.
#pragma once

#include <QString>
#include <QStringList>

namespace orvane::platform {

// Starts the program detached, with the arguments as given: an argument vector handed to the program as it is,
// never a command line for a shell, so blanks or quotes in a folder or an argument need no quoting. The new
// program inherits the caller's working directory, environment and standard error; its standard input and output
// are the null device. Returns false with a reason in `error` (when
// given) if the program could not be started.
bool startProgram(const QString& program, const QStringList& arguments, QString* error);

} // namespace orvane::platform
