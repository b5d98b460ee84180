#pragma once

// Small component kinds that publish just the properties a property-panel
// case needs, on top of what every component publishes.

#include <QStringList>
#include <memory>

#include "components/base/fesk_component.h"
#include "core/editor_records.h"
#include "core/property_editor_host.h"
#include "core/range.h"

namespace tavlo::test {

TAVLO_ENUM(TFakeCurlyDirection, fcLeft, fcRight)
TAVLO_ENUM(TFakeTextStyle, ftBold, ftItalic, ftUnderline)

// Published enumerations of the fakes, with display texts.
void RegisterFakePropEnums();

// A button-like kind: a colour, a check box, a stored-only name.
class FakeButton : public TFeskComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(quint32 Color READ GetColor WRITE SetColor)
  Q_PROPERTY(bool ShowText READ ShowText WRITE SetShowText)
  Q_PROPERTY(QString _StoredOnly READ StoredOnly WRITE SetStoredOnly)
  Q_PROPERTY(float Radius READ Radius WRITE SetRadius)

 public:
  using TFeskComponent::TFeskComponent;
  float Radius() const { return radius_; }
  void SetRadius(float v) { radius_ = v; }
  bool ShowText() const { return showText_; }
  void SetShowText(bool v) { showText_ = v; }
  QString StoredOnly() const { return stored_; }
  void SetStoredOnly(const QString& v) { stored_ = v; }

 private:
  bool showText_ = true;
  QString stored_;
  float radius_ = 0;
};

// A label-like kind: the same colour, another check box.
class FakeLabel : public TFeskComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(quint32 Color READ GetColor WRITE SetColor)
  Q_PROPERTY(bool TextWordWrap READ TextWordWrap WRITE SetTextWordWrap)
  Q_PROPERTY(QString _StoredOnly READ StoredOnly WRITE SetStoredOnly)

 public:
  using TFeskComponent::TFeskComponent;
  bool TextWordWrap() const { return wrap_; }
  void SetTextWordWrap(bool v) { wrap_ = v; }
  QString StoredOnly() const { return stored_; }
  void SetStoredOnly(const QString& v) { stored_ = v; }

 private:
  bool wrap_ = false;
  QString stored_;
};

// A text kind: font family, weight style, size and colour, with the icon
// holder of its styles.
class FakeTextCom : public TFeskComponent, public IFontWeightStyleCom {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "TextColor")
  Q_PROPERTY(QString TextFontFamily READ TextFontFamily WRITE SetTextFontFamily)
  Q_PROPERTY(QString FontWeightStyle READ GetFontWeightStyle WRITE SetFontWeightStyle)
  Q_PROPERTY(float TextSize READ TextSize WRITE SetTextSize)
  Q_PROPERTY(quint32 TextColor READ TextColor WRITE SetTextColor)

 public:
  using TFeskComponent::TFeskComponent;
  QString TextFontFamily() const { return family_; }
  void SetTextFontFamily(const QString& v) { family_ = v; }
  QString GetFontWeightStyle() override { return weight_; }
  void SetFontWeightStyle(const QString& v) { weight_ = v; }
  QStringList GetFontWeightStyleList() const override { return {"Regular", "Bold", "Light"}; }
  float TextSize() const { return size_; }
  void SetTextSize(float v) { size_ = v; }
  quint32 TextColor() const { return textColor_; }
  void SetTextColor(quint32 v) { textColor_ = v; }

 private:
  QString family_ = QStringLiteral("Sans");
  QString weight_ = QStringLiteral("Regular");
  float size_ = 14;
  quint32 textColor_ = 0xFF000000;
};

// A list kind: items with the selected one.
class FakeListCom : public TFeskComponent {
  Q_OBJECT
  Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)

 public:
  using TFeskComponent::TFeskComponent;
  QStringList Items() const { return items_; }
  void SetItems(const QStringList& v) { items_ = v; }
  int SelectedIndex() const { return selected_; }
  void SetSelectedIndex(int v) { selected_ = v; }

 private:
  QStringList items_{"A", "B"};
  int selected_ = -1;
};

// A progress kind whose value is a range object.
class FakeRangeCom : public TFeskComponent {
  Q_OBJECT
  Q_PROPERTY(tavlo::TRange* Progress READ Progress WRITE SetProgress)

 public:
  using TFeskComponent::TFeskComponent;
  TRange* Progress() const { return progress_.get(); }
  void SetProgress(TRange* v) { progress_->CopyFrom(v); }

