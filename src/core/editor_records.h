#pragma once

// Records and small value classes shared by the component model, the editor
// and the project code.

#include <QList>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <Qt>

#include "core/editor_types.h"
#include "foundation/font_manager.h"
#include "platform/alpha_color.h"
#include "platform/canvas.h"

class QImage;

namespace tavlo {

struct TFeskProjectParams {
  TFeskProjectParams() = default;
  // Platform and shell size of a new project; portrait, no page size, font
  // size, colour or index title. The other fields keep their values.
  TFeskProjectParams(TFeskPlatform platform, const QSizeF& pageShellSize);

  QSize FDefaultPageSize;
  QString FDefaultFontFamily;
  int FDefaultFontSize = 0;
  TAlphaColor FBackgroundColor = 0;
  TFeskMobileType FMobileType = TFeskMobileType::mmtNone;
  QString FProjectTitle;
  bool FIsShowIndexTitle = false;
  TFeskPlatform FeskPlatform = TFeskPlatform::MtMobile;
  float PageRatio = 0;
  TFeskScreenOrientation ScreenOrientation = TFeskScreenOrientation::MoPortrait;
  QSizeF PageShellSize;

  // Every field but the project title.
  bool IsEqual(const TFeskProjectParams& other) const;
  bool IsMobilePlatform() const;
};

// Whether the pages of project b fit project a (importing fragments).
bool IsSameProject(const TFeskProjectParams& a, const TFeskProjectParams& b);

int GetDefaultFontSize(TFeskPlatform platform);

// Equality of single-precision values within their resolution: the difference is
// at most the larger of 1e-4 and 1e-4 times the smaller magnitude.
bool SameSingle(float a, float b);

struct TPageProperties {
  TAlphaColor BackgroundColor = 0;
  QSize PageSize;
  int FontSize = 0;
  QString FontFamily;
  QString Remark;
  bool IsCenterThemeWithPreview = false;
};

struct TTextStyles {
  QString FontFamily;
  int FontSize = 0;
  TAlphaColor FontColor = 0;
  TTextAlign TextAlign = TTextAlign::Center;
  TTextAlign TextVAlign = TTextAlign::Center;
  TFontStyles FontStyles;
  int FontWeight = 0;
  float Width = 0;
  float Height = 0;
};

struct TGuideLineValue {
  bool IsHori = false;
  bool IsLocked = false;
  float Value = 0;
};

struct TUndoKeyValue {
  TUndoKeyValue(QString propName, QVariant value)
      : PropName(std::move(propName)), Value(std::move(value)) {}
  QString PropName;
  QVariant Value;
};

// The enumeration values of a property that the property panel hides; Ids is a
// text of integers separated by ",".
struct THiddenEnumEntry {
  QString PropName;
  QString Ids;
};

// A component's place as fractions of its container, filled by the page editor.
struct TRectRatios {
  TRectRatios() = default;
  TRectRatios(float x, float y, float w, float h) : XRatio(x), YRatio(y), WRatio(w), HRatio(h) {}
  float XRatio = 1;
  float YRatio = 1;
  float WRatio = 1;
  float HRatio = 1;
  bool isMostRight = false;
  bool isMostBottom = false;
};

// Wraps one enumeration or set property shown with pictures: a subclass
// publishes that property with Q_PROPERTY. Icons holds one picture per value;
// not owned.
class TIconEnum : public QObject {
  Q_OBJECT

 public:
  explicit TIconEnum(QObject* parent = nullptr) : QObject(parent) {}
  QList<const QImage*> Icons;
};

// The canvas dash style of a stroke dash.
TStrokeDash GetDashMode(TFeskStrokeDash dash);
// Text alignment of text components on the canvas (leading, centre, trailing).
TTextAlign TransTextHAlign(THoriAlign align);
TTextAlign TransTextVAlign(TVertAlign align);
// The demo project's path in the demo folder.
QString GetDemoFilename();

// True for the program's own icon-font family names, ignoring letter case.
bool IsSvgLibName(const QString& name);
// True when the control publishes a property named "MultilineText".
bool IsMultiLineTextCom(const QObject* control);  // test seam: kept for the tests.
void CopySize(const QSize& source, QSize& destination);

}  // namespace tavlo
