/*
 * Declares the search field and the link, two text components that differ in who sets their size.
 * The search field is edited in preview through IComEdit and keeps its icon in two forms, a source
 * and a tinted copy that is cleared by setters and filled again before a paint. The link stores
 * its measured text width, which serves both auto sizing and alignment. In both, IconRect and
 * TextRect derive the layout from the current state and are not stored.
 */
#pragma once

#include <QImage>
#include <memory>

#include "components/base/fesk_text_component.h"
#include "components/base/text_interfaces.h"
#include "components/basic/kind_support.h"
#include "core/editor_types.h"

namespace tavlo {

class TFeskFactory;

// A rounded search field with a magnifier; typed into in preview.
class TFeskSearchBox : public TFeskTextComponent, public IComEdit {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "BorderColor,Color")
  Q_PROPERTY(tavlo::TFeskComStatus1 Status READ Status1 WRITE SetStatus1)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(bool IsAutoSize READ IsAutoSize WRITE SetIsAutoSize)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(tavlo::TRange* Radius READ GetRadius WRITE SetRadius)
  Q_PROPERTY(bool RadiusIsPercent READ GetRadiusIsPercent WRITE SetRadiusIsPercent)
  Q_PROPERTY(tavlo::TFeskTextDirection TextDirection READ TextDirection WRITE SetTextDirection)

 public:
  TFeskSearchBox(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                 int AZOrder);
  ~TFeskSearchBox() override;

  TFeskComStatus1 Status1() const { return FStatus; }
  void SetStatus1(TFeskComStatus1 Value);
  // Forwarded from the radius object, as is the percent flag, so the component keeps no second
  // copy that could disagree with it.
  TRange* GetRadius() const;
  bool GetRadiusIsPercent() const;
  void SetRadius(const TRange* Value);
  void SetRadiusIsPercent(bool Value);
  TRadiusObject* RadiusObject() const { return FRadiusObject.get(); }
  TFeskTextDirection TextDirection() const { return FTextDirection; }
  void SetTextDirection(TFeskTextDirection Value);
  // The icon's square and the text's span for the current size and direction.
  QRectF IconRect() const;
  QRectF TextRect() const;
  // The recoloured icon as last made; null after a change until the next paint.
  const QImage& IconDrawing() const { return FIconDrawingBmp; }
  // test seam: the magnifier picture, as a catalogue entry gives it.
  void SetIconBitmap(const QImage& Value);

  // Overridden because the icon takes its colour from the border: the base stores the colour and
  // this class drops the tinted copy.
  void SetBorderColor(TAlphaColor Value) override;
  QString GetPlaceHolder() const override { return QString(); }
  TEditInputModel GetInputModel() const override { return TEditInputModel::emText; }
  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void ClearText() override;
  void DoAutoSizeByText() override;
  void DoSetIsAutoSize(bool Value) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  // Runs ahead of DrawCom and makes the tinted icon if it is missing, so DrawCom can simply use
  // what is there.
  void doBeforePaint() override;
  void DrawCom() override;
  // Has the radius object check a pixel radius again after a size change; a percentage needs no
  // such check.
  void Resize() override;

 private:
  // The untinted original. Each new tint starts from it, so repeated colour changes do not build
  // on one another.
  QImage FIconBmp;
  QImage FIconDrawingBmp;
  TFeskComStatus1 FStatus = TFeskComStatus1::CsEnabled;
  // Set once in DoConstruct and used as the least height when sizing to the text.
  float FDefaultHeight = 0;
  // Must stay declared before FRadiusObject: the constructor passes its address to the radius
  // object, and members are built in declaration order and destroyed in reverse, so the owner
  // outlives its user.
  TComRadiusOwner FRadiusOwner{this};
  std::unique_ptr<TRadiusObject> FRadiusObject;
  TFeskTextDirection FTextDirection = TFeskTextDirection::tdRight;
};

// Underlined text as wide as itself.
class TFeskALink : public TFeskTextComponent, public IAutoResetPositionCom {
  Q_OBJECT
  Q_PROPERTY(bool IsAutoSize READ IsAutoSize WRITE SetIsAutoSize)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(QString ExternalURL READ ExternalURL WRITE SetExternalURL)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)

 public:
  TFeskALink(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
             int AZOrder);

  // The width of the text as last measured, which equals the link's own width only while auto
  // sizing is on. It is 0 before the first measure.
  float ActualWidth() const { return FActualWidth; }
  // Where the text is written for the current width and alignment.
  QRectF TextRect();

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void DoAutoSizeByText() override;
  void DoSetIsAutoSize(bool Value) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  float FActualWidth = 0;
};

void RegisterSearchLinkKinds(TFeskFactory& AFactory);

}  // namespace tavlo
