#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "components/base/fesk_text_component.h"
#include "core/range.h"

namespace tavlo {

class TFeskFactory;

// One line of large text.
class TFeskTitle : public TFeskTextComponent {
  Q_OBJECT
  Q_PROPERTY(bool IsAutoSize READ IsAutoSize WRITE SetIsAutoSize)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)

 public:
  TFeskTitle(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
             int AZOrder);

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void DoAutoSizeByText() override;
  void DoSetIsAutoSize(bool Value) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
};

// One line of medium text.
class TFeskSubtitle : public TFeskTextComponent {
  Q_OBJECT
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(bool IsAutoSize READ IsAutoSize WRITE SetIsAutoSize)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)

 public:
  TFeskSubtitle(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                int AZOrder);

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void DoAutoSizeByText() override;
  void DoSetIsAutoSize(bool Value) override;
  void doTextChanged(const QString& Value) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
};

// The field kinds of a form row.
enum class TFormType { FmNone, FmInput, FmArea, FmCheck, FmCheckSelect, FmRadio, FmRadioSelect, FmCombo };

struct TFormRow {
  QString Label;
  QString Value;
  int Width = 100;  // percent of the room right of the labels
  TFormType Type = TFormType::FmInput;
  bool operator==(const TFormRow&) const = default;
};

// A form line read by its grammar: label, value, field kind and width. A width
// mark is held to 100 and raised to AMinWidth (the pixel width of "AAA").
TFormRow ParseFormLine(const QString& ALine, int AMinWidth);

// An input form drawn from the lines of its text, one row per line.
class TFeskFormComponent : public TFeskTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BorderColor")
  Q_PROPERTY(tavlo::TRange* GAP READ GAP WRITE SetGAP)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)

 public:
  using TFormType = tavlo::TFormType;

  TFeskFormComponent(TFeskGroup* AParentGroup, const QString& AComTypeID,
                     IPageWorkerLayer* APageLayer, int AZOrder);

  TRange* GAP() const { return FGap.get(); }
  void SetGAP(const TRange* Value);
  void SetBorderColor(TAlphaColor Value) override;
  const QList<TFormRow>& Rows() const { return FRows; }
  int LabelWidth() const { return FLabelWidth; }
  int RowHeight() const { return FRowHeight; }
  // The height the rows take: area rows three rows high, trunc(gap) apart.
  float RowsHeight() const;

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void DoAutoSizeByText() override;
  void doTextChanged(const QString& Value) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  void UpdateHeight();

  QList<TFormRow> FRows;
  int FLabelWidth = 0;
  int FRowHeight = 24;
  std::unique_ptr<TRange> FGap;
  bool FIsParsed = false;
};

// The older drop-down box: a field with the selected line and, unfolded, the
// list of its lines below. Item 0 is the header.
class TFeskComboBox : public TFeskTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BorderColor,SelectedColor")
  Q_PROPERTY(tavlo::TFeskComStatus2 Status READ Status WRITE SetStatus)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(quint32 SelectedColor READ SelectedColor WRITE SetSelectedColor)
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
  Q_PROPERTY(bool IsUnfolded READ IsUnfolded WRITE SetIsUnfolded)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)

 public:
  TFeskComboBox(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                int AZOrder);

  bool IsUnfolded() const { return FDropDown; }
  void SetIsUnfolded(bool Value);
  float BaseHeight() const { return FBaseHeight; }
  // Ceil of the text height of "^Ljp" plus 2: one row of the unfolded list.
  float ListRowHeight();

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void DoAutoSizeByText() override;
  void doSelectedIndexChanged(int Value) override;
  void DoSetSizeLocked(bool Value) override;
  void UpdatePropsEnabled() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
  void Resize() override;

 private:
  void UpdateLinksEnabled();

  bool FDropDown = false;
  float FBaseHeight = 0;
};

void RegisterLegacyTextKinds(TFeskFactory& AFactory);

}  // namespace tavlo
