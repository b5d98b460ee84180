#pragma once

// The local picture of the template service: the templates of every kind with
// their metadata and the categories, kept in "index.xml" in the templates folder.

#include <QDateTime>
#include <QList>
#include <QString>

#include "assets/templates/template_objects.h"

namespace tavlo {

class TTemplateFileManager {
 public:
  // Creates the templates folder and reads the index.
  TTemplateFileManager();
  // Writes the index.
  ~TTemplateFileManager();
  TTemplateFileManager(const TTemplateFileManager&) = delete;
  TTemplateFileManager& operator=(const TTemplateFileManager&) = delete;

  const TTemplateList& TemplateList() const { return FTemplateList; }
  const QList<TTemplateTypeIDItem>& ProjectCategoryList() const { return FProjectCategoryList; }
  const QList<TTemplateTypeIDItem>& SampleCategoryList() const { return FSampleCategoryList; }
  const QList<TTemplateTypeIDItem>& PageFuncList() const { return FPageFuncList; }
  const QList<TTemplateTypeIDItem>& TemplateTypeList() const { return FTemplateTypeList; }

  // Merges the service's list of one kind: unchanged templates stay, changed and
  // dropped ones lose their local files, new ones join in reverse service order.
  // Templates whose ID or title would lead outside their folder are left out
  // with a log line. The index is written afterwards. AList stays the caller's.
  void SetTemplateList(TTemplateType AKind, const TTemplateList& AList);
  void SetTemplateCategory(const QList<TTemplateTypeIDItem>& AList);
  void SetSampleCategory(const QList<TTemplateTypeIDItem>& AList);
  void SetPageCategory(const QList<TTemplateTypeIDItem>& AList);

  // -2 for the "All" text of the current language, -1 when no category of the
  // kind has the title.
  int GetTemplateTypeIDByTitle(TTemplateCategoryKind AKind, const QString& ATitle) const;
  // The "All" text for -2, empty when no category of the kind has the ID.
  QString GetTemplateTypeTileByID(TTemplateCategoryKind AKind, int AID) const;

  // Reads the index anew; false when it is missing or damaged (what stood before
  // the damage is kept).
  bool ReadIndex();
  // Writes the index atomically; false (and a log line) when it cannot.
  bool WriteIndex() const;
  static QString IndexPath();

 private:
  void ReplaceCategories(TTemplateCategoryKind AKind, QList<TTemplateTypeIDItem>& AOwn,
                         const QList<TTemplateTypeIDItem>& AList);
  void DropTemplate(TTemplateList::iterator AIt);

  TTemplateList FTemplateList;
  QList<TTemplateTypeIDItem> FProjectCategoryList;
  QList<TTemplateTypeIDItem> FSampleCategoryList;
  QList<TTemplateTypeIDItem> FPageFuncList;
  QList<TTemplateTypeIDItem> FTemplateTypeList;
};

// Dates of the index: written as ISO 8601 in UTC; read as that or, for files of
// older versions, as the local short date and long time of the system locale.
QString IndexDateTimeText(const QDateTime& ATime);
QDateTime ParseIndexDateTime(const QString& AText);

}  // namespace tavlo
