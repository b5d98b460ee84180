/*
 * Declares three icon kinds and a plain webcam kind for the page editor. Each icon kind holds a
 * TLegacyIconState, which keeps the chosen icon with its turn and mirror flags and caches the
 * bitmap made from them. Setters and page loading change that state, doBeforePaint fills the
 * cache, and DrawCom paints from it, so the two paint steps must run in that order. Property texts
 * for the icon pass through SetIconData, the entry shared with the icon library.
 */
#pragma once

#include <QImage>
#include <memory>

#include "components/base/component_markers.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_text_component.h"
#include "components/basic/icon_button_kinds.h"
#include "foundation/named_enum.h"

namespace tavlo {

class TFeskFactory;
class TIconAssetData;

// The outline of the button, which decides both the fill and the corner radius of the border; it
// is stored as "buttonStyle".
TAVLO_ENUM(TFeskIconButtonStyle, ISCircle, ISRectangle, ISRoundRectangle)

// The icon handling the three earlier icon kinds share: a PNG icon (glyphs are
// ignored), turned then mirrored, recoloured, prepared before painting.
class TLegacyIconState {
 public:
  // Constructor and destructor are defined in the source file because TIconAssetData is only
  // declared here, and unique_ptr needs the full type to delete it.
  TLegacyIconState();
  ~TLegacyIconState();
  // Created in the constructor and emptied with Clear(), never reset to null, so it can be used
  // without a check.
  std::unique_ptr<TIconAssetData> IconData;
  // Null means "to be built": Prepare fills it before painting, and whatever alters the picture
  // resets it. Code that writes the fields below directly must reset it too.
  std::unique_ptr<QImage> DrawingBmp;
  TRotationAngle RotationAngle = TRotationAngle::TdZero;
  bool FlipHorizontal = false;
  bool FlipVertical = false;
  // Sets one of the values above; a change drops the prepared icon.
  template <typename T>
  bool Change(T& AField, T AValue) {
    // An equal value returns false and keeps the bitmap, so callers can skip the repaint and the
    // panel notice.
    if (AField == AValue) return false;
    AField = AValue;
    DrawingBmp.reset();
    return true;
  }
  // Copies another icon, or clears for none; the turn goes back to zero.
  void Apply(IIconAssetData* Value);
  // Builds the prepared icon from the icon's picture or AFallback.
  void Prepare(const QImage& AFallback, TAlphaColor AColor);
  // Reads the "icon" element and "URL"; writes them back.
  void Read(TFeskComponent& ACom, pugi::xml_node ComNode, const QString& AURL);
  // Writes only the icon's ID; the kinds write "URL", the turn and the mirror flags themselves.
  pugi::xml_node Write(pugi::xml_node ComNode) const;
};

// "IconButton": an icon in a circle, square or rounded square.
class TFeskIconButton : public TFeskComponent, public IComIconAsset {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,IconColor,BorderColor")
  Q_PROPERTY(tavlo::TRange* IconSize READ IconSize WRITE SetIconSize)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(tavlo::TFeskIconButtonStyle IconBorderMode READ IconBorderMode WRITE SetIconBorderMode)
  Q_PROPERTY(quint32 IconColor READ IconColor WRITE SetIconColor)
  Q_PROPERTY(QString IconData READ IconDataText WRITE SetIconDataText)
  Q_PROPERTY(tavlo::TRotationAngle RotationAngle READ RotationAngle WRITE SetRotationAngle)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool FlipHorizontal READ FlipHorizontal WRITE SetFlipHorizontal)
  Q_PROPERTY(bool FlipVertical READ FlipVertical WRITE SetFlipVertical)

 public:
  TFeskIconButton(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer, int AZOrder);
  ~TFeskIconButton() override;

