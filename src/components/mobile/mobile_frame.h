#pragma once

// The pieces the phone and tablet kinds share: the width rule, checked access
// to the catalogue's pictures by position, and a recoloured copy of a picture.

#include <QImage>

#include "platform/alpha_color.h"

namespace tavlo {

class TFeskComponent;
class TFeskModelAssetData;

// The width a bar-like kind takes when made: the page's root group's width on
// phone and tablet pages, else 340.
float MobileBarWidth(TFeskComponent& ACom);

// Asset AIndex of the kind's catalogue entry; none when the entry lists fewer
// assets (logged once per kind and position).
const TFeskModelAssetData* MobileModelAsset(const TFeskComponent& ACom, int AIndex);
// That asset's picture; a null image without the asset or its picture.
QImage MobileModelPicture(const TFeskComponent& ACom, int AIndex);

// A picture recoloured for drawing: dropped by every change that affects it and
// made again right before the next paint.
class TRecolouredPicture {
 public:
  void Drop() { FCopy = QImage(); }
  bool HasCopy() const { return !FCopy.isNull(); }
  const QImage& Copy() const { return FCopy; }
  // Made only while there is none: black or white by the background when
  // automatic, else the foreground colour. A null source leaves none.
  void Make(const QImage& ASource, bool AAuto, TAlphaColor ABackground, TAlphaColor AForeground);

 private:
  QImage FCopy;
};

}  // namespace tavlo
