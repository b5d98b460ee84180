#pragma once

// What a component kind offers auto-fit: it takes a sample value into one of
// its properties.

#include <QString>
#include <QVariant>

#include "foundation/option_types.h"

namespace tavlo {

class IAutoFitCom {
 public:
  virtual ~IAutoFitCom() = default;
  // Takes the value (a text: the text itself, or a picture's file path).
  virtual void SetFitValue(const QVariant& Value) = 0;
  virtual TAutoFitType GetFitType() = 0;
  // The property that receives the value; recorded for undo.
  virtual QString GetFitPropName() = 0;
};

class IAutoFitTextCom : public IAutoFitCom {
 public:
  // Whether the component wants filler text of several paragraphs.
  virtual bool GetNeedMultiText() = 0;
};

}  // namespace tavlo
