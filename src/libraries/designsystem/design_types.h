#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "foundation/named_enum.h"

namespace tavlo {

// The resource types of a library, in the order of its entities.
TAVLO_ENUM(TEntityType, rtLogo, rtColor, rtIcon, rtImage, rtFontStyle, rtComponent)
// The kind of one resource object.
TAVLO_ENUM(TResDataType, dtPNG, dtSVG, dtGIF, dtTEXT, dtCOM, dtCOLOR)
// Where a component resource came from: only Tavlo carries a component package;
// the others are used as pictures.
TAVLO_ENUM(TComResourceType, Image, Tavlo, External)
// Horizontal alignment of a text style.
TAVLO_ENUM(TDesignTextAlign, Center, Leading, Trailing)

// The font styles of a text style, as bits.
enum TDesignFontStyle : int {
  fsBold = 1,
  fsItalic = 2,
  fsUnderline = 4,
  fsStrikeOut = 8,
};
using TDesignFontStyles = int;

using TDesignJson = nlohmann::ordered_json;

inline constexpr int kEntityTypeCount = 6;

// "logo", "color", "icon", "image", "fontStyle", "component": the key of an entity
// in the service's JSON and paths.
QString EntityKey(TEntityType type);
// The display text of an entity type.
QString EntityTypeText(TEntityType type);
// "tavlo" is Tavlo, without regard to case; anything else is Image.
TComResourceType ComResourceTypeFromText(const QString& text);

// Member key of obj, matched without regard to case; nullptr when absent or when
// obj is no object.
const TDesignJson* FindKey(const TDesignJson& obj, std::string_view key);
QString JsonText(const TDesignJson& obj, std::string_view key);
double JsonNumber(const TDesignJson& obj, std::string_view key);
// An integer member, 0 when absent or of another kind; a number outside int's
// range raises EOlvarError (the data is bad).
int JsonInt(const TDesignJson& obj, std::string_view key);
bool JsonBool(const TDesignJson& obj, std::string_view key);
QString ToQString(const TDesignJson& value);
std::string ToUtf8(const QString& text);

// ISO 8601 forms of "updateAt".
QDateTime ParseDesignDate(const QString& text);
QString DesignDateText(const QDateTime& value);

// Colour texts: "#RRGGBB", "#AARRGGBB", "$...", "rgba(r,g,b,a)", "rgb(r,g,b)" or a
// colour name. Raises EConvertError for a numeric form without a valid number;
// an unknown name gives 0.
quint32 ParseColorText(const QString& text);
// prefix + eight upper-case hexadecimal digits, alpha first.
QString ColorToHexText(quint32 color, const QString& prefix);
// "rgba(r,g,b,a)" with alpha / 255 at two decimals.
QString ColorToRGBAText(quint32 color);
// Exactly 24 hexadecimal digits: a reference into the library's stores.
bool IsStoreReference(const QString& text);
bool IsFontInstalled(const QString& family);

// One entry of the library list.
struct TLibRec {
  QString ID;
  QString Name;
  QDateTime UpdateAt;
  bool IsChecked = false;
};

// A section to create.
struct TSectionRec {
  QString SectionName;
  QString Desc;
  TEntityType EntityType = TEntityType::rtLogo;
  QString LibID;
  // {"name":..,"desc":..}, compact.
  QString ToJSON() const;
};

// A resource to add on the service; Data is the resource's JSON text.
struct TResponseResDataRec {
  QString LibID;
  QString SectionID;
  TEntityType EntityType = TEntityType::rtLogo;
  QString Data;
};

// A text style taken from a component.
struct TFontStyleRec {
  QString Name;
  QString FontFamily;
  int FontSize = 0;
  quint32 TextColor = 0;
  quint32 BackgroundColor = 0;
  int LineHeight = 0;
  QString Text;
  TDesignTextAlign Align = TDesignTextAlign::Center;
  TDesignFontStyles FontStyles = 0;
  QString ToJSONString() const;
};

// A transient note the presenter shows as a toast.
struct TDesignMessage {
  QString MessageText;
};

using TCacheCallBack = std::function<void(const QString& fileName, const QString& thumbFileName)>;
using TOnlineRequest = std::function<void(const TDesignJson& reply)>;
using TRequestError = std::function<void(const QString& text)>;

}  // namespace tavlo