  // Hands out the live range. Writing to it directly changes neither the width nor the screen,
  // which SetIconSize takes care of.
  TRange* IconSize() const { return FIconSize.get(); }
  void SetIconSize(const TRange* Value);
  TFeskIconButtonStyle IconBorderMode() const { return FIconBorderMode; }
  void SetIconBorderMode(TFeskIconButtonStyle Value);
  TAlphaColor IconColor() const { return FIconColor; }
  void SetIconColor(TAlphaColor Value);
  TIconAssetData* IconData() const { return FIcon.IconData.get(); }
  QString IconDataText() const;
  void SetIconDataText(const QString& Value);
  TRotationAngle RotationAngle() const { return FIcon.RotationAngle; }
  void SetRotationAngle(TRotationAngle Value);
  bool FlipHorizontal() const { return FIcon.FlipHorizontal; }
  void SetFlipHorizontal(bool Value);
  bool FlipVertical() const { return FIcon.FlipVertical; }
  void SetFlipVertical(bool Value);
  // Null until the first doBeforePaint, and again after a change until the next one.
  const QImage* DrawingIconBmp() const { return FIcon.DrawingBmp.get(); }
  // The rectangle the icon is drawn into.
  QRectF IconRect() const;
  // Copies the given icon, so the caller keeps its own; null clears it. The turn goes back to zero
  // in both cases.
  void SetIconData(IIconAssetData* Value) override;
  // Glyphs are refused for this kind: nothing changes.
  void SetSvgData(const ISvgAssetData* Value) override {}

  // Replaces the icon colour with the model's, if it has a readable one.
  void LoadModelDefaults() override;
  void UpdatePropsEnabled() override;
  void DoDoubleClickAfterSelected(float AX, float AY) override;
  bool DoExecuteReturnKey() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;
  // Prepares the icon that DrawCom uses; DrawCom doesn't build it itself.
  void doBeforePaint() override;

 protected:
  void DrawCom() override;

 private:
  TLegacyIconState FIcon;
  // The skin picture, used when no icon is set or its picture can't be found; it is tinted, turned
  // and mirrored like a chosen icon.
  QImage FDefaultIconBmp;
  TFeskIconButtonStyle FIconBorderMode = TFeskIconButtonStyle::ISCircle;
  // Side of the square button, from 8 to 128 in steps of 2.
  std::unique_ptr<TRange> FIconSize;
  // Opaque dark grey until the model or a stored page gives another colour.
  TAlphaColor FIconColor = 0xFF444444u;
};

// "IconLabel": an icon with a one-line caption below, left or right of it.
class TFeskIconLabel : public TFeskTextComponent, public IComIconAsset {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(tavlo::TRange* IconSize READ IconSize WRITE SetIconSize)
  Q_PROPERTY(tavlo::TFeskIconLabelDirection TextDirection READ TextDirection WRITE SetTextDirection)
  Q_PROPERTY(QString IconData READ IconDataText WRITE SetIconDataText)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(tavlo::TRotationAngle RotationAngle READ RotationAngle WRITE SetRotationAngle)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(bool FlipHorizontal READ FlipHorizontal WRITE SetFlipHorizontal)
  Q_PROPERTY(bool FlipVertical READ FlipVertical WRITE SetFlipVertical)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)

 public:
  TFeskIconLabel(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer, int AZOrder);
  ~TFeskIconLabel() override;

  TRange* IconSize() const { return FIconSize.get(); }
  // Measures the label again, since its box is derived from this size and the caption.
  void SetIconSize(const TRange* Value);
  TFeskIconLabelDirection TextDirection() const { return FDirection; }
  void SetTextDirection(TFeskIconLabelDirection Value);
  TIconAssetData* IconData() const { return FIcon.IconData.get(); }
  QString IconDataText() const;
  void SetIconDataText(const QString& Value);
  TRotationAngle RotationAngle() const { return FIcon.RotationAngle; }
  void SetRotationAngle(TRotationAngle Value);
  bool FlipHorizontal() const { return FIcon.FlipHorizontal; }
  void SetFlipHorizontal(bool Value);
  bool FlipVertical() const { return FIcon.FlipVertical; }
  void SetFlipVertical(bool Value);
  void SetIconData(IIconAssetData* Value) override;
  // Glyphs are ignored, and the current icon stays.
  void SetSvgData(const ISvgAssetData* Value) override {}

  void SetColor(TAlphaColor Value) override;
  void InitDefaultText() override;
  // Sets the size from the icon, the caption and the direction; it changes nothing when no canvas
  // can be had.
  void DoAutoSizeByText() override;
  void UpdatePropsEnabled() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;
  void doBeforePaint() override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  // Serves twice: as the icon when none is set, and as the backing picture while the border is
  // visible.
  QImage FDefaultBmp;
  TLegacyIconState FIcon;
  TFeskIconLabelDirection FDirection = TFeskIconLabelDirection::MiTextBottom;
  // Side of the icon square, not of the label. It starts with a range up to 128 in steps of 2;
  // loading replaces that with up to 64 in steps of 4.
  std::unique_ptr<TRange> FIconSize;
};

