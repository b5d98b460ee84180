/*
 * Puts text on a page in four forms, all built on one text base class whose hooks they override
 * for defaults, measuring, painting and storage. The text itself lives in the base; the classes
 * here keep values derived from it or from the last paint, such as a measured width, a text
 * without markup or a split caption, and their getters report the latest such pass. The label and
 * the text area also accept a value through the auto-fit interface, while the two input boxes
 * share the radius object and its owner.
 */
#pragma once

#include <QMargins>
#include <QString>
#include <memory>

#include "components/base/fesk_text_component.h"
#include "components/basic/kind_support.h"
#include "core/auto_fit_interfaces.h"
#include "core/editor_types.h"

namespace tavlo {

// One line of text that sizes itself to the text.
class TFeskLabel : public TFeskTextComponent, public IAutoFitTextCom, public IAutoResetPositionCom {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(bool IsAutoSize READ IsAutoSize WRITE SetIsAutoSize)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)

 public:
  TFeskLabel(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
             int AZOrder);
  // Width of the text as last measured, rounded to a whole unit. It equals the component width
  // under auto size but may differ from a width set by hand.
  float ActualWidth() const { return FActualWidth; }

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  // Records the text width in either mode, but resizes the component only when auto size is on.
  void DoAutoSizeByText() override;
  void DoSetIsAutoSize(bool Value) override;

  // IAutoFitTextCom
  void SetFitValue(const QVariant& Value) override { SetMultilineText(Value.toString()); }
  // The three answers below describe one target: a single text written to the Text property, the
  // same one SetFitValue changes.
  TAutoFitType GetFitType() override { return TAutoFitType::ftText; }
  QString GetFitPropName() override { return QStringLiteral("Text"); }
  bool GetNeedMultiText() override { return false; }

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  // Zero until the first measurement; DrawCom aligns the text by it, so it has to be current
  // before painting.
  float FActualWidth = 0;
};

// A single-line input box with placeholder, input model and rounded corners.
class TFeskTextInput : public TFeskTextComponent, public IComEdit {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BorderColor")
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(bool IsAutoSize READ IsAutoSize WRITE SetIsAutoSize)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(bool CanInput READ CanInput WRITE SetCanInput)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(QString PlaceHolder READ GetPlaceHolder WRITE SetPlaceHolder)
  Q_PROPERTY(tavlo::TEditInputModel InputModel READ GetInputModel WRITE SetInputModel)
  Q_PROPERTY(tavlo::TRange* Radius READ GetRadius WRITE SetRadius)
  Q_PROPERTY(bool RadiusIsPercent READ GetRadiusIsPercent WRITE SetRadiusIsPercent)

 public:
  TFeskTextInput(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                 int AZOrder);

  bool CanInput() const { return FCanInput; }
  // Also switches typing in preview, which assigning FCanInput alone would not do.
  void SetCanInput(bool Value);
  QString GetPlaceHolder() const override { return FPlaceHolder; }
  void SetPlaceHolder(const QString& Value);
  TEditInputModel GetInputModel() const override { return FInputModel; }
  // May change the text: switching to the number model replaces text that is not a number, as
  // ValidateNumberText describes.
  void SetInputModel(TEditInputModel Value);
  // This is the live range, the one whose Max and Value are adjusted in Resize, not a snapshot.
  TRange* GetRadius() const { return FRadiusObject->Radius(); }
  bool GetRadiusIsPercent() const { return FRadiusObject->IsPercent(); }
  // Measures again as well as repainting, because the automatic width includes the radius.
  void SetRadius(const TRange* Value);
  void SetRadiusIsPercent(bool Value);
  // Remains owned by this component; the pointer must not be deleted or kept longer than the
  // component.
  TRadiusObject* RadiusObject() const { return FRadiusObject.get(); }
  // Height recorded at construction, and the least height that auto sizing will choose.
  float DefaultHeight() const { return FDefaultHeight; }

  // Outside the number model, or a number as the model reads it, nothing
  // happens; otherwise a non-empty text becomes "123".
  void ValidateNumberText();

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  // Runs the number check after the base has taken the text, so under the number model the stored
  // text can differ from the value passed in.
  void doTextChanged(const QString& Value) override;
  // Makes room for the text, the inner padding and both corner radii, and never goes below the
  // default height.
  void DoAutoSizeByText() override;
  void DoSetIsAutoSize(bool Value) override;
  // Neither rotation nor text colour.
  void InitInteractiveCmdsSupported() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
  // Recomputes the radius limit from the new height and lowers a radius that no longer fits.
  void Resize() override;

 private:
  // Declared before FRadiusObject, which is given its address: members are built in this order and
  // destroyed in reverse, so the owner outlives the object.
  TComRadiusOwner FRadiusOwner{this};
  float FDefaultWidth = 0;
  // Taken from the height at the end of sizing in DoConstruct; later resizes do not touch it.
  float FDefaultHeight = 0;
  bool FCanInput = true;
  // Shown in grey when the text is empty or only blanks, and not masked under the password model.
  QString FPlaceHolder;
  TEditInputModel FInputModel = TEditInputModel::emText;
  std::unique_ptr<TRadiusObject> FRadiusObject;
};

