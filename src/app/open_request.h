#pragma once

// What another process may ask a running instance to open through its socket.

#include <QByteArray>
#include <QString>

namespace tavlo::app {

// The project file an "open" request's path names, or an empty text with the
// reason when the path is not UTF-8, holds a NUL, is relative, or does not name
// an existing regular file with the project extension.
QString OpenRequestProjectFile(const QByteArray& APath, QString* AReason = nullptr);

}  // namespace tavlo::app
