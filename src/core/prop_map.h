#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace tavlo {

// One row of the property-name table: how the property panel shows one
// published property. Owned by the table and made anew at each language
// change, so holders look it up again by name afterwards.
struct TPropMapEntry {
  qint32 Index = 0;
  QString Name;
  QString Title;       // empty for rows whose editor carries no caption
  QString CategoryID;  // the category's text in the current language
  bool IsSupportState = false;
  bool IsSupportStyleCopy = false;
  QString PropControlClassName;
  float TitleWidth = 0;    // 0: the default width
  float PropItemSize = 0;  // 0: the default width
};

// The process-wide property-name table. Initialise subscribes to the
// language-changed message; every message rebuilds all rows from the current
// message texts. Look-ups compare names without regard to case and return the
// first registration. Main thread only.
class TPropMap {
 public:
  using TEntryList = std::vector<std::unique_ptr<TPropMapEntry>>;

  TPropMap() = delete;

  static void Initialise();
  // Unsubscribes and frees every row.
  static void Finalise();

  // Null when no row has the name.
  static const TPropMapEntry* GetItem(const QString& APropName);
  // The row with Index 0; only while the table is filled.
  static const TPropMapEntry* GetFirstItem();
  // Every row in Index order.
  static const TEntryList& GetItems();
  // Empty when no row has the name.
  static QString FindPropControlClassName(const QString& PropName);
  // False when no row has the name.
  static bool GetIsSupportStyleCopy(const QString& APropName);

  // The handler of the language-changed message: refills the rows, then
  // raises EAssertionFailed ("Assertion failure") for a row without a name
  // or a category text; the rows stay as filled.
  static void Rebuild();
};

}  // namespace tavlo
