#pragma once

#include <QObject>
#include <memory>

#include "core/enum_names.h"
#include "core/undo_object.h"
#include "platform/alpha_color.h"
#include "toolkit/fill_gradient.h"

namespace tavlo {

TAVLO_ENUM(TColorFillKind, ftSolid, ftGradient)

// The enumeration value of a name; ftSolid for any other name.
TColorFillKind StrToColorFillKind(const QString& name);
QString ColorFillKindToStr(TColorFillKind kind);

// A fill: a solid colour or a two-colour gradient. Its text form is the
// URL-encoded compact JSON of its members.
class TColorValue : public QObject, public IUndoObject {
  Q_OBJECT

 public:
  explicit TColorValue(QObject* owner = nullptr);

  TAlphaColor Color = 0;
  TColorFillKind FillKind = TColorFillKind::ftSolid;
  TFillGradient Gradient;
  // Whether the owner offers gradients for this value; set by the owner, never
  // copied, compared or parsed.
  bool UseGradient = false;

  // Copies colour, fill kind and gradient; nothing for null.
  void Assign(const TColorValue* value);
  // A new value without owner (UseGradient false).
  std::unique_ptr<TColorValue> Clone() const;
  // Colour, fill kind, gradient colours and angle equal; ratios the same as
  // single-precision values.
  bool IsEqual(const TColorValue* other) const;

  QVariant ToValue() const override;
  // A null variant changes nothing; members missing from the text keep their
  // values; a text that is not such JSON raises EConvertError.
  void ParseValue(const QVariant& value) override;
  [[noreturn]] QString ToString() const;
};

}  // namespace tavlo
