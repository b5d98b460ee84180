#pragma once

#include <QString>

namespace tavlo {

// The form a component stores its external link in: empty stays empty; a
// "file:///" text gets slashes for backslashes; the path of an existing file
// or folder becomes its file URL; any other text is parsed strictly as a URL
// and kept in its decoded form with its "#" part, or, when it does not parse,
// gets "http://" in front, unless it already starts with a scheme. Normalising
// the result again gives it back unchanged.
QString NormaliseExternalURL(const QString& AText);

}  // namespace tavlo
