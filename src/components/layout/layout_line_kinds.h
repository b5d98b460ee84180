/*
 * Declares the layout components that are drawn from a few lines: splitters, scroll bar pictures,
 * a group box and rules. DoConstruct sets the start size and DrawCom paints from the current size
 * and properties. The scroll bar and the rule base each leave one virtual method to their
 * subclasses, so an orientation differs in its sizes and geometry and shares properties, storage
 * and the drawing sequence. Ranges are owned by the component and handed out as bare pointers.
 */
#pragma once

#include <QRectF>
#include <QVector>
#include <memory>

#include "components/base/fesk_text_component.h"
#include "core/editor_types.h"
#include "core/range.h"

namespace tavlo {

class TFeskFactory;

// A horizontal divider with a grip of three dots in its middle.
class TFeskHSplitter : public TFeskComponent {
  Q_OBJECT
  Q_PROPERTY(float Width READ Width WRITE SetWidth)

 public:
  TFeskHSplitter(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                 int AZOrder);
  // The three grip squares for the current size.
  QVector<QRectF> GripRects() const;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
};

// The upright counterpart of TFeskHSplitter, with its lines left and right and the dots stacked.
// It publishes Height where the other publishes Width.
class TFeskVSplitter : public TFeskComponent {
  Q_OBJECT
  Q_PROPERTY(float Height READ Height WRITE SetHeight)

 public:
  TFeskVSplitter(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                 int AZOrder);
  // Computed anew from the local rectangle at each call, so the result holds until the next
  // resize.
  QVector<QRectF> GripRects() const;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
};

// A scroll bar picture whose thumb position is a property.
class TFeskHorizontalScrollBar : public TFeskComponent {
  Q_OBJECT
  Q_PROPERTY(tavlo::TRange* Progress READ Progress WRITE SetProgress)

 public:
  TFeskHorizontalScrollBar(TFeskGroup* AParentGroup, const QString& AComTypeID,
                           IPageWorkerLayer* APageLayer, int AZOrder);
  ~TFeskHorizontalScrollBar() override;

  // The range stays owned by this object, so callers must not delete it. Writing into it directly
  // does not repaint; SetProgress does.
  TRange* Progress() const { return FProgress.get(); }
  void SetProgress(const TRange* Value);

  // These extend the base class's storage with the progress value; loading clamps it to the
  // current limits.
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
  // The step that depends on the orientation; DrawCom calls it after the base drawing.
  virtual void DrawScrollBar();

 private:
  std::unique_ptr<TRange> FProgress;
};

// Inherits the progress property and its storage, and replaces the start sizes and the drawing
// step.
class TFeskVerticalScrollbar : public TFeskHorizontalScrollBar {
  Q_OBJECT

 public:
  TFeskVerticalScrollbar(TFeskGroup* AParentGroup, const QString& AComTypeID,
                         IPageWorkerLayer* APageLayer, int AZOrder);

 protected:
  void DoConstruct() override;
  void DrawScrollBar() override;
};

// A frame with its caption set into the top edge.
class TFeskGroupBox : public TFeskTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BorderColor")
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)

 public:
  TFeskGroupBox(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                int AZOrder);

  // The frame's outline, open where the caption sits, and the caption's rectangle.
  QPainterPath FramePath(qreal ACaptionWidth, qreal ACaptionHeight) const;
  // Expects the text size measured with the component's font, the same numbers that go to
  // FramePath, so that text and gap fit together.
  QRectF CaptionRect(qreal ACaptionWidth, qreal ACaptionHeight) const;

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  QRectF GetSnapAlignInnerRect() override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
};

// A straight line of a thickness and dash style across the middle.
class TFeskRuleBase : public TFeskComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(tavlo::TFeskStrokeDash DashMode READ DashMode WRITE SetDashMode)
  Q_PROPERTY(tavlo::TRange* Thickness READ Thickness WRITE SetThickness)

 public:
  TFeskRuleBase(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                int AZOrder);
  ~TFeskRuleBase() override;

  // Owned by the rule, like the scroll bar's range. A change written straight into it shows at the
  // next paint.
  TRange* Thickness() const { return FThickness.get(); }
  void SetThickness(const TRange* Value);
  TFeskStrokeDash DashMode() const { return FDashMode; }
  void SetDashMode(TFeskStrokeDash Value);
  // The line's two ends for the current size and thickness.
  virtual QLineF RuleLine() const = 0;

  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  // Created in the constructor and kept for the object's whole life; SetThickness and loading
  // change its value in place.
  std::unique_ptr<TRange> FThickness;
  TFeskStrokeDash FDashMode = TFeskStrokeDash::SdSolid;
};

// Runs from left to right at half the component's height.
class TFeskHRule : public TFeskRuleBase {
  Q_OBJECT

 public:
  TFeskHRule(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
             int AZOrder);
  QLineF RuleLine() const override;

 protected:
  void DoConstruct() override;
};

// Runs from top to bottom at half the component's width.
class TFeskVRule : public TFeskRuleBase {
  Q_OBJECT

 public:
  TFeskVRule(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
             int AZOrder);
  QLineF RuleLine() const override;

 protected:
  void DoConstruct() override;
};

void RegisterLayoutLineKinds(TFeskFactory& AFactory);

}  // namespace tavlo
