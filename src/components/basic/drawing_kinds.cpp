/*
 * Binds four type names to their component classes in the given factory; "Arrow" and "Line" repeat
 * the strings those two classes return from InitComTypeID.
 */
#include "components/basic/drawing_kinds.h"

#include "components/base/fesk_factory.h"
#include "components/basic/connector_kinds.h"
#include "components/basic/graffiti_kind.h"
#include "components/basic/triangle_kind.h"

namespace tavlo {

void RegisterDrawingKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskArrow>(QStringLiteral("Arrow"));
  AFactory.RegisterKind<TFeskLine>(QStringLiteral("Line"));
  AFactory.RegisterKind<TFeskTriangle>(QStringLiteral("Triangle"));
  AFactory.RegisterKind<TFeskGraffiti>(QStringLiteral("Graffiti"));
}

}  // namespace tavlo
