#pragma once

#include <QIcon>
#include <QImage>
#include <QMargins>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <vector>
#include <nlohmann/json.hpp>

#include "core/editor_types.h"
#include "foundation/option_types.h"

namespace tavlo {

enum class TFeskMessageID : int;

// A rectangle as the catalogue gives it: left, top, right, bottom in picture pixels.
struct TScale9Rect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Width() == 0 || Height() == 0; }
  bool operator==(const TScale9Rect&) const = default;
};

// The eight edge and corner slices of a nine-patch picture of size (W, H) with
// the content rectangle C; all empty when C has no width or no height.
struct TScale9Slices {
  TScale9Rect L, LT, B, LB, RT, R, T, RB;
  bool operator==(const TScale9Slices&) const = default;
};
TScale9Slices ComputeScale9Slices(int W, int H, const TScale9Rect& C);

// The component skin folder of a skin: "components/sketch" or "components/wireframe".
QString GetModelComponentAssetPath2(TFeskComponentSkinType ASkin);

// The picture cached in the resource manager under AKey; otherwise the picture
// at APath (without its extension) is loaded, cached under AKey and returned.
// A null pixmap when there is no such picture.
QPixmap GetResourceBmp(const QString& AKey, const QString& APath);

// One named skin picture of a model.
class TFeskModelAssetData {
 public:
  TFeskModelAssetData(const nlohmann::ordered_json& AData, TFeskComponentSkinType ASkin);

  const QString& SourceID() const { return FSourceID; }
  const TScale9Rect& Scale9() const { return FScale9; }
  const nlohmann::ordered_json& Data() const { return FData; }
  // The picture, cached in the resource manager under the source name.
  QPixmap GetResourceBitmap() const;

 private:
  QString FSourceID;
  TScale9Rect FScale9;
  nlohmann::ordered_json FData;
  TFeskComponentSkinType FSkin;
};

// One model of the component catalogue: a kind's default size, colours, skin
// and thumbnail. Keys are looked up without regard to case.
class TFeskComModel {
 public:
  TFeskComModel(nlohmann::ordered_json AData, TFeskComponentSkinType ASkin);
  ~TFeskComModel();

  const QString& GetTypeID() const { return FTypeID; }
  const nlohmann::ordered_json& Data() const { return FData; }
  // The member of the model's object named AKey (any letter case); null when absent.
  const nlohmann::ordered_json* Value(QStringView AKey) const;
  // The localised display name; raises Exception "Display name is null." when
  // the language tables have no text identifier for the kind.
  QString GetDisplayName();
  void ResetDisplayName() { FDisplayName.clear(); }

  int GetMeasureWidthByPlatform(TFeskPlatform APlatform) const;
  int GetMeasureHeightByPlatform(TFeskPlatform APlatform) const;
  int GetTextSizeByPlatform(TFeskPlatform APlatform) const;  // test seam: kept for the tests.

  double GetBackgroundAlpha() const;
  int GetBackgroundColor() const;
  double GetBorderAlpha() const;  // test seam: kept for the tests.
  int GetBorderColor() const;
  double GetTextAlpha() const;
  int GetTextColor() const;
  int GetInterlaceColor() const;
  bool GetIsParseText() const;
  bool GetIsMultilineText() const;  // test seam: kept for the tests.
  const QMargins& GetPadding() const { return FPadding; }
  TScale9Rect GetScale9ContentRect() const;

  const QImage& AssetBmp() const { return FAssetBmp; }
  // Loads the skin background and its slices while none is loaded.
  void LoadAssetBmp();
  const TScale9Slices& Slices() const { return FSlices; }
  const QImage& ThumbBmp() const { return FThumbBmp; }
  const QImage& ThumbBmp2x() const { return FThumBmp2x; }
  // The thumbnail as one lasting icon (main thread): lists rebuilt on every
  // project open then hit the scaled copies already painted instead of
  // filling the pixmap cache with new ones.
  const QIcon& ThumbIcon();
  const std::vector<std::unique_ptr<TFeskModelAssetData>>& ImageAssetData() const { return FAssetDatas; }
  const TFeskPlatforms& SupportPlatforms() const { return FSupportPlatforms; }
  std::optional<TFeskComsClassify> ComClassify() const { return FClassify; }

 private:
  int IntValue(const nlohmann::ordered_json& object, QStringView key) const;
  int PlatformValue(TFeskPlatform APlatform, QStringView key) const;
  double NumberValue(QStringView key, double whenAbsent) const;
  int ColorValue(QStringView key, int whenAbsent) const;
  bool BoolValue(QStringView key) const;
  const nlohmann::ordered_json* SkinArray() const;

  QString FDisplayName;
  // Looked up once: the text stays empty until a language is installed.
  std::optional<TFeskMessageID> FDisplayNameID;
  nlohmann::ordered_json FData;
  // Read by every component made of the model, and never raising: worked out
  // once from the data, which does not change.
  std::vector<int> FMeasureWidths;
  std::vector<int> FMeasureHeights;
  double FTextAlpha = 1;
  bool FIsParseText = false;
  bool FHasAssetBg = false;
  QImage FAssetBmp;
  bool FAssetBmpLookedFor = false;
  TScale9Slices FSlices;
  QMargins FPadding;
  QImage FThumbBmp;
  QImage FThumBmp2x;
  QIcon FThumbIcon;
  QString FTypeID;
  std::vector<std::unique_ptr<TFeskModelAssetData>> FAssetDatas;
  TFeskPlatforms FSupportPlatforms;
  std::optional<TFeskComsClassify> FClassify;
  TFeskComponentSkinType FSkin;
};

}  // namespace tavlo