// "AlarmIcon": a grey icon in a nine-patch frame with a badge showing "2".
class TFeskAlarmIcon : public TFeskComponent, public IComIconAsset {
  Q_OBJECT
  Q_PROPERTY(tavlo::TRange* Size READ GetSize WRITE SetSize)
  Q_PROPERTY(QString IconData READ IconDataText WRITE SetIconDataText)
  Q_PROPERTY(tavlo::TRotationAngle RotationAngle READ RotationAngle WRITE SetRotationAngle)
  Q_PROPERTY(bool FlipHorizontal READ FlipHorizontal WRITE SetFlipHorizontal)
  Q_PROPERTY(bool FlipVertical READ FlipVertical WRITE SetFlipVertical)

 public:
  TFeskAlarmIcon(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer, int AZOrder);
  ~TFeskAlarmIcon() override;

  TRange* GetSize() const { return FSize.get(); }
  // Sets width and height together, so the component stays square. It hides the inherited SetSize,
  // which must be called with its class name.
  void SetSize(const TRange* Value);
  QString IconDataText() const;
  void SetIconDataText(const QString& Value);
  TRotationAngle RotationAngle() const { return FIcon.RotationAngle; }
  void SetRotationAngle(TRotationAngle Value);
  bool FlipHorizontal() const { return FIcon.FlipHorizontal; }
  void SetFlipHorizontal(bool Value);
  bool FlipVertical() const { return FIcon.FlipVertical; }
  void SetFlipVertical(bool Value);
  void SetIconData(IIconAssetData* Value) override;
  void SetSvgData(const ISvgAssetData* Value) override {}

  // The three areas of the drawing, from the height and width.
  QRectF BadgeRect() const;
  // The frame without the overhanging badge; IconRect() is cut out of it.
  QRectF BodyRect() const;
  QRectF IconRect() const;

  void UpdatePropsEnabled() override;
  void DoDoubleClickAfterSelected(float AX, float AY) override;
  bool DoExecuteReturnKey() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;
  void doBeforePaint() override;

 protected:
  // Sets the starting size and fetches the skin pictures; before it runs, the size value is 0 and
  // the pictures are null.
  void DoConstruct() override;
  void DrawCom() override;

 private:
  TLegacyIconState FIcon;
  std::unique_ptr<TRange> FSize;
  QImage FImgBorderBmp;
  // The middle part of the frame picture for nine-patch drawing, in that picture's own
  // coordinates; it stays empty without a model picture.
  QRectF FBorderSlices;
  // The badge with its digit, built on the first paint and kept from then on, unlike the icon's
  // bitmap.
  std::unique_ptr<QImage> FDrawingMsgBmp;
  QImage FMsgBmp;
  QImage FDefaultBmp;
};

// "Webcam": a fixed webcam picture, the catalogue's skin.
class TFeskAvatar : public TFeskComponent {
  Q_OBJECT
 public:
  // Gives the component its starting size of 200 by 180; everything else is inherited.
  TFeskAvatar(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer, int AZOrder);
};

}  // namespace tavlo
