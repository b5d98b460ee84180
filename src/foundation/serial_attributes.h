#pragma once

#include <QString>
#include <memory>

#include "foundation/reflection.h"

namespace tavlo {

// Base of the serialiser's attributes.
class TCustomOlvarAttribute : public TCustomAttribute {};

class TOlvarNameAttribute : public TCustomOlvarAttribute {
 public:
  explicit TOlvarNameAttribute(QString name) : FName(std::move(name)) {}
  const QString& Name() const { return FName; }

 private:
  QString FName;
};

// On a member: neither written nor read.
class ovIgnoreAttribute : public TCustomOlvarAttribute {};
// On a member: its key or element name.
class ovElementAttribute : public TOlvarNameAttribute {
 public:
  using TOlvarNameAttribute::TOlvarNameAttribute;
};
// On a type: the name of its node (the XML root element).
class ovRootAttribute : public TOlvarNameAttribute {
 public:
  using TOlvarNameAttribute::TOlvarNameAttribute;
};

inline TAttributePtr ovIgnore() { return std::make_shared<ovIgnoreAttribute>(); }
inline TAttributePtr ovElement(const char* name) {
  return std::make_shared<ovElementAttribute>(QString::fromLatin1(name));
}
inline TAttributePtr ovRoot(const char* name) {
  return std::make_shared<ovRootAttribute>(QString::fromLatin1(name));
}

}  // namespace tavlo
