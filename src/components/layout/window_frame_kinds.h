/*
 * Declares two text components that draw a window frame, one for a desktop window and one for a
 * browser. Both override the same drawing hooks of their base class. The places of their parts are
 * kept in fields that const accessors hand out by reference, so a caller reads what the last
 * drawing left there, and nothing before the first one. The desktop frame also owns two range
 * objects for its bar heights and overrides the XML hooks, while the browser frame leaves storage
 * to its base.
 */
#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <memory>

#include "components/base/fesk_text_component.h"
#include "core/range.h"

namespace tavlo {

// A desktop window frame: title bar with window buttons, a bottom bar and a
// drag handle.
class TFeskTitleWindow : public TFeskTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BorderColor")
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(tavlo::TRange* VScrollProgress READ VScrollProgress WRITE SetVScrollProgress)
  Q_PROPERTY(bool ShowVerticalScrollBar READ ShowVerticalScrollBar WRITE SetShowVerticalScrollBar)
  Q_PROPERTY(bool ShowDrag READ ShowDrag WRITE SetShowDrag)
  Q_PROPERTY(bool ShowMin READ ShowMin WRITE SetShowMin)
  Q_PROPERTY(bool ShowMax READ ShowMax WRITE SetShowMax)
  Q_PROPERTY(bool ShowClose READ ShowClose WRITE SetShowClose)
  Q_PROPERTY(tavlo::TRange* TopHeight READ TopHeight WRITE SetTopHeight)
  Q_PROPERTY(tavlo::TRange* BottomHeight READ BottomHeight WRITE SetBottomHeight)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)

 public:
  TFeskTitleWindow(TFeskGroup* AParentGroup, const QString& AComTypeID,
                   IPageWorkerLayer* APageLayer, int AZOrder);

  bool ShowMin() const { return FShowMin; }
  bool ShowMax() const { return FShowMax; }
  bool ShowClose() const { return FShowClose; }
  bool ShowDrag() const { return FShowDrag; }
  void SetShowMin(bool Value);
  void SetShowMax(bool Value);
  void SetShowClose(bool Value);
  void SetShowDrag(bool Value);
  // Lends the range while the window keeps ownership, so the caller must not delete it. The
  // pointer is not const, so a caller can change the range in place without passing through
  // SetTopHeight.
  TRange* TopHeight() const { return FTopHeight.get(); }
  TRange* BottomHeight() const { return FBottomHeight.get(); }
  void SetTopHeight(const TRange* Value);
  void SetBottomHeight(const TRange* Value);
  // Where the last drawing put close, maximise and minimise (those shown).
  const QList<QRectF>& ButtonRects() const { return FButtonRects; }

  QRectF GetSnapAlignInnerRect() override;
  void LoadModelDefaults() override;
  void InitDefaultText() override;
  // The two XML methods have to agree on names and formats: a property added to one needs its
  // counterpart in the other, or it is lost between saving and loading.
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  // Returning a QImage by value is cheap, since Qt shares the pixels until one of the copies is
  // changed.
  QImage Asset(int AIndex) const;

  bool FShowMin = false;
  bool FShowMax = false;
  bool FShowClose = false;
  bool FShowDrag = false;
  // Both pointers are null until something assigns them, because they have no initialiser here.
  std::unique_ptr<TRange> FTopHeight;
  std::unique_ptr<TRange> FBottomHeight;
  // ButtonRects() returns a reference to this list, so copy it if the places must outlive the next
  // drawing.
  QList<QRectF> FButtonRects;
};

// A web browser frame from the catalogue picture, with a page title and an
// address.
class TFeskBrowserWindow : public TFeskTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(bool ShowVerticalScrollBar READ ShowVerticalScrollBar WRITE SetShowVerticalScrollBar)
  Q_PROPERTY(tavlo::TRange* VScrollProgress READ VScrollProgress WRITE SetVScrollProgress)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)

 public:
  TFeskBrowserWindow(TFeskGroup* AParentGroup, const QString& AComTypeID,
                     IPageWorkerLayer* APageLayer, int AZOrder);

  const QStringList& Lines() const { return FStrList; }
  // Where the last drawing wrote the title and the address (empty when not drawn).
  const QRectF& TitleRect() const { return FTitleRect; }
  const QRectF& AddressRect() const { return FAddressRect; }

  QRectF GetSnapAlignInnerRect() override;
  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  QStringList FStrList;
  // A default QRectF is empty, so both accessors report an empty rectangle before the first
  // drawing.
  QRectF FTitleRect;
  QRectF FAddressRect;
};

}  // namespace tavlo
