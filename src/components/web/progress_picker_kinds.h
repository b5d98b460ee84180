/*
 * Declares five web-form components that share one pattern: published Qt properties, setters,
 * construction through DoConstruct and painting through DrawCom. The ring and the bar keep their
 * own progress object and colours, and both override the XML pair so that this state can be stored
 * with the page. The swatch, the number box and the date box lean on their base class for colour,
 * border, width and text, and add little or no state. The bar also keeps pictures between paints,
 * so its source picture and its derived tile have to stay in step.
 */
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <memory>

#include "components/base/fesk_text_component.h"
#include "core/range.h"
#include "foundation/named_enum.h"

namespace tavlo {

// A forward declaration is enough here, because the factory is only passed by reference to the
// registration function.
class TFeskFactory;

TAVLO_ENUM(TFeskProgressStyle, MfBar, MfStripe)

// A ring filled clockwise from the top by the progress, labelled with it.
class TFeskCircleProgresser : public TFeskTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "IndicatorColor,TrackColor,TextColor")
  Q_PROPERTY(tavlo::TRange* Progress READ Progress WRITE SetProgress)
  Q_PROPERTY(tavlo::TRange* Thickness READ Thickness WRITE SetThickness)
  Q_PROPERTY(quint32 IndicatorColor READ IndicatorColor WRITE SetIndicatorColor)
  Q_PROPERTY(quint32 TrackColor READ TrackColor WRITE SetTrackColor)
  Q_PROPERTY(quint32 TextColor READ TextColor WRITE SetTextColor)
  Q_PROPERTY(int TextSize READ TextSize WRITE SetTextSize)
  Q_PROPERTY(tavlo::TFontStylesEnum* StylesEnum READ GetStylesEnum WRITE SetStylesEnum)
  Q_PROPERTY(QString TextFontFamily READ GetTextFontFamily WRITE SetTextFontFamily)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)

 public:
  // A component is not ready once its constructor returns: the virtual DoConstruct is a separate
  // step, since a virtual call made by a base constructor would not reach the overrides declared
  // here.
  TFeskCircleProgresser(TFeskGroup* AParentGroup, const QString& AComTypeID,
                        IPageWorkerLayer* APageLayer, int AZOrder);
  ~TFeskCircleProgresser() override;

  // The pointer is borrowed: FProgress keeps ownership, so a caller must not delete it or hold it
  // longer than the component lives. It is null for as long as FProgress has not been given an
  // object.
  TRange* Progress() const { return FProgress.get(); }
  void SetProgress(const TRange* Value);
  TRange* Thickness() const { return FThickness.get(); }
  void SetThickness(const TRange* Value);
  // The property is published as quint32 while the getter returns TAlphaColor, so the two types
  // must stay convertible both ways for the property system to read and write the colour.
  TAlphaColor IndicatorColor() const { return FIndicatorColor; }
  void SetIndicatorColor(TAlphaColor Value);
  TAlphaColor TrackColor() const { return FTrackColor; }
  void SetTrackColor(TAlphaColor Value);

  // The indicator's outline for the local rectangle and the current values.
  QPainterPath BuildIndicatorPath() const;
  // The label: the progress rounded, then "%".
  QString ProgressText() const;

  bool GetInputerFlag() override { return true; }
  void UpdatePropsEnabled() override;
  void InitInteractiveCmdsSupported() override;
  // This and XMLToProperty form a pair: a value written under a name by one has to be read under
  // the same name by the other, or it is lost when a page is stored and loaded again.
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  // Has no initial value here, so it starts null and has to be filled before anything reads the
  // progress through it.
  std::unique_ptr<TRange> FProgress;
  TStrokeBrush FStroke;
  std::unique_ptr<TRange> FThickness;
  // The top byte is the alpha, so 0xFF makes both starting colours fully opaque; a value such as
  // 0x0041C7DB would be fully transparent.
  TAlphaColor FIndicatorColor = 0xFF41C7DBu;
  TAlphaColor FTrackColor = 0xFFDDDDDDu;
};

