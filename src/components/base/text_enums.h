#pragma once

// The font styles and the two text alignments of text components as icon
// toggles for the property panel: each publishes the one value it mirrors and
// carries one picture per member.

#include "core/editor_records.h"
#include "core/editor_types.h"
#include "foundation/font_manager.h"

namespace tavlo {

// Icons: bold, italic, underline, strike-out.
class TFontStylesEnum : public TIconEnum {
  Q_OBJECT
  Q_PROPERTY(TFontStyles FontStyles MEMBER FontStyles)

 public:
  explicit TFontStylesEnum(QObject* parent = nullptr);
  TFontStyles FontStyles;
};

// Icons: left, centre, right.
class TTextHAlignEnum : public TIconEnum {
  Q_OBJECT
  Q_PROPERTY(THoriAlign TextHAlign MEMBER TextHAlign)

 public:
  explicit TTextHAlignEnum(QObject* parent = nullptr);
  THoriAlign TextHAlign = THoriAlign::HaLeft;
};

// Icons: top, middle, bottom.
class TTextVAlignEnum : public TIconEnum {
  Q_OBJECT
  Q_PROPERTY(TVertAlign TextVAlign MEMBER TextVAlign)

 public:
  explicit TTextVAlignEnum(QObject* parent = nullptr);
  TVertAlign TextVAlign = TVertAlign::VaTop;
};

}  // namespace tavlo
