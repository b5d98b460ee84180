/*
 * Implements the project parameter record, its comparisons and small conversions used by the
 * editor. Floating-point measures go through SameSingle, so values that went through rounding
 * still compare equal, while colours, fonts and enumerations must match exactly. IsEqual asks
 * whether two records are the same, whereas IsSameProject asks only whether pages fit and looks at
 * platform, orientation and page size. The conversion functions fall back to a fixed result for
 * values they do not name.
 */
#include "core/editor_records.h"

#include "foundation/app_folders.h"

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <cmath>

namespace tavlo {

// The page size is set to 0 by 0 because a default QSize is -1 by -1, and IsEqual tells the two
// apart.
TFeskProjectParams::TFeskProjectParams(TFeskPlatform platform, const QSizeF& pageShellSize)
    : FDefaultPageSize(0, 0),
      FDefaultFontSize(0),
      FBackgroundColor(0),
      FIsShowIndexTitle(false),
      FeskPlatform(platform),
      ScreenOrientation(TFeskScreenOrientation::MoPortrait),
      PageShellSize(pageShellSize) {}

// For 1000 and 1000.05 the tolerance is 0.1, so they are equal; for 0.5 and 0.501 it is the floor
// of 0.0001, so they are not. The floor also lets tiny values equal zero. A NaN equals nothing.
bool SameSingle(float a, float b) {
  constexpr float kResolution = 1e-4f;
  const float epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * kResolution, kResolution);
  return std::fabs(a - b) <= epsilon;
}

namespace {
bool SameSizeF(const QSizeF& a, const QSizeF& b) {
  return SameSingle(static_cast<float>(a.width()), static_cast<float>(b.width())) &&
         SameSingle(static_cast<float>(a.height()), static_cast<float>(b.height()));
}

bool IsMobile(TFeskPlatform p) { return p == TFeskPlatform::MtMobile || p == TFeskPlatform::MtPad; }
}  // namespace

bool TFeskProjectParams::IsEqual(const TFeskProjectParams& o) const {
  return FeskPlatform == o.FeskPlatform && SameSingle(PageRatio, o.PageRatio) &&
         ScreenOrientation == o.ScreenOrientation && SameSizeF(PageShellSize, o.PageShellSize) &&
         FBackgroundColor == o.FBackgroundColor && FDefaultFontSize == o.FDefaultFontSize &&
         FDefaultFontFamily == o.FDefaultFontFamily && FDefaultPageSize == o.FDefaultPageSize &&
         FMobileType == o.FMobileType && FIsShowIndexTitle == o.FIsShowIndexTitle;
}

bool TFeskProjectParams::IsMobilePlatform() const { return IsMobile(FeskPlatform); }

// Not symmetric: a desktop project a accepts any non-mobile b whatever its size, but a web project
// a compares sizes even with a desktop b. Phone and pad count as one kind.
bool IsSameProject(const TFeskProjectParams& a, const TFeskProjectParams& b) {
  if (IsMobile(a.FeskPlatform) != IsMobile(b.FeskPlatform)) return false;
  if (a.FeskPlatform == TFeskPlatform::MtDesktop) return true;
  // Below 10000 the tolerance stays under 1, so whole-number sizes have to match exactly.
  const auto same = [](int x, int y) {
    return SameSingle(static_cast<float>(x), static_cast<float>(y));
  };
  const QSize& sa = a.FDefaultPageSize;
  const QSize& sb = b.FDefaultPageSize;
  // With different orientations the sides are compared crosswise: a portrait 360 by 640 fits a
  // landscape 640 by 360, as 360 equals 360 and 640 equals 640.
  if (IsMobile(a.FeskPlatform) && a.ScreenOrientation != b.ScreenOrientation) {
    return same(sb.height(), sa.width()) && same(sb.width(), sa.height());
  }
  return same(sa.width(), sb.width()) && same(sa.height(), sb.height());
}

int GetDefaultFontSize(TFeskPlatform platform) {
  switch (platform) {
    case TFeskPlatform::MtMobile:
    case TFeskPlatform::MtPad:
    case TFeskPlatform::MtWeb:
      return 14;
    default:
      return 12;
  }
}

// There is no default label, so a compiler can warn when a new dash lacks a case; until then it is
// drawn solid.
TStrokeDash GetDashMode(TFeskStrokeDash dash) {
  switch (dash) {
    case TFeskStrokeDash::SdDash:
      return TStrokeDash::Dash;
    case TFeskStrokeDash::SdDot:
      return TStrokeDash::Dot;
    case TFeskStrokeDash::SdDashDot:
      return TStrokeDash::DashDot;
    case TFeskStrokeDash::SdDashDotDot:
      return TStrokeDash::DashDotDot;
    case TFeskStrokeDash::SdSolid:
      break;
  }
  return TStrokeDash::Solid;
}

TTextAlign TransTextHAlign(THoriAlign align) {
  switch (align) {
    case THoriAlign::HaCenter:
      return TTextAlign::Center;
    case THoriAlign::HaRight:
      return TTextAlign::Trailing;
    case THoriAlign::HaLeft:
      break;
  }
  return TTextAlign::Leading;
}

TTextAlign TransTextVAlign(TVertAlign align) {
  switch (align) {
    case TVertAlign::VaMiddle:
      return TTextAlign::Center;
    case TVertAlign::VaBottom:
      return TTextAlign::Trailing;
    case TVertAlign::VaTop:
      break;
  }
  return TTextAlign::Leading;
}

QString GetDemoFilename() { return GetDemoPath() + QStringLiteral("/Demo.tvlp"); }

bool IsSvgLibName(const QString& name) {
  static const char* const kNames[] = {"ovFreeIcon",    "oviconfontA", "ovFontAwesome",
                                       "ovFontCustom",  "ovIcoFont",   "ovIcoMoonFree",
                                       "OvIonicons",    "oviconfontB"};
  return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) {
    return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
  });
}

// indexOfProperty also finds inherited properties, but not dynamic ones added with setProperty. A
// null control gives false.
bool IsMultiLineTextCom(const QObject* control) {
  return control != nullptr && control->metaObject()->indexOfProperty("MultilineText") >= 0;
}

void CopySize(const QSize& source, QSize& destination) { destination = source; }

}  // namespace tavlo

#include "moc_editor_records.cpp"
