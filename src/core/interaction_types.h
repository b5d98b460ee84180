#pragma once

// Value types of the interaction model shared by components, page links and the
// interaction run-time. Names are stored in page documents and default values.

#include "core/enum_names.h"

namespace tavlo {

TAVLO_ENUM(TInteractiveExecuteMode, emSequence, emParallel)
TAVLO_ENUM(TPopupPanelAniType, dnNone, dnFade, dnZoomIn)
TAVLO_ENUM(TPopupPanelAniType_Mobile, aniNone, aniFade, aniZoomIn, aniMoveUp, aniMoveDown,
           aniMoveLeft, aniMoveRight, aniExpandDown, aniExpandRight)
TAVLO_ENUM(TAniInterpolationType, aiNone, aiLinear, aiAccelerative, aiBack, aiElastic, aiBounce)
TAVLO_ENUM(TInteractiveWorkStateType, wsNone, wsRunning)
TAVLO_ENUM(TCommandVisibility, vbShow, vbHide, vbToggle)
TAVLO_ENUM(TCommandPopupState, psPopup, psClose, psToggle)
TAVLO_ENUM(TCommandMoveMode, mmMoveBy, mmMoveTo, mmMovePlaceHori, mmMovePlaceVert)
TAVLO_ENUM(TCommandResizeDirection, rdTopLeft, rdTopRight, rdBottomLeft, rdBottomRight, rdCenter,
           rdLeft, rdRight, rdTop, rdBottom)
TAVLO_ENUM(TCommandScaleDirection, smCenter, smTopLeft, smTopRight, smBottomLeft, smBottomRight,
           smLeft, smRight, smTop, smBottom, smCustom)
TAVLO_ENUM(TCommandRotateDirection, rmClockwise, rmCounterClockwise)
TAVLO_ENUM(TPageLinkEventType, AtClick, AtRightClick, AtDoubleClick)
TAVLO_ENUM(TScrollPosition, spTop, spCenter, spBottom)
TAVLO_ENUM(TFeskLinkAreaShape, StRectangle, StPath)

}  // namespace tavlo
