/*
 * Declares three page components: a text bubble with a pointed tip, an alert box with a title,
 * message and buttons, and a translucent sheet. The bubble and the alert build on the text
 * component and override default text loading and the XML reading and writing, while the sheet
 * adds just construction and drawing to the plain component. The bubble's outline and text area
 * are static functions of a rectangle and a direction, so its geometry does not depend on the
 * state of an instance. The alert keeps the pieces of its text in private fields that outside code
 * can read but not set.
 */
#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <memory>
#include <string_view>

#include "components/base/fesk_text_component.h"
#include "core/drag_button_rules.h"
#include "core/editor_records.h"
#include "core/editor_types.h"
#include "foundation/sys_utils.h"

namespace tavlo {

// The stored names of the tip directions.
[[maybe_unused]] inline constexpr std::string_view TavloEnumNameList(TAroundDirection*) {
  // The names run clockwise from the left top corner. Overloads are told apart by the pointer type
  // alone; the argument has no name and is never read, so a null pointer of the right type is
  // enough.
  return "AdLeftTop, AdTop, AdRightTop, AdRight, AdRightBottom, AdBottom, AdLeftBottom, AdLeft";
}
[[maybe_unused]] inline constexpr std::string_view TavloEnumTypeName(TAroundDirection*) {
  return "TAroundDirection";
}

// The tooltip's tip as a picture choice of the property panel: one picture per
// direction in enumeration order.
class TToolTipDirection : public TIconEnum {
  Q_OBJECT
  Q_PROPERTY(tavlo::TAroundDirection TipDirection MEMBER FTipDirection)

 public:
  explicit TToolTipDirection(QObject* parent = nullptr);
  // A MEMBER property is written straight into this field, so a change made through the property
  // system runs no code of this class. A tooltip that must react has to get the change by way of
  // its own SetTooltipDirection.
  TAroundDirection FTipDirection = TAroundDirection::AdLeftBottom;
};

// A text bubble with a pointed tip on one of eight sides or corners.
class TFeskTooltip : public TFeskTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BorderColor")
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(tavlo::TToolTipDirection* TooltipDirection READ GetTooltipDirection WRITE SetTooltipDirection)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(tavlo::TTextVAlignEnum* TextVAlignEnum READ GetTextVAlignEnum WRITE SetTextVAlignEnum)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)

 public:
  TFeskTooltip(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
               int AZOrder);
  ~TFeskTooltip() override;

  // The closed outline: the tip, then the body with corners rounded 4 along
  // each edge.
  static void BuildBubblePath(const QRectF& ARect, TAroundDirection ADirection, QPainterPath& APath);
  // Where the text is written.
  static QRectF TextRect(const QRectF& ALocal, TAroundDirection ADirection);

  TAroundDirection AroundDirection() const { return FAroundDirection; }
  void SetAroundDirection(TAroundDirection Value);
  TToolTipDirection* GetTooltipDirection();
  void SetTooltipDirection(const TToolTipDirection* Value);

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  // The tooltip owns this object, and callers see it as a plain pointer. It carries a direction of
  // its own beside FAroundDirection. Both defaults are AdLeftBottom, and a change to one has to be
  // carried over to the other.
  std::unique_ptr<TToolTipDirection> FTooltipDirection;
  TAroundDirection FAroundDirection = TAroundDirection::AdLeftBottom;
};

// A small dialog picture: title, message and up to two buttons from its text.
class TFeskAlert : public TFeskTextComponent, public IInvalidDragButtonOverTopRule {
  Q_OBJECT
  Q_PROPERTY(tavlo::TFeskYesAndNo BtnSelection READ BtnSelection WRITE SetBtnSelection)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(tavlo::TTextVAlignEnum* TextVAlignEnum READ GetTextVAlignEnum WRITE SetTextVAlignEnum)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)

 public:
  TFeskAlert(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
             int AZOrder);

  const QString& LeftBtnText() const { return FLeftBtnText; }
  const QString& RightBtnText() const { return FRightBtnText; }
  const QString& TitleText() const { return FTitleText; }
  const QString& ContentText() const { return FContentText; }
  bool ShowButtons() const { return FShowButtons; }
  bool ShowLeftButton() const { return FShowLeftButton; }
  bool ShowRightButton() const { return FShowRightButton; }
  TFeskYesAndNo BtnSelection() const { return FSelected; }
  void SetBtnSelection(TFeskYesAndNo Value);
  // Takes the button as an argument, so the caption of a button can be asked for whether or not it
  // is the selected one.
  QString GetButtonSelectionText(TFeskYesAndNo Value) const;
  // The title height the layout uses: the title font's height rounded up + 6.
  float TitleHeight();

  // The answer is the same for each alert, with or without buttons. It serves the second base
  // class; TFeskTextComponent must stay first in the base list because moc expects the QObject
  // branch there.
  bool IsInvalidDragButtonOverTop() const override { return true; }

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  void ApplyButtonItems(const QString& AButtonLine);
  QFont TitleFont() const;

  // The strings and the three flags below have no setters, so outside code can change them just by
  // way of the component's text or its loading. Until something fills them the strings are empty
  // and no button is flagged as shown.
  QString FLeftBtnText;
  QString FRightBtnText;
  QString FTitleText;
  QString FContentText;
  TFeskYesAndNo FSelected = TFeskYesAndNo::MBNone;
  bool FShowButtons = false;
  bool FShowLeftButton = false;
  bool FShowRightButton = false;
};

// A translucent sheet laid over a page.
class TFeskModalScreen : public TFeskComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)

 public:
  TFeskModalScreen(TFeskGroup* AParentGroup, const QString& AComTypeID,
                   IPageWorkerLayer* APageLayer, int AZOrder);

 protected:
  // Saving and loading are not overridden here, so a new field in this class would also need its
  // own XML overrides to be kept.
  void DoConstruct() override;
  void DrawCom() override;
};

}  // namespace tavlo
