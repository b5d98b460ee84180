#pragma once

// The data objects of a table: the table itself, its rows and columns, and its
// cells. Each carries the same style properties, addressed by key, with one
// flag per property that marks it as set on that object.

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVarLengthArray>
#include <array>
#include <functional>
#include <memory>
#include <pugixml.hpp>

#include "core/editor_types.h"
#include "foundation/font_manager.h"
#include "foundation/sys_utils.h"
#include "platform/alpha_color.h"

class QObject;

namespace tavlo {

class TFeskComXmlReader;
struct TCellDefaults;
class TFeskFontInfo;
class TTableGrid;
class TInteractiveEntry;
class __TFeskLink;

// Property keys of the data objects.
namespace table_keys {
inline const QString TextSize = QStringLiteral("TextSize");
inline const QString TextFontFamily = QStringLiteral("TextFontFamily");
inline const QString TextWordWrap = QStringLiteral("TextWordWrap");
inline const QString FontWeightStyle = QStringLiteral("FontWeightStyle");
inline const QString CellFillColor = QStringLiteral("CellFillColor");
inline const QString TextColor = QStringLiteral("TextColor");
inline const QString TextAlign = QStringLiteral("TextAlign");
inline const QString TextVAlign = QStringLiteral("TextVAlign");
inline const QString TextFontStyles = QStringLiteral("TextFontStyles");
inline const QString CellLineVisible = QStringLiteral("CellLineVisible");
inline const QString CellLineWidth = QStringLiteral("CellLineWidth");
inline const QString CellLineColor = QStringLiteral("CellLineColor");
inline const QString CellLineDashMode = QStringLiteral("CellLineDashMode");
inline const QString EditIndex = QStringLiteral("editIndex");
inline const QString CellWidth = QStringLiteral("CellWidth");
inline const QString CellHeight = QStringLiteral("CellHeight");
inline const QString Text = QStringLiteral("Text");
}  // namespace table_keys

// The four keys whose setting stamps an edit index.
bool IsBorderKey(const QString& APropName);
// "[fsBold,fsItalic]" and back. Unknown members go to AUnknown when given.
QString FontStylesToText(const TFontStyles& AStyles);
TFontStyles TextToFontStyles(const QString& AText, QStringList* AUnknown);

class TBaseData {
 public:
  TBaseData();
  virtual ~TBaseData();
  TBaseData(const TBaseData&) = delete;
  TBaseData& operator=(const TBaseData&) = delete;

  virtual bool Contains(const QPointF& APoint) const;
  virtual QPointF LocalToAbsolute(const QPointF& APoint) const;
  virtual void SetVariantProperty(const QString& APropName, const QVariant& Value);
  void SetVariantProperty(const QString& APropName, const QVariant& Value, qint64 AEditIndex);
  virtual QVariant GetVariantProperty(const QString& APropName) const;
  virtual void ReadFromXML(pugi::xml_node ANode);
  virtual void SaveToXML(pugi::xml_node ANode);

  qint64 GetEditIndex() const { return FEditIndex; }
  const QHash<QString, QVariant>& PropertyMap() const { return Map(); }

  QRectF FAreaBound;

 protected:
  // Reads the values of AShared, which outlives the object, until one is
  // set: the object then makes a map of its own.
  explicit TBaseData(const QHash<QString, QVariant>* AShared);
  const QHash<QString, QVariant>& Map() const { return FSharedMap != nullptr ? *FSharedMap : FPropertyMap; }
  QHash<QString, QVariant>& OwnMap();
  TFeskComXmlReader& XmlReader();

  std::unique_ptr<TFeskComXmlReader> FXMLReader;
  // Not used while FSharedMap is set.
  QHash<QString, QVariant> FPropertyMap;
  const QHash<QString, QVariant>* FSharedMap = nullptr;
  qint32 FEditIndex = 0;
};

class TBaseDataEnable : public TBaseData {
 public:
  TBaseDataEnable() = default;
  void CopyDataFrom(const TBaseDataEnable& ABaseDataEnable);
  void SetPropertyEnable(const QString& APropName, bool IsEnable);
  // What setting a key's flag sets; resolved once when many objects are set.
  struct TEnableFlag {
    bool TBaseDataEnable::*Flag = nullptr;  // null: a name without a flag
    bool AlsoEditIndex = false;             // the border keys
  };
  static TEnableFlag EnableFlagOf(const QString& APropName);
  void SetPropertyEnable(const TEnableFlag& AFlag, bool IsEnable) {
    if (AFlag.Flag == nullptr) return;
    this->*AFlag.Flag = IsEnable;
    if (AFlag.AlsoEditIndex) FEditIndexEnable = IsEnable;
  }
  bool IsPropertyEnable(const QString& APropName) const;
  void ReadFromXML(pugi::xml_node ANode) override;
  void SaveToXML(pugi::xml_node ANode) override;

