#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavlo {

// The default value texts of one component type: property name to value text.
class TFeskComDefaultData : public QHash<QString, QString> {
 public:
  explicit TFeskComDefaultData(QString comTypeID = QString()) : FComTypeID(std::move(comTypeID)) {}

  const QString& ComTypeID() const { return FComTypeID; }
  // The default text of the property; empty when the type has none.
  QString GetDefault(const QString& APropName) const;
  // The default text (empty when none) equals the value exactly.
  bool IsDefault(const QString& APropName, const QString& APropValue) const;
  // Once the table is filled: every component reads and writes each of its
  // properties through here, and an index of its own answers quicker than the
  // table's lookup. The table must not change afterwards.
  void Seal();

 private:
  struct TSealedEntry {
    std::u16string Name;
    QString Value;
  };
  const QString* Find(const QString& APropName) const;

  QString FComTypeID;
  // Open addressing over a power-of-two table, at most half full; empty until sealed.
  std::vector<std::optional<TSealedEntry>> FSealed;
};

// The defaults of every component type, read from the embedded table
// "Com_DefaultDataValue". Bases are resolved by copying when the table is
// filled, so a lookup never walks a chain.
class TFeskComDefaultDataMaps {
 public:
  TFeskComDefaultDataMaps() = default;
  TFeskComDefaultDataMaps(const TFeskComDefaultDataMaps&) = delete;
  TFeskComDefaultDataMaps& operator=(const TFeskComDefaultDataMaps&) = delete;

  // Fills the table from a JSON array of entries. An entry without "ID" raises
  // EAssertionFailed, a value that is an object, array or null raises
  // Exception "json type not support yet.", an ID given twice raises
  // Exception "存在两个相同的Key"; other JSON errors raise EConvertError.
  void LoadFromJson(const QByteArray& json);
  // Fills the table from the embedded resource.
  void LoadFromResource();

  // The entry of the type, or the "ComBase" entry for a type without one. An
  // empty type identifier is a programming error.
  const TFeskComDefaultData* GetComDefaultData(const QString& ATypeID) const;
  bool IsDefault(const QString& ATypeID, const QString& APropName, const QString& APropValue) const;
  int Count() const { return static_cast<int>(FComMaps.size()); }

 private:
  QHash<QString, std::shared_ptr<TFeskComDefaultData>> FComMaps;
};

// The process-wide table, filled from the embedded resource on first use.
TFeskComDefaultDataMaps& ComDefaultDataMaps();
// Drops the process-wide table (tests); the next access fills it again.
// test seam: forgets the loaded defaults between tests
void ResetComDefaultDataMaps();

}  // namespace tavlo
