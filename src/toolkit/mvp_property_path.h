#pragma once

#include <QString>
#include <QVariant>

class QObject;

namespace tavlo::mvp {

// Reads a property path ("a.b.c") by name: every segment but the last must hold an
// object. An unknown name raises EConvertError.
QVariant GetPathValue(const QObject* object, const QString& path);
// Writes the last segment of the path on the object the other segments lead to.
// A value the property cannot take raises EConvertError.
void SetPathValue(QObject* object, const QString& path, const QVariant& value);

}  // namespace tavlo::mvp