 private:
  std::unique_ptr<TRange> progress_ = std::make_unique<TRange>(40, 0, 100, 1);
};

// The holder of a text style set shown as icon buttons.
class FakeStyleIcons : public TIconEnum {
  Q_OBJECT
  Q_PROPERTY(tavlo::TEnumSet<tavlo::test::TFakeTextStyle> Styles READ Styles WRITE SetStyles)

 public:
  FakeStyleIcons();
  TEnumSet<TFakeTextStyle> Styles() const { return styles_; }
  void SetStyles(TEnumSet<TFakeTextStyle> v) { styles_ = v; }

 private:
  TEnumSet<TFakeTextStyle> styles_;
  std::vector<QImage> images_;
};

class FakeStyledCom : public TFeskComponent {
  Q_OBJECT
  Q_PROPERTY(tavlo::TIconEnum* StylesEnum READ StylesEnum WRITE SetStylesEnum)

 public:
  using TFeskComponent::TFeskComponent;
  TIconEnum* StylesEnum() const { return styles_.get(); }
  void SetStylesEnum(TIconEnum*) {}
  FakeStyleIcons* Styles() const { return styles_.get(); }

 private:
  std::unique_ptr<FakeStyleIcons> styles_ = std::make_unique<FakeStyleIcons>();
};

// A kind publishing a name the table registers three times.
class FakeCurlyCom : public TFeskComponent {
  Q_OBJECT
  Q_PROPERTY(tavlo::test::TFakeCurlyDirection HCurlyDirection READ Direction WRITE SetDirection)

 public:
  using TFeskComponent::TFeskComponent;
  TFakeCurlyDirection Direction() const { return direction_; }
  void SetDirection(TFakeCurlyDirection v) { direction_ = v; }

 private:
  TFakeCurlyDirection direction_ = TFakeCurlyDirection::fcRight;
};

// The same property on another class.
class FakeCurlyCom2 : public FakeCurlyCom {
  Q_OBJECT

 public:
  using FakeCurlyCom::FakeCurlyCom;
};

// A published name the table has no row for.
class FakeUnlistedCom : public TFeskComponent {
  Q_OBJECT
  Q_PROPERTY(QString NoSuchRow READ NoSuchRow WRITE SetNoSuchRow)

 public:
  using TFeskComponent::TFeskComponent;
  QString NoSuchRow() const { return {}; }
  void SetNoSuchRow(const QString&) {}
};

// Text as a Boolean, while its row edits text.
class FakeMismatchCom : public TFeskComponent {
  Q_OBJECT
  Q_PROPERTY(bool Text READ Text WRITE SetText)

 public:
  using TFeskComponent::TFeskComponent;
  bool Text() const { return true; }
  void SetText(bool) {}
};

// Sets: the border sides and an arrow's shown points.
class FakeSetCom : public TFeskComponent {
  Q_OBJECT
  Q_PROPERTY(tavlo::TEnumSet<tavlo::TShapeBorderMode> BorderMode READ BorderMode WRITE SetBorderMode)
  Q_PROPERTY(tavlo::TEnumSet<tavlo::test::TFakeTextStyle> ArrowPointShowModes READ Points WRITE SetPoints)

 public:
  using TFeskComponent::TFeskComponent;
  TEnumSet<TShapeBorderMode> BorderMode() const { return border_; }
  void SetBorderMode(TEnumSet<TShapeBorderMode> v) { border_ = v; }
  TEnumSet<TFakeTextStyle> Points() const { return points_; }
  void SetPoints(TEnumSet<TFakeTextStyle> v) { points_ = v; }

 private:
  TEnumSet<TShapeBorderMode> border_{TShapeBorderMode::bmLeft, TShapeBorderMode::bmRight};
  TEnumSet<TFakeTextStyle> points_{TFakeTextStyle::ftItalic};
};

// An alert-like kind with its button selection.
class FakeAlertCom : public TFeskComponent {
  Q_OBJECT
  Q_PROPERTY(tavlo::TFeskYesAndNo BtnSelection READ Selection WRITE SetSelection)

 public:
  using TFeskComponent::TFeskComponent;
  TFeskYesAndNo Selection() const { return selection_; }
  void SetSelection(TFeskYesAndNo v) { selection_ = v; }

 private:
  TFeskYesAndNo selection_ = TFeskYesAndNo::MBYes;
};

}  // namespace tavlo::test
