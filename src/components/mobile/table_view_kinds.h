#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <array>
#include <memory>

#include "components/base/fesk_multilinks_text_component.h"
#include "components/mobile/mobile_frame.h"
#include "core/range.h"

namespace tavlo {

// A table-view line: the text shown and the accessory picked by its suffix.
struct TTableViewLine {
  QString Text;
  // The model asset of the accessory; -1 for none.
  int Accessory = -1;
  friend bool operator==(const TTableViewLine&, const TTableViewLine&) = default;
};

// Trims the line; a suffix of the accessory table (letters in any case, first
// match wins) is cut off and picks the picture, the rest is not trimmed again.
TTableViewLine SplitTableViewLine(const QString& ALine);

// Where one row of a table view is drawn.
struct TTableViewRow {
  TTableViewLine Line;
  // The selection fill and the link area; empty for a row below the component.
  QRectF Row;
  QRectF Text;
  QRectF Accessory;
  bool TextShown = false;
  bool AccessoryShown = false;
  // The separator under the row, when drawn: its y.
  bool SeparatorShown = false;
  qreal SeparatorY = 0;
};

// The phone list: one row per line of the text, each with its own link.
class TFeskTableView : public TFeskMultiLinksTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "BorderColor,SeparatorColor,Color,SelectedColor,IconColor")
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(tavlo::TRange* ItemHeight READ ItemHeight WRITE SetItemHeight)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(quint32 SeparatorColor READ SeparatorColor WRITE SetSeparatorColor)
  Q_PROPERTY(tavlo::TRange* IconSize READ IconSize WRITE SetIconSize)
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(quint32 SelectedColor READ SelectedColor WRITE SetSelectedColor)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE SetShowSeparator)
  Q_PROPERTY(quint32 IconColor READ IconColor WRITE SetIconColor)

 public:
  static constexpr int kAccessoryCount = 7;

  TFeskTableView(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                 int AZOrder);

  TRange* ItemHeight() const { return FItemHeight.get(); }
  void SetItemHeight(const TRange* Value);
  TRange* IconSize() const { return FIconSize.get(); }
  void SetIconSize(const TRange* Value);
  TAlphaColor SeparatorColor() const { return FSeparatorColor; }
  void SetSeparatorColor(TAlphaColor Value);
  bool ShowSeparator() const { return FShowSeparator; }
  void SetShowSeparator(bool Value);
  TAlphaColor IconColor() const { return FIconColor; }
  void SetIconColor(TAlphaColor Value);
  // The recoloured accessory of model asset AIndex; none until the next paint
  // after a colour change.
  const TRecolouredPicture& Accessory(int AIndex) const { return FAccessories[static_cast<size_t>(AIndex)]; }

  // The rows as the next paint draws them.
  QList<TTableViewRow> RowLayout() const;

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void DoSetBorderVisible(bool Value) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void doBeforePaint() override;
  void DrawCom() override;

 private:
  void DropAccessories();
  float DefaultHeight() const;

  std::unique_ptr<TRange> FItemHeight;
  std::array<TRecolouredPicture, kAccessoryCount> FAccessories;
  TAlphaColor FSeparatorColor = 0xFF666666u;
  std::unique_ptr<TRange> FIconSize;
  bool FShowSeparator = true;
  TAlphaColor FIconColor = 0xFF666666u;
};

// The A to Z index at the right edge of a phone list.
class TFeskLetterNavigation : public TFeskComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(float X READ GetX WRITE SetX)
  Q_PROPERTY(float Y READ GetY WRITE SetY)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)

 public:
  using TFeskComponent::TFeskComponent;

  // The letters' pixel size for the height; never below 1.
  int LetterFontSize() const;
  qreal LetterRowHeight() const;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
};

}  // namespace tavlo
