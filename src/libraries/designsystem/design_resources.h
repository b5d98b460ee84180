#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <optional>

#include "libraries/designsystem/design_types.h"

namespace tavlo {

class TFeskComponent;
class TFeskGroup;
class TPropertyCmd;
class TResDataBase;
class TComResData;

// The folder the project file keeps its images in; component packages use it too.
inline constexpr const char* kDesignPackageImageFolder = "0EDCD3EB-42DB-412B-9411-E5DD751EB4BA/";
// The largest bitmap of the canvas; pictures load at most this less 200 on a side.
inline constexpr int kDesignMaxBitmapSize = 8192;

// Applies the resource to each component; a change marks the page modified. A
// text style whose font is missing is then told as a TDesignMessage.
void ApplyResToComponents(const TResDataBase& res, const QList<TFeskComponent*>& coms, const QString& propName,
                          TPropertyCmd* cmd);
// By the resource's kind; cmd may be nil (no undo records). Raises for a kind
// that has no handler.
bool ApplyResToControl(TFeskComponent* com, const TResDataBase& res, const QString& propName, TPropertyCmd* cmd);
// The new component (nil when none was made, and for component packages,
// which record their own undo step).
TFeskComponent* CreateComFromRes(const TResDataBase& res, TFeskGroup* group, QPointF point);
void CreateComFromComRes(const TComResData& res, TFeskGroup* group, QPointF point);
// The text style of a component as the service's JSON text; false for a
// component without text.
bool GetFontStyleJSONFromCom(TFeskComponent* com, QString& text);
bool GetFontStyleRecFromCom(TFeskComponent* com, TFontStyleRec& rec);
// A new package of the selection of com's group in the temporary folder; empty on failure.
QString DoCreateComponentZIPFile(TFeskComponent* com);
// The package's sheet with its pictures written to a fresh private temporary
// folder under generated names; empty for a missing or unreadable package.
QString DoGetComponentXMLStr(const QString& fileName);
// Loads a picture, scaled down to fit the canvas; false leaves bitmap as it was.
bool DoLoadBitmap(const QString& fileName, QImage& bitmap);
// The line-spacing multiple that adds lineHeight to a line measured measuredHeight
// high; nothing for a height of 0 or less.
std::optional<float> LineSpacingMultipleFor(double measuredHeight, double lineHeight);
// The height of one line of that font, as the text components measure it.
double MeasureLineHeight(const QString& family, int size);
void ApplyUndoCmd(TFeskComponent* com, const QString& propName, const QVariant& oldValue, const QVariant& newValue,
                  TPropertyCmd* cmd);

}  // namespace tavlo
