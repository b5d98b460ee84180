#pragma once

#include <QImage>
#include <memory>

#include "components/base/basic_controls.h"
#include "components/base/component_markers.h"
#include "components/base/fesk_component.h"

namespace tavlo {

class TFeskFactory;
class TIconAssetData;
class TSvgAssetData;

// Registers the icon, the icon-button composites, the avatar and the earlier
// icon kinds.
void RegisterIconKinds(TFeskFactory& AFactory);

// Reads and writes the "icon" element of a kind's own element: "ID",
// "iconFontName" and "iconCode" are always written (the element is reused when
// present); the "URL" beside it goes through the kind's typed writer.
struct TStoredIconRef {
  QString ID;
  QString FontName;
  qint32 FontCode = -1;
  bool HasElement = false;
  static TStoredIconRef Read(pugi::xml_node ComNode);
};
pugi::xml_node WriteStoredIconElement(pugi::xml_node ComNode, const QString& AID);
void WriteStoredIconGlyph(pugi::xml_node AIconNode, const QString& AFontName, qint32 AFontCode);
// Has the page editor switch the main window's library to the icons.
void OpenIconLibraryFor(TFeskComponent& ACom);

// "Icon": one icon of the icon libraries, a PNG icon recoloured to the
// component colour (mirrored, then turned) or an icon-font glyph shown by a
// child SVG control (tinted and mirrored).
class TFeskIcon : public TFeskComponent, public IComIconAsset {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(QString IconData READ IconDataText WRITE SetIconDataText)
  Q_PROPERTY(QString SvgData READ SvgDataText WRITE SetSvgDataText)
  Q_PROPERTY(tavlo::TRotationAngle RotationAngle READ RotationAngle WRITE SetRotationAngle)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)

 public:
  using TPropChangeActions = TEnumSet<TBasicIconPropChangeAction>;

  TFeskIcon(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer, int AZOrder);
  ~TFeskIcon() override;

  TIconAssetData* IconData() const { return FIconData.get(); }
  TSvgAssetData* SvgData() const { return FSvgData.get(); }
  void SetIconData(IIconAssetData* Value) override;
  void SetSvgData(const ISvgAssetData* Value) override;
  QString IconDataText() const;
  void SetIconDataText(const QString& Value);
  QString SvgDataText() const;
  void SetSvgDataText(const QString& Value);
  TRotationAngle RotationAngle() const { return FRotationAngle; }
  void SetRotationAngle(TRotationAngle Value);
  bool FlipHorizontal() const { return FFlipHorizontal; }
  void SetFlipHorizontal(bool Value);
  bool FlipVertical() const { return FFlipVertical; }
  void SetFlipVertical(bool Value);
  bool IsExistFontIcon() const;
  const TPropChangeActions& PropChangeActions() const { return FPropChangeActions; }
  // The prepared PNG icon; none until the next paint prepares it.
  const QImage* DrawingBmp() const { return FDrawingBmp.get(); }
  // The glyph's control, once a glyph needed one.
  TBasicSvgImage* SvgImage() const { return FSvgImage; }

  void SetColor(TAlphaColor Value) override;
  void UpdatePropsEnabled() override;
  void InitInteractiveCmdsSupported() override;
  void DoSetIsShowInParent(bool Value) override;
  void DoDoubleClickAfterSelected(float AX, float AY) override;
  bool DoExecuteReturnKey() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;
  void doBeforePaint() override;

 protected:
  void DoConstruct() override;
  void Paint(QPainter* painter) override;
  void Resize() override;
  void DrawCom() override;

 private:
  void RefreshIcon();
  void CreateSvgImage();
  void PrepareGlyph();

  std::unique_ptr<QImage> FDrawingBmp;
  TRotationAngle FRotationAngle = TRotationAngle::TdZero;
  bool FFlipHorizontal = false;
  bool FFlipVertical = false;
  TBasicSvgImage* FSvgImage = nullptr;  // a child item, owned by the component
  TPropChangeActions FPropChangeActions;
  std::unique_ptr<TIconAssetData> FIconData;
  std::unique_ptr<TSvgAssetData> FSvgData;
};

}  // namespace tavlo
