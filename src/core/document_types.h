#pragma once

// Vocabulary of the project layer: document kinds, open modes, page status
// colours and backup reasons. Stored by their value names.

#include <functional>

#include "core/enum_names.h"

namespace tavlo {

TAVLO_ENUM(TDocumentType, dtNormal, dtBackup, dtFragment)
TAVLO_ENUM(TDocumentOpenPlatform, opDesktop, opMobile)
TAVLO_ENUM(TDocumentOpenMode, omRead, omReadWrite)
TAVLO_ENUM(TFeskPageStatus, psWhite, psBlue, psGreen, psRed, psYellow, psGray)
TAVLO_ENUM(TBackupMode, bmNormal, bmProjectCovert, bmAdjustment, bmSynchronize)
TAVLO_ENUM(TDocumentUpdateEventType, etDocumentUpgradeData, etDocumentReadData)
TAVLO_ENUM(TFeskProjectType, ptPersonalProject, ptTeamProject)

// Stage (0 to 3), total count and current index of opening or upgrading.
using TDocumentUpdateProgressCallback = std::function<void(int stage, int total, int index)>;

}  // namespace tavlo
