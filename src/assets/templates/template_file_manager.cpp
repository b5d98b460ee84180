/*
 * Keeps the templates and their categories in memory and in index.xml. The constructor loads the
 * file with ReadIndex, the setters take over what the service sent, and WriteIndex saves after a
 * template merge and again in the destructor. The category setters change memory only, so their
 * result reaches the disk with the next WriteIndex. ReadIndex and WriteIndex must agree on element
 * and attribute names. FTemplateTypeList repeats the entries of the three category lists, and the
 * lookups by title and ID search it.
 */
#include "assets/templates/template_file_manager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <pugixml.hpp>
#include <sstream>

#include "core/enum_names.h"
#include "foundation/app_folders.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/save_file.h"

namespace tavlo {

namespace {

// Element names by position: ReadIndex and WriteIndex use the same position for their lists, and
// ReadIndex for its kinds, so a change of order here must be made there too.
const char* const kIndexCategoryElements[] = {"projectCategoryItem", "sampleCategoryItem", "pageFunctionItem"};

QString IndexAttr(const pugi::xml_node& ANode, const char* AName) {
  return QString::fromUtf8(ANode.attribute(AName).value());
}

bool IndexBool(const pugi::xml_node& ANode, const char* AName) {
  return IndexAttr(ANode, AName).compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

// Appends without looking for an attribute of that name, so each name is set once on a fresh node.
// pugixml copies the value, so the temporary UTF-8 bytes may go afterwards.
void SetIndexAttr(pugi::xml_node& ANode, const char* AName, const QString& AValue) {
  ANode.append_attribute(AName).set_value(AValue.toUtf8().constData());
}

void SetIndexAttr(pugi::xml_node& ANode, const char* AName, int AValue) {
  SetIndexAttr(ANode, AName, QString::number(AValue));
}

// Deletes a stale file; one that will not go is logged, never raised.
void RemoveStaleTemplateFile(const QString& APath) {
  if (APath.isEmpty() || !QFileInfo::exists(APath)) return;
  if (!QFile::remove(APath)) TLogger::GetInstance().Error(QStringLiteral("cannot delete template file %1").arg(APath));
}

}  // namespace

// Converts to UTC and writes whole seconds: 10:00 at UTC+2 becomes 08:00:00Z. An invalid time
// gives an empty text, which ParseIndexDateTime reads back as invalid.
QString IndexDateTimeText(const QDateTime& ATime) {
  if (!ATime.isValid()) return {};
  return ATime.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

// Tries the service's format first, then the formats below in order, and the first match wins.
// Those carry no zone, so the text counts as local time and is converted to UTC. An empty or
// unmatched text gives an invalid time.
QDateTime ParseIndexDateTime(const QString& AText) {
  const QString text = AText.trimmed();
  if (text.isEmpty()) return {};
  QDateTime time = ParseServiceDateTime(text);
  if (time.isValid()) return time;
  // Older indexes were written in the locale's short date and long time, the
  // time left out at midnight.
  const QLocale locale = QLocale::system();
  const QString date = locale.dateFormat(QLocale::ShortFormat);
  // The locale's formats stand before the fixed ones, since a text such as 3/4/2020 may be 3 April
  // in the locale's order but is 4 March under "M/d/yyyy".
  const QStringList formats = {date + QLatin1Char(' ') + locale.timeFormat(QLocale::LongFormat),
                               date + QLatin1Char(' ') + locale.timeFormat(QLocale::ShortFormat),
                               date,
                               QStringLiteral("yyyy/M/d H:mm:ss"),
                               QStringLiteral("yyyy/M/d"),
                               QStringLiteral("M/d/yyyy h:mm:ss AP"),
                               QStringLiteral("M/d/yyyy"),
                               QStringLiteral("d.M.yyyy H:mm:ss"),
                               QStringLiteral("d.M.yyyy")};
  for (const QString& format : formats) {
    time = locale.toDateTime(text, format);
    // The C locale reads the English AM and PM that "AP" stands for when the system language has
    // other texts.
    if (!time.isValid()) time = QLocale::c().toDateTime(text, format);
    if (time.isValid()) return time.toUTC();
  }
  return {};
}

TTemplateFileManager::TTemplateFileManager() {
  QDir().mkpath(GetTemplatesPath());
  ReadIndex();
}

TTemplateFileManager::~TTemplateFileManager() { WriteIndex(); }

QString TTemplateFileManager::IndexPath() { return GetTemplatesPath() + QStringLiteral("/index.xml"); }

bool TTemplateFileManager::ReadIndex() {
  FTemplateList.clear();
  FProjectCategoryList.clear();
  FSampleCategoryList.clear();
  FPageFuncList.clear();
  FTemplateTypeList.clear();
  QFile file(IndexPath());
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  pugi::xml_document document;
  // pugixml keeps the nodes parsed before an error, so the loops below still run on them; the
  // parse result only decides the return value.
  const pugi::xml_parse_result parsed = document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
  const pugi::xml_node root = document.child("templates");
  for (const pugi::xml_node& node : root.children("templateItem")) {
    // The position in EnumNames is cast to the enum value, so the names must stand in value order
    // from 0. An unknown name gives -1 and the entry becomes a sample template.
    const qsizetype kind = EnumNames<TTemplateType>().indexOf(IndexAttr(node, "templateType"));
    std::unique_ptr<TAbstractTemplate> item =
        CreateTemplate(kind < 0 ? TTemplateType::ttSampleTemplate : static_cast<TTemplateType>(kind));
    if (auto* page = dynamic_cast<TPageTemplate*>(item.get())) {
      page->LayoutID = node.attribute("layoutID").as_int();
      page->FuncID = node.attribute("functionID").as_int();
    } else if (auto* project = dynamic_cast<TProjectLikeTemplate*>(item.get())) {
      project->PageCount = node.attribute("pageCount").as_int();
      project->CategoryID = node.attribute("categoryID").as_int();
    }
    item->ID = IndexAttr(node, "ID");
    item->Title = IndexAttr(node, "title");
    item->TemplateWidth = node.attribute("width").as_int();
    item->TemplateHeight = node.attribute("height").as_int();
    item->IsLandscape = IndexBool(node, "isLandscape");
    item->TemplatePlatform = TryNameToEnum<TFeskPlatform>(IndexAttr(node, "platform")).value_or(TFeskPlatform::MtMobile);
    item->Description = IndexAttr(node, "description");
    item->Author = IndexAttr(node, "author");
    item->ProjectVersion = IndexAttr(node, "projectVersion");
    item->PageVersion = IndexAttr(node, "pageVersion");
    item->ThumbURL = IndexAttr(node, "thumbURL");
    item->ViewURL = IndexAttr(node, "viewURL");
    item->AddTime = ParseIndexDateTime(IndexAttr(node, "addTime"));
    item->UpdateTime = ParseIndexDateTime(IndexAttr(node, "updateTime"));
    if (!item->AddTime.isValid() || !item->UpdateTime.isValid()) {
      TLogger::GetInstance().Error(QStringLiteral("template index: unreadable date, reading stopped"));
      return false;
    }
    // IsSafe can judge only after ID and title are filled in, and an entry that fails is left out
    // while the reading goes on.
    if (!item->IsSafe()) {
      TLogger::GetInstance().Error(QStringLiteral("template index: unsafe template ID skipped"));
      continue;
    }
    FTemplateList.push_back(std::move(item));
  }
  const TTemplateCategoryKind kinds[] = {TTemplateCategoryKind::tcTemplate, TTemplateCategoryKind::tcSample,
                                         TTemplateCategoryKind::tcPage};
  QList<TTemplateTypeIDItem>* lists[] = {&FProjectCategoryList, &FSampleCategoryList, &FPageFuncList};
  for (int k = 0; k < 3; ++k) {
    for (const pugi::xml_node& node : root.children(kIndexCategoryElements[k])) {
      const TTemplateTypeIDItem entry{kinds[k], node.attribute("ID").as_int(), IndexAttr(node, "title")};
      lists[k]->append(entry);
      FTemplateTypeList.append(entry);
    }
  }
  return static_cast<bool>(parsed);
}

bool TTemplateFileManager::WriteIndex() const {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("templates");
  for (const std::unique_ptr<TAbstractTemplate>& item : FTemplateList) {
    pugi::xml_node node = root.append_child("templateItem");
    SetIndexAttr(node, "templateType", EnumToName(item->TemplateType()));
    if (const auto* page = dynamic_cast<const TPageTemplate*>(item.get())) {
      SetIndexAttr(node, "layoutID", page->LayoutID);
      SetIndexAttr(node, "functionID", page->FuncID);
    } else if (const auto* project = dynamic_cast<const TProjectLikeTemplate*>(item.get())) {
      SetIndexAttr(node, "pageCount", project->PageCount);
      SetIndexAttr(node, "categoryID", project->CategoryID);
    }
    SetIndexAttr(node, "ID", item->ID);
    SetIndexAttr(node, "title", item->Title);
    SetIndexAttr(node, "width", item->TemplateWidth);
    SetIndexAttr(node, "height", item->TemplateHeight);
    SetIndexAttr(node, "isLandscape", item->IsLandscape ? QStringLiteral("True") : QStringLiteral("False"));
    SetIndexAttr(node, "platform", EnumToName(item->TemplatePlatform));
    SetIndexAttr(node, "description", item->Description);
    SetIndexAttr(node, "author", item->Author);
    SetIndexAttr(node, "projectVersion", item->ProjectVersion);
    SetIndexAttr(node, "pageVersion", item->PageVersion);
    SetIndexAttr(node, "thumbURL", item->ThumbURL);
    SetIndexAttr(node, "viewURL", item->ViewURL);
    SetIndexAttr(node, "addTime", IndexDateTimeText(item->AddTime));
    SetIndexAttr(node, "updateTime", IndexDateTimeText(item->UpdateTime));
  }
  const QList<TTemplateTypeIDItem>* lists[] = {&FProjectCategoryList, &FSampleCategoryList, &FPageFuncList};
  for (int k = 0; k < 3; ++k) {
    for (const TTemplateTypeIDItem& entry : *lists[k]) {
      pugi::xml_node node = root.append_child(kIndexCategoryElements[k]);
      SetIndexAttr(node, "ID", entry.ID);
      SetIndexAttr(node, "title", entry.TypeTitle);
    }
  }
  std::ostringstream out;
  document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  const std::string text = out.str();
  QString error;
  if (!SaveFileAtomically(IndexPath(), QByteArray(text.data(), static_cast<qsizetype>(text.size())), &error)) {
    TLogger::GetInstance().Error(QStringLiteral("cannot write the template index: %1").arg(error));
    return false;
  }
  return true;
}

// The files go before the entry, because their paths come from the template that erase destroys.
// The erase invalidates AIt and the iterators behind it, so callers must not use them again.
void TTemplateFileManager::DropTemplate(TTemplateList::iterator AIt) {
  RemoveStaleTemplateFile((*AIt)->LocalThumbPath());
  RemoveStaleTemplateFile((*AIt)->LocalFilePath());
  FTemplateList.erase(AIt);
}

// Works in two passes. The first walks AList backwards and adds new or changed templates; the
// second drops stored ones of AKind that the service no longer lists. With B stored and A, B, C
// received, B unchanged, first C and then A are added, giving B, C, A. An empty AList drops all of
// AKind.
void TTemplateFileManager::SetTemplateList(TTemplateType AKind, const TTemplateList& AList) {
  QSet<QString> received;
  for (auto it = AList.rbegin(); it != AList.rend(); ++it) {
    const TAbstractTemplate& item = **it;
    if (item.TemplateType() != AKind) continue;
    // An unsafe template is not entered in received, so a stored one with the same ID is dropped
    // in the second pass.
    if (!item.IsSafe()) {
      TLogger::GetInstance().Error(QStringLiteral("template with an unusable ID or title left out of the index"));
      continue;
    }
    received.insert(item.ID);
    auto local = std::find_if(FTemplateList.begin(), FTemplateList.end(), [&](const auto& t) {
      return t->TemplateType() == AKind && t->ID == item.ID;
    });
    if (local != FTemplateList.end()) {
      // UpdateTime alone decides: an equal time keeps the stored entry and its downloaded files,
      // whatever else differs.
      if ((*local)->UpdateTime == item.UpdateTime) continue;
      DropTemplate(local);
    }
    FTemplateList.push_back(item.Clone());
  }
  // Runs from the end, so an erase at i shifts only entries already checked.
  for (qsizetype i = static_cast<qsizetype>(FTemplateList.size()) - 1; i >= 0; --i) {
    const TAbstractTemplate& local = *FTemplateList[static_cast<size_t>(i)];
    if (local.TemplateType() == AKind && !received.contains(local.ID)) DropTemplate(FTemplateList.begin() + i);
  }
  WriteIndex();
}

// Rebuilds one kind in both lists and leaves the other kinds alone. AKind is stamped on each
// entry, whatever ItemType came in. AList must not be AOwn itself, which is emptied before AList
// is read.
void TTemplateFileManager::ReplaceCategories(TTemplateCategoryKind AKind, QList<TTemplateTypeIDItem>& AOwn,
                                             const QList<TTemplateTypeIDItem>& AList) {
  FTemplateTypeList.removeIf([AKind](const TTemplateTypeIDItem& e) { return e.ItemType == AKind; });
  AOwn.clear();
  for (const TTemplateTypeIDItem& item : AList) {
    const TTemplateTypeIDItem entry{AKind, item.ID, item.TypeTitle};
    AOwn.append(entry);
    FTemplateTypeList.append(entry);
  }
}

void TTemplateFileManager::SetTemplateCategory(const QList<TTemplateTypeIDItem>& AList) {
  ReplaceCategories(TTemplateCategoryKind::tcTemplate, FProjectCategoryList, AList);
}

void TTemplateFileManager::SetSampleCategory(const QList<TTemplateTypeIDItem>& AList) {
  ReplaceCategories(TTemplateCategoryKind::tcSample, FSampleCategoryList, AList);
}

void TTemplateFileManager::SetPageCategory(const QList<TTemplateTypeIDItem>& AList) {
  ReplaceCategories(TTemplateCategoryKind::tcPage, FPageFuncList, AList);
}

// The "All" text is tested first, so a category with that very title is never returned; of several
// equal titles within a kind the first counts.
int TTemplateFileManager::GetTemplateTypeIDByTitle(TTemplateCategoryKind AKind, const QString& ATitle) const {
  if (ATitle == MessageStrs()[TFeskMessageID::msgTemplateCategoryAll]) return -2;
  for (const TTemplateTypeIDItem& entry : FTemplateTypeList)
    if (entry.ItemType == AKind && entry.TypeTitle == ATitle) return entry.ID;
  return -1;
}

QString TTemplateFileManager::GetTemplateTypeTileByID(TTemplateCategoryKind AKind, int AID) const {
  if (AID == -2) return MessageStrs()[TFeskMessageID::msgTemplateCategoryAll];
  for (const TTemplateTypeIDItem& entry : FTemplateTypeList)
    if (entry.ItemType == AKind && entry.ID == AID) return entry.TypeTitle;
  return {};
}

}  // namespace tavlo
