/*
 * Keeps a link's area and its interaction entry in step when a kind places one of its items.
 */
#include "components/web/web_kind_support.h"

#include "components/base/fesk_component.h"

namespace tavlo {

void SetItemArea(TFeskComponent& ACom, int AIndex, const QRectF& ARect) {
  if (AIndex < 0 || AIndex >= ACom.Links()->Count()) return;
  // A width or height of zero or less counts as empty and is stored as all zeros.
  ACom.Links()->Items(AIndex)->Area().Coords = ARect.isEmpty() ? QRectF(0, 0, 0, 0) : ARect;
  ACom.SyncEntryAreaWithLink(AIndex);
}

}  // namespace tavlo