  void SetIsBackColorEnable(bool v) { FBackColorEnable = v; }
  void SetIsFontSizeEnable(bool v) { FFontSizeEnable = v; }
  void SetIsTextHAlignEnable(bool v) { FTextHAlignEnable = v; }
  void SetIsTextVAlignEnable(bool v) { FTextVAlignEnable = v; }
  void SetIsTextColorEnable(bool v) { FTextColorEnable = v; }
  void SetIsTextWordWrapEnable(bool v) { FTextWordWrapEnable = v; }
  void SetIsFontFamilyEnable(bool v) { FFontFamilyEnable = v; }
  void SetIsFontWeightEnable(bool v) { FFontWeightEnable = v; }
  void SetIsFontStylesEnable(bool v) { FFontStylesEnable = v; }
  void SetIsBorderVisibleEnable(bool v) { FBorderVisibleEnable = FEditIndexEnable = v; }
  void SetIsBorderColorEnable(bool v) { FBorderColorEnable = FEditIndexEnable = v; }
  void SetIsBorderLineWidthEnable(bool v) { FBorderLineWidthEnable = FEditIndexEnable = v; }
  void SetIsBorderDashModeEnable(bool v) { FBorderDashModeEnable = FEditIndexEnable = v; }
  void SetIsEditIndexEnable(bool v) { FEditIndexEnable = v; }
  // test seam: whether any of the fourteen flags is set.
  bool IsAnyPropertyEnable() const;

  bool FBackColorEnable = false;
  bool FFontSizeEnable = false;
  bool FTextHAlignEnable = false;
  bool FTextVAlignEnable = false;
  bool FTextColorEnable = false;
  bool FTextWordWrapEnable = false;
  bool FFontFamilyEnable = false;
  bool FFontWeightEnable = false;
  bool FFontStylesEnable = false;
  bool FBorderVisibleEnable = false;
  bool FBorderColorEnable = false;
  bool FBorderLineWidthEnable = false;
  bool FBorderDashModeEnable = false;
  bool FEditIndexEnable = false;

 protected:
  explicit TBaseDataEnable(const QHash<QString, QVariant>* AShared) : TBaseData(AShared) {}
  // The flag of a key; null for a name without one.
  static bool TBaseDataEnable::*FlagOf(const QString& APropName);
};

// Rows and columns.
class TBaseMultiData : public TBaseDataEnable {
 public:
  float FItemValue = 0;
  qint32 FItemIndex = -1;
  bool IsInvalid() const { return FItemIndex == -1; }
};

class TRowData : public TBaseMultiData {
 public:
  explicit TRowData(float AHeight);
  void ReadFromXML(pugi::xml_node ANode) override;
  void SaveToXML(pugi::xml_node ANode) override;

  bool FIsAutoHeight = true;
  // The component's business; not stored.
  TInteractiveEntry* Interactive = nullptr;
  __TFeskLink* Link = nullptr;
};

class TColData : public TBaseMultiData {
 public:
  explicit TColData(float AWidth);
  void ReadFromXML(pugi::xml_node ANode) override;
  void SaveToXML(pugi::xml_node ANode) override;
};

struct TCellLine {
  QPointF StartPoint;
  QPointF EndPoint;
  bool IsShow = true;
  TAlphaColor Color = 0xFFC5C5C5;
  TFeskStrokeDash DashMode = TFeskStrokeDash::SdSolid;
  float Thinckness = 1;
};

// The content of one cell.
class TCellData : public TBaseDataEnable {
 public:
  using TTextNotify = std::function<void(TCellData*)>;

  TCellData();
  // AFontFamily: the default family now, taken once for many new cells.
  explicit TCellData(const QString& AFontFamily);
  ~TCellData() override;

  using TBaseData::SetVariantProperty;
  void SetVariantProperty(const QString& APropName, const QVariant& Value) override;
  QVariant GetVariantProperty(const QString& APropName) const override;
  void ReadFromXML(pugi::xml_node ANode) override;
  void SaveToXML(pugi::xml_node ANode) override;

  void SetText(const QString& Value);
  const QString& Text() const { return FText; }
  float TextHeight() const { return FTextHeight; }
  TFeskFontInfo& FontInfo() const { return Font(); }
  // Copies the text and its eight text attributes, with one notification.
  void PasteTextFrom(const TCellData* AOtherCell);

  QObject* FCellControl = nullptr;
  TTextNotify FOnTextPropertyChange;
  bool FCanTriggerNotify = true;
  float FTextHeight = 30;
  bool IsOldVersion = false;
  // The left, top, right and bottom lines a legacy cell stored; held only
  // once read, as most cells never have them.
  using TLegacyLines = std::array<TCellLine, 4>;
  std::unique_ptr<TLegacyLines> FLegacyLines;

