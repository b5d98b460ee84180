#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace tavlo {

// A value object that a property moves as one variant: getting the property by
// name gives ToValue, setting it by name calls ParseValue.
class IUndoObject {
 public:
  virtual ~IUndoObject() = default;
  virtual QVariant ToValue() const = 0;
  virtual void ParseValue(const QVariant& value) = 0;
};

// The values of one property for an undo entry.
class IUndoValue {
 public:
  virtual ~IUndoValue() = default;
  virtual QString GetPropName() const = 0;
  virtual void SetPropName(const QString& propName) = 0;
  virtual const QList<QVariant>& GetValues() const = 0;
  virtual void AddValue(const QVariant& value) = 0;
};

using IUndoValuePtr = std::shared_ptr<IUndoValue>;

class TUndoValueImpl final : public IUndoValue {
 public:
  TUndoValueImpl() = default;
  explicit TUndoValueImpl(QString propName) : FPropName(std::move(propName)) {}

  QString GetPropName() const override { return FPropName; }
  void SetPropName(const QString& propName) override { FPropName = propName; }
  const QList<QVariant>& GetValues() const override { return FValueList; }
  void AddValue(const QVariant& value) override { FValueList.append(value); }

 private:
  QString FPropName;
  QList<QVariant> FValueList;
};

}  // namespace tavlo
