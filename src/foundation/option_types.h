#pragma once

// Enumerations the application settings store. The file holds the value's
// name, so the names and their order are the file format.

#include "foundation/named_enum.h"
#include "platform/alpha_color.h"

namespace tavlo {

TAVLO_ENUM(TFeskComponentSkinType, McNone, McSketch, McWireframe)
TAVLO_ENUM(TProxyType, PtNone, PtHttpProxy, PtSocksProxy)
TAVLO_ENUM(TLibsExpandState, esNormal, esMin, esMax)
TAVLO_ENUM(TProjectTreeScope, esSelNodes, esWhole)
TAVLO_ENUM(TFeskPlatform, MtMobile, MtPad, MtWeb, MtDesktop, MtBlank, MtCustom)
TAVLO_ENUM(TAssetSortType, stSortByName, stSortByDate)
TAVLO_ENUM(TFeskLinkAnimateType, AmNone, AmPushLeft, AmPushRight, AmPushUp, AmPushDown,
           AmSlideLeft, AmSlideRight, AmSlideUp, AmSlideDown, AmFade, AmIris)
TAVLO_ENUM(TShellOS, SoIOS, SoAndroid)
TAVLO_ENUM(TShellDrawMode, SmNormal, SmWireframe, SmNone)
TAVLO_ENUM(TFeskRulerMode, rmPixel, rmPercent)
TAVLO_ENUM(TFreezeState, FsInvisible, FsLightVisible, FsVisible)
TAVLO_ENUM(TMultiComAdjustBoundMode, csmPerCom, csmWhole)
TAVLO_ENUM(TFeskComPropPanelType, PtProperty, PtInteraction, PtLink)
TAVLO_ENUM(TFlowChartShowMode, smAutoLineWarp, smFixedRowPageSize)
TAVLO_ENUM(TShowLinkLineMode, lmShowAll, lmShowSelectPage, lmNone)
TAVLO_ENUM(TShellStyle, sSimulation, sWireframe)
TAVLO_ENUM(TPagePropsApplyRang, paAll, paCurrent)
TAVLO_ENUM(TAutoFitType, ftText, ftImage)

// Registers the display texts of the types above that have any
// (TFeskPlatform, TAssetSortType, TFeskLinkAnimateType, TShellDrawMode).
void RegisterOptionEnumStrings();

}  // namespace tavlo