// A horizontal bar, filled up to the progress or striped with a picture.
class TFeskProgressBar : public TFeskComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "IndicatorColor,TrackColor,BorderColor")
  Q_PROPERTY(tavlo::TRange* Progress READ Progress WRITE SetProgress)
  Q_PROPERTY(tavlo::TFeskProgressStyle BarStyle READ BarStyle WRITE SetBarStyle)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(quint32 IndicatorColor READ IndicatorColor WRITE SetIndicatorColor)
  Q_PROPERTY(quint32 TrackColor READ TrackColor WRITE SetTrackColor)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)

 public:
  // Unlike the number box and the date box, the bar publishes Height beside Width, so both of its
  // dimensions can be edited as properties.
  TFeskProgressBar(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                   int AZOrder);
  ~TFeskProgressBar() override;

  // Borrowed from FProgress in the same way as in the ring: the component stays the owner.
  TRange* Progress() const { return FProgress.get(); }
  void SetProgress(const TRange* Value);
  TFeskProgressStyle BarStyle() const { return FStyle; }
  void SetBarStyle(TFeskProgressStyle Value);
  TAlphaColor IndicatorColor() const { return FIndicatorColor; }
  void SetIndicatorColor(TAlphaColor Value);
  TAlphaColor TrackColor() const { return FTrackColor; }
  void SetTrackColor(TAlphaColor Value);
  // The stripe tile kept between paints; null until a striped paint needs it.
  const QImage& StripeTile() const { return FDrawBmp; }
  // test seam: the picture the stripes are made of, as a catalogue entry gives it.
  void SetProgressThumb(const QImage& Value);

  void UpdatePropsEnabled() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  // Both drawing helpers are handed the bar's rectangle instead of working it out, so the caller
  // decides the geometry once and the two styles cannot drift apart. Neither is const, which lets
  // the striped one fill the kept tile.
  void DrawPlainBar(TCanvas& ACanvas, const QRectF& ABar);
  void DrawStripedBar(TCanvas& ACanvas, const QRectF& ABar);

  // Derived from FProgressThumbBmp and kept only to spare work between paints. Whatever changes
  // the look of the stripes has to reset it to a null image, or the next paint would still show
  // the old tile.
  QImage FDrawBmp;
  // The source picture. It is kept apart from the tile so that a new tile can always be made from
  // the untouched original.
  QImage FProgressThumbBmp;
  std::unique_ptr<TRange> FProgress;
  TFeskProgressStyle FStyle = TFeskProgressStyle::MfBar;
  TAlphaColor FIndicatorColor = 0xFF999999u;
  TAlphaColor FTrackColor = 0xFFFFFFFFu;
};

// A colour swatch with a grey corner mark.
class TFeskColorPicker : public TFeskComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)

 public:
  // Adds no fields: Color and SetColor come from the base class, and with no XML overrides here
  // the storing of the colour is left to the base as well.
  TFeskColorPicker(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                   int AZOrder);

 protected:
  void DoConstruct() override;
  void DrawCom() override;
};

// A number box with up and down arrows.
class TFeskNumericStepper : public TFeskTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BorderColor")
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)

 public:
  // Holds no state of its own. Only Width is published, so the height is not offered for editing
  // as a property.
  TFeskNumericStepper(TFeskGroup* AParentGroup, const QString& AComTypeID,
                      IPageWorkerLayer* APageLayer, int AZOrder);

  void LoadModelDefaults() override;
  void InitDefaultText() override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
};

// A date box with a calendar picture at its right end.
class TFeskDateTimePicker : public TFeskTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BorderColor")
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)

 public:
  TFeskDateTimePicker(TFeskGroup* AParentGroup, const QString& AComTypeID,
                      IPageWorkerLayer* APageLayer, int AZOrder);

  // The square the calendar picture is drawn into.
  QRectF CalendarRect() const;
  void LoadModelDefaults() override;
  void InitDefaultText() override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  // The picture is held by value. QImage shares its pixels between copies, so keeping one in each
  // date box stays cheap.
  QImage FCalendarThumb;
};

void RegisterProgressPickerKinds(TFeskFactory& AFactory);

}  // namespace tavlo
