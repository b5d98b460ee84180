/*
 * Declares the drop-down menu widget and the parsed form of one of its lines. ParseLine and
 * IsSeparator are static and need no widget, so the line syntax can be used on its own. Text,
 * colours, width and row height are published as Qt properties; the total height follows from the
 * lines and is not published by this class.
 */
#pragma once

#include <QImage>
#include <QString>
#include <memory>

#include "components/base/fesk_multilinks_text_component.h"
#include "core/range.h"

namespace tavlo {

// A drop-down menu: its lines become items with separators, check and radio
// marks, submenu arrows, shortcut texts and disabled items.
class TFeskMenu : public TFeskMultiLinksTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "SelectedColor,Color,BorderColor,SeparatorColor")
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
  Q_PROPERTY(quint32 SelectedColor READ SelectedColor WRITE SetSelectedColor)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(tavlo::TRange* ItemHeight READ ItemHeight WRITE SetItemHeight)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(quint32 SeparatorColor READ SeparatorColor WRITE SetSeparatorColor)

 public:
  enum class TMark { None, Radio, Check };
  // What one line of the text shows.
  struct TMenuLine {
    // When set, ParseLine returns at once and the other fields keep their defaults.
    bool Separator = false;
    bool Disabled = false;
    TMark Mark = TMark::None;
    bool Submenu = false;
    QString Caption;
    QString Shortcut;
  };

  TFeskMenu(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
            int AZOrder);

  static bool IsSeparator(const QString& AText);
  static TMenuLine ParseLine(const QString& ALine);

  // Borrowed pointer: the menu owns the range for its whole life.
  TRange* ItemHeight() const { return FItemHeight.get(); }
  void SetItemHeight(const TRange* Value);
  TAlphaColor SeparatorColor() const { return FSeparatorColor; }
  void SetSeparatorColor(TAlphaColor Value);

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void doSelectedIndexChanged(int Value) override;
  void DoAutoSizeByText() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  static float SeparatorHeight();

  float BorderWeigh = 1;
  std::unique_ptr<TRange> FItemHeight;
  // Replaced by the border colour in DoConstruct, so this default holds only until then.
  TAlphaColor FSeparatorColor = 0xFF666666u;
  // Grey versions made in the constructor; DrawCom skips a picture that is null.
  QImage FDisabledArrow;
  QImage FDisabledCheck;
  QImage FDisabledRadio;
};

}  // namespace tavlo
