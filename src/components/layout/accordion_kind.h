/*
 * Declares an accordion whose rows come from lines of text, with its colours, scrolling and size
 * published as properties. The text itself carries the two-level structure: a leading '-' makes a
 * line a sub-item, and no separate tree is held here. The overridden hooks tie text, selection,
 * size, mouse input and stored XML to that one list, so a change to how lines are sorted into
 * headers and sub-items touches them together.
 */
#pragma once

#include <QRectF>

#include "components/base/fesk_multilinks_text_component.h"

namespace tavlo {

// A stack of headers of which one is open and shows its sub-items (the lines
// starting with "-" below it).
class TFeskAccordion : public TFeskMultiLinksTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,SelectedColor,BorderColor,SeparatorColor")
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
  Q_PROPERTY(bool IsAutoSize READ IsAutoSize WRITE SetIsAutoSize)
  Q_PROPERTY(tavlo::TRange* VScrollProgress READ VScrollProgress WRITE SetVScrollProgress)
  Q_PROPERTY(bool ShowVerticalScrollBar READ ShowVerticalScrollBar WRITE SetShowVerticalScrollBar)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(quint32 SelectedColor READ SelectedColor WRITE SetSelectedColor)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(quint32 SeparatorColor READ SeparatorColor WRITE SetSeparatorColor)
  Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE SetShowSeparator)

 public:
  TFeskAccordion(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                 int AZOrder);

  float ItemHeight() const { return FItemHeight; }
  TAlphaColor SeparatorColor() const { return FSeparatorColor; }
  void SetSeparatorColor(TAlphaColor Value);
  bool ShowSeparator() const { return FShowSeparator; }
  void SetShowSeparator(bool Value);
  // Looks at the first character and nothing else. "-Inbox" is a sub-item, while "Inbox", "
  // -Inbox" with a leading space and an empty line count as headers.
  static bool IsSubItem(const QString& AItem) { return AItem.startsWith(u'-'); }
  // Headers; the ordinal of the open header from 1 (0 when none is open);
  // headers plus the open header's sub-items.
  int HeaderCount() const;
  int OpenHeaderOrdinal() const;
  // With headers A, B and C, two sub-items under B and B open, there are 3 headers, the open
  // ordinal is 2 and 5 rows are visible.
  int VisibleRowCount() const;

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void doSelectedIndexChanged(int Value) override;
  void DoAutoSizeByText() override;
  void DoSetIsAutoSize(bool Value) override;
  void DoSetBorderVisible(bool Value) override;
  void doSetIsPreview(bool Value) override;
  void DoClickItemInPreview(int AIndex) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
  void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF point) override;
  void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF point) override;

 private:
  int HeaderOf(int AIndex) const;
  int ItemAt(QPointF APoint) const;

  float FItemHeight = 29;
  float FDefaultWidth = 0;
  float FDefaultHeight = 0;
  float FIndentation = 0;
  bool FDownPosHasTrigger = false;
  TAlphaColor FSeparatorColor = 0xFF666666u;
  bool FShowSeparator = true;
  // Both this and the field below start at -1, a value that no item index can have.
  int FDownIndex = -1;
  int FPendingClick = -1;
};

}  // namespace tavlo
