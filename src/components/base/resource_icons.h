#pragma once

#include <QImage>
#include <QList>
#include <initializer_list>

namespace tavlo {

// The resource pictures of the names, loaded once and alive for the whole
// process, for the icon enumerations that only point at their pictures.
QList<const QImage*> ResourceIcons(std::initializer_list<const char*> names);

}  // namespace tavlo
