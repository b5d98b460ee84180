/*
 * Turns one catalogue entry, a JSON object, into a model with its sizes, colours, supported
 * platforms, thumbnails and skin pictures. The constructor works out the values that cannot raise
 * and are read often, while colours, the display name and the skin background wait until they are
 * asked for. Keys are found through a case-insensitive lookup, and small converters turn loosely
 * typed JSON into numbers, flags and text with a fallback for most bad input. The skin chosen at
 * construction decides which array of the entry and which resource folders are used. LoadAssetBmp
 * has to run before the background picture and its slices hold anything.
 */
#include "components/base/com_model.h"

#include <QFileInfo>

#include "components/base/lenient_json.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "foundation/resource_utils.h"
#include "platform/resource_manager.h"

namespace tavlo {

namespace {

QString ThumbRoot(TFeskComponentSkinType skin) {
  return skin == TFeskComponentSkinType::McSketch ? QStringLiteral("thumbs/sketch")
                                                  : QStringLiteral("thumbs/wireframe");
}

// The dot counts only after the last slash, so "a.b/c" stays whole while "a/c.png" becomes "a/c".
// With neither character both positions are -1 and the name is returned unchanged.
QString WithoutExtension(const QString& fileName) {
  const int slash = fileName.lastIndexOf(QLatin1Char('/'));
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot > slash ? fileName.left(dot) : fileName;
}

QImage LoadResourceImage(const QString& path) {
  std::unique_ptr<QImage> image = LoadBitmapFromResourcePath(path);
  return image ? *image : QImage();
}

// Floats are cut toward zero, so 12.9 gives 12. Text must be a whole number once trimmed: " 12 "
// gives 12, but "12.5" fails to parse and gives 0. Null, arrays and objects also give 0, so
// callers cannot tell a bad value from a real zero.
int JsonToInt(const nlohmann::ordered_json& value) {
  if (value.is_number_integer() || value.is_number_unsigned()) return static_cast<int>(value.get<qint64>());
  if (value.is_number_float()) return static_cast<int>(value.get<double>());
  if (value.is_string()) return JsonToQString(value).trimmed().toInt();
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  return 0;
}

// A side that is absent becomes 0, so an element without any of the four keys yields an empty
// rectangle, which ComputeScale9Slices answers with empty slices.
TScale9Rect RectOf(const nlohmann::ordered_json& element) {
  TScale9Rect r;
  const auto get = [&element](QStringView key) {
    const nlohmann::ordered_json* v = FindKeyNoCase(element, key);
    return v != nullptr ? JsonToInt(*v) : 0;
  };
  r.Left = get(u"left");
  r.Top = get(u"top");
  r.Right = get(u"right");
  r.Bottom = get(u"bottom");
  return r;
}

// Absent and null members both come back as an empty string, which the callers treat as "not
// given".
QString TextOf(const nlohmann::ordered_json& object, QStringView key) {
  const nlohmann::ordered_json* v = FindKeyNoCase(object, key);
  return v != nullptr && !v->is_null() ? JsonToQString(*v) : QString();
}

}  // namespace

// The slices are stored as edges, not as position and size. For a 30 by 20 picture with C = (10,
// 5, 20, 15), LT is (0, 0, 10, 5), T is (10, 0, 20, 5) and RB is (20, 15, 30, 20). The centre is
// not returned because it is C itself.
TScale9Slices ComputeScale9Slices(int W, int H, const TScale9Rect& C) {
  TScale9Slices s;
  if (C.IsEmpty()) return s;
  s.LT = {0, 0, C.Left, C.Top};
  s.T = {C.Left, 0, C.Right, C.Top};
  s.RT = {C.Right, 0, W, C.Top};
  s.L = {0, C.Top, C.Left, C.Bottom};
  s.R = {C.Right, C.Top, W, C.Bottom};
  s.LB = {0, C.Bottom, C.Left, H};
  s.B = {C.Left, C.Bottom, C.Right, H};
  s.RB = {C.Right, C.Bottom, W, H};
  return s;
}

QString GetModelComponentAssetPath2(TFeskComponentSkinType ASkin) {
  return ASkin == TFeskComponentSkinType::McSketch ? QStringLiteral("components/sketch")
                                                   : QStringLiteral("components/wireframe");
}

// A hit in the manager ignores APath altogether, so one key must stand for one picture. A failed
// load is not cached, and the next call with that key tries the resource again.
QPixmap GetResourceBmp(const QString& AKey, const QString& APath) {
  platform::TResourceManager& manager = platform::ResourceManager();
  if (manager.Contains(AKey)) return manager.GetBmpData(AKey);
  const QImage image = LoadResourceImage(WithoutExtension(APath));
  if (image.isNull()) return QPixmap();
  const QPixmap pixmap = QPixmap::fromImage(image);
  manager.AddBitmap(AKey, pixmap);
  return pixmap;
}

// ---- TFeskModelAssetData ----

TFeskModelAssetData::TFeskModelAssetData(const nlohmann::ordered_json& AData, TFeskComponentSkinType ASkin)
    : FSourceID(TextOf(AData, u"source")), FScale9(RectOf(AData)), FData(AData), FSkin(ASkin) {}

QPixmap TFeskModelAssetData::GetResourceBitmap() const {
  return GetResourceBmp(FSourceID, GetModelComponentAssetPath2(FSkin) + QLatin1Char('/') + FSourceID);
}

// ---- TFeskComModel ----

const QIcon& TFeskComModel::ThumbIcon() {
  // Built on first request and then kept, so later calls return the same icon. A model without a
  // thumbnail keeps a null icon.
  if (FThumbIcon.isNull() && !FThumbBmp.isNull()) FThumbIcon = QIcon(QPixmap::fromImage(FThumbBmp));
  return FThumbIcon;
}

TFeskComModel::TFeskComModel(nlohmann::ordered_json AData, TFeskComponentSkinType ASkin)
    : FData(std::move(AData)), FSkin(ASkin) {
  // The type identifier has to be read first because both thumbnail paths are built from it. The
  // resource names are lower case: type "Button" in the sketch skin looks for
  // "thumbs/sketch/button", and for "thumbs/sketch/button_2x" when "use-2x" is set.
  FTypeID = TextOf(FData, u"ID");
  const QString thumbRoot = ThumbRoot(FSkin) + QLatin1Char('/');
  FThumbBmp = LoadResourceImage(thumbRoot + FTypeID.toLower());
  if (BoolValue(u"use-2x")) FThumBmp2x = LoadResourceImage(thumbRoot + (FTypeID + QStringLiteral("_2x")).toLower());

  if (const nlohmann::ordered_json* skin = SkinArray(); skin != nullptr && skin->is_array()) {
    for (const auto& element : *skin) {
      // Elements without a source are left out, so positions in FAssetDatas need not match
      // positions in the skin array.
      if (!TextOf(element, u"source").isEmpty()) FAssetDatas.push_back(std::make_unique<TFeskModelAssetData>(element, FSkin));
    }
  }

  if (const nlohmann::ordered_json* platforms = Value(u"platform"); platforms != nullptr && platforms->is_array()) {
    for (const auto& element : *platforms) {
      const QString owner = TextOf(element, u"owner");
      if (owner == QLatin1String("all")) {
        // "all" makes further entries pointless, hence the break. The word is compared with case,
        // unlike the keys around it.
        for (int i = 0; i < EnumCount<TFeskPlatform>(); ++i) FSupportPlatforms.Include(static_cast<TFeskPlatform>(i));
        break;
      }
      // An owner that names no known platform is passed over without an error. A model left with
      // no platform at all never enters the manager's platform list.
      if (const auto platform = TryNameToEnum<TFeskPlatform>(owner)) FSupportPlatforms.Include(*platform);
    }
  }

  if (const nlohmann::ordered_json* classify = Value(u"classify")) {
    // A missing or unknown owner leaves FClassify empty, and the manager then builds no
    // quick-search entry for the model.
    const QString owner = TextOf(*classify, u"owner");
    if (!owner.isEmpty()) FClassify = TryNameToEnum<TFeskComsClassify>(owner);
  }

  // Both vectors are filled in the order of the enum's values, because the getters use the
  // platform's numeric value as the index.
  for (int i = 0; i < EnumCount<TFeskPlatform>(); ++i) {
    FMeasureWidths.push_back(PlatformValue(static_cast<TFeskPlatform>(i), u"measureWidth"));
    FMeasureHeights.push_back(PlatformValue(static_cast<TFeskPlatform>(i), u"measureHeight"));
  }
  FPadding = QMargins(IntValue(FData, u"paddingLeft"), IntValue(FData, u"paddingTop"), IntValue(FData, u"paddingRight"),
                      IntValue(FData, u"paddingBottom"));
  // Zero is read as "not set" and becomes fully opaque, so the catalogue cannot ask for invisible
  // text through this key.
  const double textAlpha = NumberValue(u"textAlpha", 0);
  FTextAlpha = textAlpha == 0 ? 1 : textAlpha;
  FIsParseText = BoolValue(u"isParseText");
  const nlohmann::ordered_json* skin = SkinArray();
  // LoadAssetBmp relies on this flag: true means that the skin array exists, is not empty and
  // names a background in its first element.
  FHasAssetBg = skin != nullptr && skin->is_array() && !skin->empty() && !TextOf(skin->front(), u"bg").isEmpty();
}

TFeskComModel::~TFeskComModel() = default;

const nlohmann::ordered_json* TFeskComModel::Value(QStringView AKey) const { return FindKeyNoCase(FData, AKey); }

// A skin other than sketch or wireframe has no array, which leaves the model without skin
// pictures, background or content rectangle.
const nlohmann::ordered_json* TFeskComModel::SkinArray() const {
  switch (FSkin) {
    case TFeskComponentSkinType::McSketch:
      return Value(u"sketch");
    case TFeskComponentSkinType::McWireframe:
      return Value(u"wireframe");
    default:
      return nullptr;
  }
}

// The identifier comes from the type with brackets and spaces removed: "List (Big)" looks up
// "msgComTitleListBig". It outlives ResetDisplayName, so after a reset only the text is fetched
// again. A failed lookup stores nothing and raises again on the next call.
QString TFeskComModel::GetDisplayName() {
  if (FDisplayName.isEmpty()) {
    if (!FDisplayNameID) {
      QString name = FTypeID;
      name.remove(QLatin1Char('(')).remove(QLatin1Char(')')).remove(QLatin1Char(' '));
      FDisplayNameID = MessageIDFromName(QStringLiteral("msgComTitle") + name);
      if (!FDisplayNameID) RaiseErrorText(QStringLiteral("Display name is null."));
    }
    FDisplayName = MessageStrs()[*FDisplayNameID];
  }
  return FDisplayName;
}

int TFeskComModel::IntValue(const nlohmann::ordered_json& object, QStringView key) const {
  const nlohmann::ordered_json* v = FindKeyNoCase(object, key);
  return v != nullptr ? JsonToInt(*v) : 0;
}

// The platform's own section wins only when its value is not zero; otherwise the entry's top-level
// value applies. With a top-level measureWidth of 80 and a "mobile" section giving 0, the result
// is 80. Phone and pad share the "mobile" section.
int TFeskComModel::PlatformValue(TFeskPlatform APlatform, QStringView key) const {
  const char16_t* section = nullptr;
  switch (APlatform) {
    case TFeskPlatform::MtMobile:
    case TFeskPlatform::MtPad:
      section = u"mobile";
      break;
    case TFeskPlatform::MtWeb:
      section = u"web";
      break;
    case TFeskPlatform::MtDesktop:
      section = u"desktop";
      break;
    case TFeskPlatform::MtBlank:
      section = u"blank";
      break;
    default:
      break;
  }
  if (section != nullptr) {
    if (const nlohmann::ordered_json* object = Value(section)) {
      if (const int v = IntValue(*object, key); v != 0) return v;
    }
  }
  return IntValue(FData, key);
}

// A platform value outside the prepared range, including a negative one that turns huge as size_t,
// is worked out from the data instead of indexing past the end.
int TFeskComModel::GetMeasureWidthByPlatform(TFeskPlatform APlatform) const {
  const auto i = static_cast<size_t>(APlatform);
  return i < FMeasureWidths.size() ? FMeasureWidths[i] : PlatformValue(APlatform, u"measureWidth");
}

int TFeskComModel::GetMeasureHeightByPlatform(TFeskPlatform APlatform) const {
  const auto i = static_cast<size_t>(APlatform);
  return i < FMeasureHeights.size() ? FMeasureHeights[i] : PlatformValue(APlatform, u"measureHeight");
}

int TFeskComModel::GetTextSizeByPlatform(TFeskPlatform APlatform) const {
  const int size = PlatformValue(APlatform, u"textSize");
  return size != 0 ? size : 12;
}

// Numbers written as text are accepted. Text that does not parse, and any other JSON type, gives
// whenAbsent rather than an error.
double TFeskComModel::NumberValue(QStringView key, double whenAbsent) const {
  const nlohmann::ordered_json* v = Value(key);
  if (v == nullptr) return whenAbsent;
  if (v->is_number()) return v->get<double>();
  if (v->is_string()) {
    bool ok = false;
    const double d = JsonToQString(*v).trimmed().toDouble(&ok);
    return ok ? d : whenAbsent;
  }
  return whenAbsent;
}

// The text is read as hexadecimal, so "FF8000" gives 0xFF8000. Present but unreadable text,
// including an empty one, raises EConvertError, unlike the other value readers. The colour getters
// therefore can raise, and they do so when called, not while the model is built. Eight digits from
// "80000000" up come out as a negative int with the same bits.
int TFeskComModel::ColorValue(QStringView key, int whenAbsent) const {
  const nlohmann::ordered_json* v = Value(key);
  if (v == nullptr) return whenAbsent;
  const QString text = JsonToQString(*v).trimmed();
  bool ok = false;
  const uint value = text.toUInt(&ok, 16);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return static_cast<int>(value);
}

// As text only "true" counts, in any letter case and without trimming, so "1" is false although
// the number 1 is true.
bool TFeskComModel::BoolValue(QStringView key) const {
  const nlohmann::ordered_json* v = Value(key);
  if (v == nullptr) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0;
  if (v->is_string()) return JsonToQString(*v).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  return false;
}

double TFeskComModel::GetBackgroundAlpha() const { return NumberValue(u"backGroundAlpha", 0); }
int TFeskComModel::GetBackgroundColor() const { return ColorValue(u"backGroundColor", 0xFFFFFF); }
double TFeskComModel::GetBorderAlpha() const { return NumberValue(u"borderAlpha", 0); }
int TFeskComModel::GetBorderColor() const { return ColorValue(u"borderColor", 0); }

double TFeskComModel::GetTextAlpha() const { return FTextAlpha; }

int TFeskComModel::GetTextColor() const { return ColorValue(u"textColor", 0); }
int TFeskComModel::GetInterlaceColor() const { return ColorValue(u"interlaceColor", 0); }
bool TFeskComModel::GetIsParseText() const { return FIsParseText; }
bool TFeskComModel::GetIsMultilineText() const { return BoolValue(u"IsMultilineText"); }

// Only the first skin element is considered, and only when it names a background. Otherwise the
// rectangle is empty.
TScale9Rect TFeskComModel::GetScale9ContentRect() const {
  const nlohmann::ordered_json* skin = SkinArray();
  if (skin == nullptr || !skin->is_array() || skin->empty()) return {};
  const nlohmann::ordered_json& first = skin->front();
  if (TextOf(first, u"bg").isEmpty()) return {};
  return RectOf(first);
}

void TFeskComModel::LoadAssetBmp() {
  // A picture the catalogue names but the program lacks is looked for once.
  if (!FHasAssetBg || !FAssetBmp.isNull() || FAssetBmpLookedFor) return;
  FAssetBmpLookedFor = true;
  // Reading front() unchecked relies on FHasAssetBg, tested above, and on the data and skin
  // staying as they were at construction.
  const QString bg = TextOf(SkinArray()->front(), u"bg");
  FAssetBmp = LoadResourceImage(GetModelComponentAssetPath2(FSkin) + QLatin1Char('/') + WithoutExtension(bg));
  if (FAssetBmp.isNull()) return;
  // The slices need the picture's real size, so they are worked out only after a successful load;
  // until then they stay empty.
  FSlices = ComputeScale9Slices(FAssetBmp.width(), FAssetBmp.height(), GetScale9ContentRect());
}

}  // namespace tavlo
