#pragma once

// Enumerations the application settings store. The file holds the value's
// name, so the names and their order are the file format.

#include "foundation/named_enum.h"
#include "platform/alpha_color.h"

namespace tavlo {

TAVLO_FOUNDATION_ENUM(TFeskComponentSkinType, McNone, McSketch, McWireframe)
TAVLO_FOUNDATION_ENUM(TProxyType, PtNone, PtHttpProxy, PtSocksProxy)
TAVLO_FOUNDATION_ENUM(TLibsExpandState, esNormal, esMin, esMax)
TAVLO_FOUNDATION_ENUM(TProjectTreeScope, esSelNodes, esWhole)
TAVLO_FOUNDATION_ENUM(TFeskPlatform, MtMobile, MtPad, MtWeb, MtDesktop, MtBlank, MtCustom)
TAVLO_FOUNDATION_ENUM(TAssetSortType, stSortByName, stSortByDate)
TAVLO_FOUNDATION_ENUM(TFeskLinkAnimateType, AmNone, AmPushLeft, AmPushRight, AmPushUp, AmPushDown,
                      AmSlideLeft, AmSlideRight, AmSlideUp, AmSlideDown, AmFade, AmIris)
TAVLO_FOUNDATION_ENUM(TShellOS, SoIOS, SoAndroid)
TAVLO_FOUNDATION_ENUM(TShellDrawMode, SmNormal, SmWireframe, SmNone)
TAVLO_FOUNDATION_ENUM(TFeskRulerMode, rmPixel, rmPercent)
TAVLO_FOUNDATION_ENUM(TFreezeState, FsInvisible, FsLightVisible, FsVisible)
TAVLO_FOUNDATION_ENUM(TMultiComAdjustBoundMode, csmPerCom, csmWhole)
TAVLO_FOUNDATION_ENUM(TFeskComPropPanelType, PtProperty, PtInteraction, PtLink)
TAVLO_FOUNDATION_ENUM(TFlowChartShowMode, smAutoLineWarp, smFixedRowPageSize)
TAVLO_FOUNDATION_ENUM(TShowLinkLineMode, lmShowAll, lmShowSelectPage, lmNone)
TAVLO_FOUNDATION_ENUM(TShellStyle, sSimulation, sWireframe)
TAVLO_FOUNDATION_ENUM(TPagePropsApplyRang, paAll, paCurrent)
TAVLO_FOUNDATION_ENUM(TAutoFitType, ftText, ftImage)

// Registers the display texts of the types above that have any
// (TFeskPlatform, TAssetSortType, TFeskLinkAnimateType, TShellDrawMode).
void RegisterOptionEnumStrings();

}  // namespace tavlo
