#pragma once

namespace tavlo {

class TFeskFactory;

// Enters the shape, circle, image, SVG picture and timer kinds in the factory.
void RegisterShapeAndPictureKinds(TFeskFactory& AFactory);

}  // namespace tavlo