// Multi-line text in a box, with an optional vertical scroll bar.
class TFeskTextArea : public TFeskTextComponent, public IAutoFitTextCom {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BorderColor")
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool ShowVerticalScrollBar READ ShowVerticalScrollBar WRITE SetShowVerticalScrollBar)
  Q_PROPERTY(tavlo::TRange* VScrollProgress READ VScrollProgress WRITE SetVScrollProgress)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(tavlo::TTextVAlignEnum* TextVAlignEnum READ GetTextVAlignEnum WRITE SetTextVAlignEnum)
  Q_PROPERTY(tavlo::TRange* LineSpacingMultiple READ LineSpacingMultiple WRITE SetLineSpacingMultiple)
  Q_PROPERTY(bool TextWordWrap READ TextWordwrap WRITE SetTextWordWrap)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)

 public:
  TFeskTextArea(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                int AZOrder);

  // A sample paragraph; ClearFill empties the text.
  void AutoFill();
  void ClearFill() { SetMultilineText(QString()); }

  // IAutoFitTextCom
  void SetFitValue(const QVariant& Value) override { SetMultilineText(Value.toString()); }
  // Differs from the label's answers in the property name and in asking for multi-line text.
  TAutoFitType GetFitType() override { return TAutoFitType::ftText; }
  QString GetFitPropName() override { return QStringLiteral("MultilineText"); }
  bool GetNeedMultiText() override { return true; }
  // The text the inner text control shows, as of the last paint.
  const QString& ShownText() const { return FShownText; }
  // The inner text control's margins (left, top, right, bottom).
  const QMarginsF& TextMargins() const { return FTextMargins; }

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  // Refreshes the shown text at once, so ShownText is right even before the next paint.
  void doTextChanged(const QString& Value) override;
  // Hiding the border also turns the vertical scroll bar off; showing it again does not bring the
  // bar back.
  void DoSetBorderVisible(bool Value) override;
  void UpdatePropsEnabled() override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
  void doBeforePaint() override;

 private:
  // Has to run after a change to the border or the scroll bars; doBeforePaint calls it too, which
  // catches changes made elsewhere.
  void UpdateTextCtlMargins();

  // FText with its markup stripped. It is derived, so a value written here is lost at the next
  // paint.
  QString FShownText;
  QMarginsF FTextMargins;
  // Counts towards the margins only while the border is visible.
  float FStrokeThickness = 1;
};

// A caption and an input box drawn from one text split at its first comma.
class TFeskLabelTextInput : public TFeskTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "BorderColor,Color")
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(tavlo::TFeskComStatus2 Status READ Status WRITE SetStatus)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(tavlo::TFeskTextDirection TextDirection READ TextDirection WRITE SetTextDirection)
  Q_PROPERTY(tavlo::TTextVAlignEnum* TextVAlignEnum READ GetTextVAlignEnum WRITE SetTextVAlignEnum)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(tavlo::TRange* Radius READ GetRadius WRITE SetRadius)
  Q_PROPERTY(bool RadiusIsPercent READ GetRadiusIsPercent WRITE SetRadiusIsPercent)

 public:
  TFeskLabelTextInput(TFeskGroup* AParentGroup, const QString& AComTypeID,
                      IPageWorkerLayer* APageLayer, int AZOrder);

  // The side the caption stands on; tdLeft puts it left of the box, and any other value right of
  // it.
  TFeskTextDirection TextDirection() const { return FTextDirection; }
  void SetTextDirection(TFeskTextDirection Value);
  void SetStatus(TFeskComStatus2 Value) override;
  // As in the text input, the live range that Resize adjusts.
  TRange* GetRadius() const { return FRadiusObj->Radius(); }
  bool GetRadiusIsPercent() const { return FRadiusObj->IsPercent(); }
  void SetRadius(const TRange* Value);
  void SetRadiusIsPercent(bool Value);
  // The part before the first comma, or the whole text when there is none. Both parts date from
  // the last DoAutoSizeByText.
  const QString& LabelText() const { return FLabelText; }
  const QString& InputText() const { return FInputText; }
  // Caption width including 5 of padding, as of the last paint; zero before the first one.
  float LabWidth() const { return FLabWidth; }

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void ClearText() override;
  // Splits the text into caption and input part and leaves the size of the component alone.
  void DoAutoSizeByText() override;
  // Depends on LabWidth, so after a change of caption it is up to date only once DrawCom has run.
  QRectF GetSkinInnerRect() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
  void Resize() override;

 private:
  // Has to stay above FRadiusObj, which holds on to its address.
  TComRadiusOwner FRadiusOwner{this};
  QString FLabelText;
  QString FInputText;
  float FDefaultWidth = 0;
  TFeskTextDirection FTextDirection = TFeskTextDirection::tdLeft;
  // Written by DrawCom and read by GetSkinInnerRect; it is not stored in the XML.
  float FLabWidth = 0;
  std::unique_ptr<TRadiusObject> FRadiusObj;
};

}  // namespace tavlo
