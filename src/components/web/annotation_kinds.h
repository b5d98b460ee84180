#pragma once

#include <QPainterPath>
#include <QRectF>
#include <utility>

#include "components/base/component_markers.h"
#include "components/base/fesk_text_component.h"
#include "foundation/named_enum.h"
#include "platform/canvas.h"

namespace tavlo {

class TFeskFactory;

TAVLO_ENUM(TFeskHCurlyDir, DrTop, DrBottom)
TAVLO_ENUM(TFeskVCurlyDir, DrLeft, DrRight)

// A coloured note with an optional red tab on its top edge.
class TFeskStickyNote : public TFeskTextComponent, public ICommentCom {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(tavlo::TRange* LineSpacingMultiple READ LineSpacingMultiple WRITE SetLineSpacingMultiple)
  Q_PROPERTY(bool TextWordWrap READ TextWordwrap WRITE SetTextWordWrap)
  Q_PROPERTY(bool IsShowTabBar READ IsShowTabBar WRITE SetIsShowTabBar)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)

 public:
  TFeskStickyNote(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                  int AZOrder);

  bool IsShowTabBar() const { return FIsShowTabBar; }
  void SetIsShowTabBar(bool Value);
  // The tab and the text rectangle for the current size.
  QRectF TabRect() const;
  QRectF TextRect() const;

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextWordWrapChanged(bool Value) override;
  void UpdatePropsEnabled() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  float FInitWidth = 109;
  bool FIsShowTabBar = true;
};

// A numbered marker: a disc when small, a rounded box otherwise.
class TFeskCallOut : public TFeskTextComponent, public ICommentCom {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(tavlo::TRange* LineSpacingMultiple READ LineSpacingMultiple WRITE SetLineSpacingMultiple)
  Q_PROPERTY(bool TextWordWrap READ TextWordwrap WRITE SetTextWordWrap)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)

 public:
  TFeskCallOut(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
               int AZOrder);

  // Whether the current size draws the rounded box rather than the disc.
  bool IsBoxShape() const;
  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextWordWrapChanged(bool Value) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
};

// What the two curly braces share: a brace along one edge with a caption beside
// it, the caption's default text and the drawing. Without a meta-object of its
// own, so each kind publishes its properties in its own order.
class TFeskCurlyBase : public TFeskTextComponent, public ICommentCom {
 public:
  using TFeskTextComponent::TFeskTextComponent;

  virtual QPainterPath BracePath() const = 0;
  virtual QRectF CaptionRect() const = 0;

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextWordWrapChanged(bool Value) override;

 protected:
  // The base's construction with the brace's colour, alignment and sizes.
  void ConstructCurly(const QSizeF& ASize);
  void DrawCom() override;
  // The caption's horizontal and vertical alignment.
  virtual std::pair<TTextAlign, TTextAlign> CaptionAlign() const = 0;
};

// A curly brace along one edge with a caption beside it.
class TFeskHCurly : public TFeskCurlyBase {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(tavlo::TFeskHCurlyDir HCurlyDirection READ HCurlyDirection WRITE SetHCurlyDirection)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(tavlo::TRange* LineSpacingMultiple READ LineSpacingMultiple WRITE SetLineSpacingMultiple)
  Q_PROPERTY(bool TextWordWrap READ TextWordwrap WRITE SetTextWordWrap)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)

 public:
  TFeskHCurly(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
              int AZOrder);

  TFeskHCurlyDir HCurlyDirection() const { return FHCurlyDirection; }
  void SetHCurlyDirection(TFeskHCurlyDir Value);
  QPainterPath BracePath() const override;
  QRectF CaptionRect() const override;

  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  std::pair<TTextAlign, TTextAlign> CaptionAlign() const override;

 private:
  TFeskHCurlyDir FHCurlyDirection = TFeskHCurlyDir::DrTop;
};

class TFeskVCurly : public TFeskCurlyBase {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(tavlo::TFeskVCurlyDir VCurlyDirection READ VCurlyDirection WRITE SetVCurlyDirection)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(tavlo::TRange* LineSpacingMultiple READ LineSpacingMultiple WRITE SetLineSpacingMultiple)
  Q_PROPERTY(bool TextWordWrap READ TextWordwrap WRITE SetTextWordWrap)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)

 public:
  TFeskVCurly(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
              int AZOrder);

  TFeskVCurlyDir VCurlyDirection() const { return FVCurlyDirection; }
  void SetVCurlyDirection(TFeskVCurlyDir Value);
  QPainterPath BracePath() const override;
  QRectF CaptionRect() const override;

  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  std::pair<TTextAlign, TTextAlign> CaptionAlign() const override;

 private:
  TFeskVCurlyDir FVCurlyDirection = TFeskVCurlyDir::DrLeft;
};

// A red cross over an area; the catalogue picture is its skin.
class TFeskRedX : public TFeskComponent, public ICommentCom {
  Q_OBJECT
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)

 public:
  TFeskRedX(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
            int AZOrder);

 protected:
  void DoConstruct() override;
};

// A scribbled-out area; the catalogue picture is its skin.
class TFeskScratchOut : public TFeskComponent, public ICommentCom {
  Q_OBJECT
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)

 public:
  TFeskScratchOut(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                  int AZOrder);

 protected:
  void DoConstruct() override;
};

void RegisterAnnotationKinds(TFeskFactory& AFactory);

}  // namespace tavlo
