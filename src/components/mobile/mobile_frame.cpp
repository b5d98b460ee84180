/*
 * Gives the mobile kinds a starting width, checked access to catalogue pictures by position, and a
 * cached recoloured picture. MobileModelPicture goes through MobileModelAsset, and both report a
 * gap through the same once-only log, so callers just handle a null result.
 */
#include "components/mobile/mobile_frame.h"

#include <QSet>
#include <QString>

#include "components/base/com_model.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "foundation/logger.h"
#include "toolkit/bitmap_ops.h"

namespace tavlo {

namespace {

constexpr float kMobileOtherPlatformWidth = 340;

// A missing asset is a catalogue fault: said once, not on every paint.
void LogMissingMobileAsset(const TFeskComponent& ACom, int AIndex, const char* AWhat) {
  static QSet<QString> said;
  // The key is the kind and the position, such as "Keyboard#4", without AWhat: a missing asset and
  // a missing picture at one position share a single message for the life of the process.
  const QString key = ACom.TypeID() + QLatin1Char('#') + QString::number(AIndex);
  if (said.contains(key)) return;
  said.insert(key);
  TLogger::GetInstance().Warn(QStringLiteral("Component %1: %2 %3 missing, drawn without it")
                                  .arg(ACom.TypeID(), QString::fromLatin1(AWhat), QString::number(AIndex)));
}

}  // namespace

float MobileBarWidth(TFeskComponent& ACom) {
  if (!ACom.IsMobilePlatform()) return kMobileOtherPlatformWidth;
  TFeskGroup* root = ACom.ParentGroup() != nullptr ? ACom.ParentGroup()->RootGroup() : nullptr;
  return root != nullptr ? root->Width() : kMobileOtherPlatformWidth;
}

const TFeskModelAssetData* MobileModelAsset(const TFeskComponent& ACom, int AIndex) {
  const TFeskComModel* model = ACom.Model();
  if (model == nullptr || AIndex < 0 || AIndex >= static_cast<int>(model->ImageAssetData().size())) {
    LogMissingMobileAsset(ACom, AIndex, "asset");
    return nullptr;
  }
  // The catalogue entry keeps ownership, so the pointer must not be deleted or outlive it.
  return model->ImageAssetData()[static_cast<size_t>(AIndex)].get();
}

QImage MobileModelPicture(const TFeskComponent& ACom, int AIndex) {
  const TFeskModelAssetData* asset = MobileModelAsset(ACom, AIndex);
  if (asset == nullptr) return {};
  QImage picture = asset->GetResourceBitmap().toImage();
  if (picture.isNull()) LogMissingMobileAsset(ACom, AIndex, "picture of asset");
  return picture;
}

void TRecolouredPicture::Make(const QImage& ASource, bool AAuto, TAlphaColor ABackground,
                              TAlphaColor AForeground) {
  // An existing copy wins even over new colours, so a caller must call Drop first when a colour or
  // the source changes.
  if (HasCopy() || ASource.isNull()) return;
  FCopy = AAuto ? GetAutoChangeBitmapColor(ASource, ABackground) : ChangeBitmapColor(ASource, AForeground);
}

}  // namespace tavlo
