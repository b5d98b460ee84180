#include "foundation/option_types.h"

#include "foundation/enum_str_manager.h"
#include "foundation/message_ids.h"

namespace tavlo {

void RegisterOptionEnumStrings() {
  using M = TFeskMessageID;
  TEnumStrManager& manager = EnumStrManager();
  manager.RegisterEnumType<TAssetSortType>(
      QStringLiteral("TAssetSortType"),
      {{TAssetSortType::stSortByName, QStringLiteral("stSortByName"), M::msgSortByName},
       {TAssetSortType::stSortByDate, QStringLiteral("stSortByDate"), M::msgSortByTime}});
  manager.RegisterEnumType<TFeskLinkAnimateType>(
      QStringLiteral("TFeskLinkAnimateType"),
      {{TFeskLinkAnimateType::AmNone, QStringLiteral("AmNone"), M::msgLinkAniNone},
       {TFeskLinkAnimateType::AmPushLeft, QStringLiteral("AmPushLeft"), M::msgLinkAniPushLeft},
       {TFeskLinkAnimateType::AmPushRight, QStringLiteral("AmPushRight"), M::msgLinkAniPushRight},
       {TFeskLinkAnimateType::AmPushUp, QStringLiteral("AmPushUp"), M::msgLinkAniPushUp},
       {TFeskLinkAnimateType::AmPushDown, QStringLiteral("AmPushDown"), M::msgLinkAniPushDown},
       {TFeskLinkAnimateType::AmSlideLeft, QStringLiteral("AmSlideLeft"), M::msgLinkAniSlideLeft},
       {TFeskLinkAnimateType::AmSlideRight, QStringLiteral("AmSlideRight"), M::msgLinkAniSlideRight},
       {TFeskLinkAnimateType::AmSlideUp, QStringLiteral("AmSlideUp"), M::msgLinkAniSlideUp},
       {TFeskLinkAnimateType::AmSlideDown, QStringLiteral("AmSlideDown"), M::msgLinkAniSlideDown},
       {TFeskLinkAnimateType::AmFade, QStringLiteral("AmFade"), M::msgLinkAniFade},
       {TFeskLinkAnimateType::AmIris, QStringLiteral("AmIris"), M::msgLinkAniIris}});
  manager.RegisterEnumType<TFeskPlatform>(
      QStringLiteral("TFeskPlatform"),
      {{TFeskPlatform::MtMobile, QStringLiteral("MtMobile"), M::msgNewProjectMobile},
       {TFeskPlatform::MtPad, QStringLiteral("MtPad"), M::msgNewProjectTabletpc},
       {TFeskPlatform::MtWeb, QStringLiteral("MtWeb"), M::msgNewProjectWeb},
       {TFeskPlatform::MtDesktop, QStringLiteral("MtDesktop"), M::msgNewProjectDesktop},
       {TFeskPlatform::MtBlank, QStringLiteral("MtBlank"), M::msgNewProjectWhiteBoard},
       {TFeskPlatform::MtCustom, QStringLiteral("MtCustom"), M::msgNewProjectCustom}});
  manager.RegisterEnumType<TShellDrawMode>(
      QStringLiteral("TShellDrawMode"),
      {{TShellDrawMode::SmNormal, QStringLiteral("SmNormal"), M::msgPreviewPhoneTypeSimulation},
       {TShellDrawMode::SmWireframe, QStringLiteral("SmWireframe"), M::msgPreviewPhoneTypeWireframe},
       {TShellDrawMode::SmNone, QStringLiteral("SmNone"), M::msgNone}});
}

}  // namespace tavlo
