/*
 * Pairs each component class with the string the factory files it under; the class headers are
 * included here, so a caller needs just the function's declaration and a factory to pass in.
 */
#include "components/basic/shape_picture_kinds.h"

#include "components/base/fesk_factory.h"
#include "components/basic/image_kind.h"
#include "components/basic/shape_kinds.h"
#include "components/basic/svg_kind.h"
#include "components/basic/timer_kind.h"

namespace tavlo {

void RegisterShapeAndPictureKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskShape>(QStringLiteral("Shape"));
  AFactory.RegisterKind<TFeskCircle>(QStringLiteral("Circle"));
  AFactory.RegisterKind<TFeskImage>(QStringLiteral("Image"));
  AFactory.RegisterKind<TFeskSvg>(QStringLiteral("Svg"));
  AFactory.RegisterKind<TFeskTimer>(QStringLiteral("Timer"));
}

}  // namespace tavlo
