#pragma once

#include <QString>

namespace tavlo {

// The reserved alias by which a page's root group finds its client area: the
// scroll view that scrolls a phone page between its fixed header and footer.
inline QString ClipAreaAlias() {
  return QStringLiteral("__________________________ClidArea_______________________0000000000000000000000");
}

}  // namespace tavlo
