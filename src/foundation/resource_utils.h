#pragma once

#include <QString>
#include <memory>

class QImage;
class QIODevice;

namespace tavlo {

// The key of an embedded resource path: "//" and doubled backslashes become "_",
// then every blank, "(", ")", "\" and "/" becomes "_".
QString ConvertResourcePathToResourceKey(const QString& Path);
// A new image decoded from the embedded resource Key (a key or a resource path);
// null when it is missing or cannot be decoded. Decoding runs on the main thread.
std::unique_ptr<QImage> LoadBitmapFromResourceKey(const QString& Key);
std::unique_ptr<QImage> LoadBitmapFromResourcePath(const QString& Path);
// A read-only stream over the embedded resource ResName (a key or a resource
// path); raises EFileNotFoundError when there is none.
std::unique_ptr<QIODevice> LoadResourceStream(const QString& ResName);

}  // namespace tavlo