 protected:
  void NotifyTextChange();
  // A read "textStyles" keeps only the known members; the others are logged.
  void ReadLegacyBorders(pugi::xml_node ANode);

  // Made on first use, as the cell was made: most cells an edit makes or
  // frees never read their font.
  TFeskFontInfo& Font() const;

  mutable std::unique_ptr<TFeskFontInfo> FFontInfo;
  // The default family when the cell was made, with the values new cells of
  // it share; never freed, so cells point at it instead of counting copies.
  const TCellDefaults* FDefaults;
  QString FText;

 private:
  explicit TCellData(const TCellDefaults& ADefaults);
};

// A cell of the table: covers the rectangle of its rows and columns.
class TCellWrapper : public TCellData {
 public:
  TCellWrapper(TTableGrid* AGridDao, QPoint ARowRange, QPoint AColRange);
  // AFontFamily: as TCellData's.
  TCellWrapper(TTableGrid* AGridDao, QPoint ARowRange, QPoint AColRange, const QString& AFontFamily);
  // The family a new cell takes.
  static QString DefaultFontFamily();
  // Lines come and go with a cell each per row or column: the blocks of freed
  // cells are kept for the next cells made on the same thread.
  static void* operator new(std::size_t ASize);
  static void operator delete(void* ABlock, std::size_t ASize);

  QVariant GetVariantProperty(const QString& APropName) const override;
  void ResetIndexBounds();
  // A new content object (owned by the caller) with the text and the shown text attributes.
  std::unique_ptr<TCellData> CopyCellData() const;
  TCellLine GetCellLine(TPosDirection Direction) const;
  QVariant GetPropertyToShow(const QString& APropName) const;
  QRectF GetArea() const;
  QRect GetIndexBounds() const;
  // Whether it still stands in the table: on a live row and a live column.
  bool GetIsEnable() const { return HasLiveRow() && HasLiveCol(); }
  bool HasLiveRow() const;
  bool HasLiveCol() const;
  int GetRowCount() const;
  int GetColCount() const;
  // The shown edit index (the cell's own, or its rows', columns' or the table's).
  qint64 GetEditIndex() const;

  TAlphaColor GetBackColor() const;
  int GetFontSize() const;
  THoriAlign GetTextHAlign() const;
  TVertAlign GetTextVAlign() const;
  TAlphaColor GetTextColor() const;
  bool GetTextWordWrap() const;
  QString GetFontFamily() const;
  QString GetFontWeight() const;
  bool GetBorderVisible() const;
  TAlphaColor GetBorderColor() const;
  float GetBorderLineWidth() const;
  TFeskStrokeDash GetBorderDashMode() const;

  // Empties the row and column lists: the cell no longer covers anything.
  void Detach() {
    FRows.clear();
    FCols.clear();
  }
  void SetGridDao(TTableGrid* AGridDao) { FGridDao = AGridDao; }
  void AddRow(TRowData* ARow);
  void AddCol(TColData* ACol);
  // Most cells cover one row and one column: those are held without a heap block.
  using TRowList = QVarLengthArray<TRowData*, 1>;
  using TColList = QVarLengthArray<TColData*, 1>;
  const TRowList& Rows() const { return FRows; }
  const TColList& Cols() const { return FCols; }

 private:
  void InheritFontFromLines();
  bool IsLive(const TBaseMultiData* AItem, bool AIsRow) const;

  TRowList FRows;
  TColList FCols;
  TTableGrid* FGridDao;

 public:
  // Its place in the cell map's list of cells (kept by the map).
  std::size_t FMapIndex = 0;
  // Unique in the process: tells the cell from one made later in its freed block.
  const quint64 FSerial;
};

// The table-level data with the computed layout.
class TTableData : public TBaseDataEnable {
 public:
  QRectF GetCellArea(int ARowIndex, int AColIndex) const;
  QRectF GetRowArea(int ARowIndex) const;
  bool GetIsShow() const { return FIsShow && FIsParentShow; }

  QList<QRectF> FRowBounds;
  QList<QRectF> FColBounds;
  QList<float> FRowHeights;
  QList<float> FColWidths;
  QList<float> FRowsBottomY;
  QList<float> FColsRightX;
  qint32 FRowCount = 0;
  qint32 FColCount = 0;
  float FTableWidth = 0;
  float FTableHeight = 0;
  float FTableMinHeight = 0;
  TTableStyle FStyle = TTableStyle::tsNone;
  bool FIsShow = true;
  bool FIsParentShow = true;
  QString FText;
};

}  // namespace tavlo
