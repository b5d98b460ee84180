/*
 * Keeps style libraries on disk as XML and in memory as lists of styles. TStyleLibraryIndex reads
 * the account's index.xml into records it owns and opens a library's folder as a TStyleLibrary,
 * which reads its own index.xml and groups the styles by component type into TComStyleList
 * objects. The values of a style lie in a separate file and are read only when its LoadFromFile is
 * called, so opening a library does not touch them. Library names, descriptions and style values
 * are URL-encoded in the files and plain in memory.
 */
#include "libraries/stylelib/style_library_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <pugixml.hpp>
#include <sstream>

#include "components/base/com_default_data.h"
#include "components/base/com_xml_reader.h"
#include "foundation/app_folders.h"
#include "foundation/assertions.h"
#include "foundation/conversions.h"
#include "foundation/local_clock.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/save_file.h"
#include "foundation/xml_utils.h"
#include "libraries/common/account_folder.h"
#include "libraries/common/lib_archive.h"

namespace tavlo {

namespace {

// An empty path stays empty; adding a slash would turn it into the root folder.
QString DataWithSlash(QString APath) {
  if (!APath.isEmpty() && !APath.endsWith(QLatin1Char('/'))) APath += QLatin1Char('/');
  return APath;
}

QString DataEncode(const QString& AText) { return URLEncodeText(AText); }
QString DataDecode(const QString& AText) { return URLDecodeText(AText); }

QByteArray StyleDocumentBytes(const pugi::xml_document& ADoc, bool ADeclaration) {
  std::ostringstream out;
  unsigned flags = pugi::format_indent;
  // pugixml writes a default declaration when the document has none, so files meant to go without
  // one need this flag.
  if (!ADeclaration) flags |= pugi::format_no_declaration;
  ADoc.save(out, "  ", flags, pugi::encoding_utf8);
  return QByteArray::fromStdString(out.str());
}

// Turns a failed save into an exception, so callers have no result to check.
void WriteStyleDocument(const pugi::xml_document& ADoc, const QString& AFile, bool ADeclaration) {
  QString error;
  if (!SaveFileAtomically(AFile, StyleDocumentBytes(ADoc, ADeclaration), &error)) RaiseOlvarError(error);
}

// Raises the reader's error for a missing or malformed file.
void ReadStyleDocument(pugi::xml_document& ADoc, const QString& AFile) {
  QFile file(AFile);
  if (!file.open(QIODevice::ReadOnly)) RaiseOlvarError(QStringLiteral("Cannot open ") + AFile);
  const QByteArray data = file.readAll();
  const pugi::xml_parse_result result = ADoc.load_buffer(data.constData(), static_cast<size_t>(data.size()));
  // An empty file ends up here too, since pugixml reports a document without an element as an
  // error.
  if (!result) RaiseOlvarError(AFile + QStringLiteral(": ") + QString::fromUtf8(result.description()));
}

QString StyleDataErrorText(const std::exception& AError) { return QString::fromUtf8(AError.what()); }

// The prefix that names the place goes only to the log; the new error carries the bare text for
// the caller.
[[noreturn]] void StyleDataLogAndRaise(const QString& APrefix, const std::exception& AError) {
  TLogger::GetInstance().Error(APrefix + StyleDataErrorText(AError));
  RaiseOlvarError(StyleDataErrorText(AError));
}

QString StyleAttr(const pugi::xml_node& ANode, const char* AName) {
  return QString::fromUtf8(ANode.attribute(AName).value());
}

void SetStyleAttr(pugi::xml_node ANode, const char* AName, const QString& AValue) {
  // Adds an attribute without looking for one of the same name, so each name may be set only once
  // on a fresh node.
  ANode.append_attribute(AName).set_value(AValue.toUtf8().constData());
}

void SetStyleBool(pugi::xml_node ANode, const char* AName, bool AValue) {
  SetStyleAttr(ANode, AName, AValue ? QStringLiteral("True") : QStringLiteral("False"));
}

// The text of a style value as the component XML stores it.
QString StyleValueText(const QVariant& AValue) {
  // Handled apart so that style values spell booleans just as SetStyleBool does.
  if (AValue.typeId() == QMetaType::Bool) return AValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  return VarToStrInvariant(AValue);
}

}  // namespace

// Needs at least one character, so an empty text fails, and allows neither dots, slashes nor
// colons: "..", "a/b" and "C:" are refused. Callers use it before an identifier becomes part of a
// path.
bool IsSafeStyleLibraryID(const QString& AID) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]+$"));
  return pattern.match(AID).hasMatch();
}

QString StyleCreateTimeToText(const QDateTime& ATime) {
  QString text = ATime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  // Any time but midnight is followed by a blank: 14:07:09 gets one, 00:00:00 does not.
  // StyleCreateTimeFromText accepts both forms.
  if (ATime.time() != QTime(0, 0)) text += QLatin1Char(' ');
  return text;
}

// A text that does not read gives the current time instead of an error, so a damaged attribute
// does not cost the style.
QDateTime StyleCreateTimeFromText(const QString& AText) {
  // Read by hand: every style of every library has one, and the general
  // format parser costs more than the rest of reading a style.
  QStringView text(AText);
  // At most one blank is dropped, which leaves the 19 characters tested below.
  if (text.endsWith(QLatin1Char(' '))) text.chop(1);
  static constexpr int kDigits[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
  static constexpr int kMarks[] = {4, 7, 10, 13, 16};
  static constexpr char kMarkChars[] = {'-', '-', ' ', ':', ':'};
  bool ok = text.size() == 19;
  // ok is tested before the character is touched, so a shorter text is never indexed past its end.
  for (int i : kDigits) ok = ok && text[i].isDigit();
  for (int i = 0; i < 5 && ok; ++i) ok = text[kMarks[i]] == QLatin1Char(kMarkChars[i]);
  if (ok) {
    auto number = [&](int from, int length) { return text.mid(from, length).toInt(); };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    // Digits in the right places can still name no real day or time, such as month 13 or hour 25.
    if (date.isValid() && time.isValid()) return QDateTime(date, time);
  }
  return LocalNow();
}

QString StyleAccountFolder(const QString& ARoot, const QString& AEmail) {
  return DataWithSlash(ARoot) + AccountFolderName(AEmail) + QLatin1Char('/');
}

// ---- TComStyleEntry

TComStyleEntry::TComStyleEntry(const TStyleLibrary* ALibrary) : FCreateTime(LocalNow()) {
  // Without a library the id and paths remain unset until SetLibrary supplies them.
  if (ALibrary == nullptr) return;
  // The id and paths are copied, so moving the library to another folder later does not reach
  // styles that already exist.
  FLibID = ALibrary->ID();
  FLibStylePath = ALibrary->StylesPath();
  FLibThumbPath = ALibrary->ThumbsPath();
}

// Repeats the folder layout of TStyleLibrary::SetLibraryPath; a change to one has to be made in
// the other.
void TComStyleEntry::SetLibrary(const QString& ALibID, const QString& ALibraryPath) {
  FLibID = ALibID;
  FLibStylePath = DataWithSlash(ALibraryPath) + QStringLiteral("styles/");
  FLibThumbPath = DataWithSlash(ALibraryPath) + QStringLiteral("thumbs/");
}

// A property already present gets the new value in its old position, so names stay unique.
// LoadFromFile relies on this to lay the file's values over the defaults.
void TComStyleEntry::AppendProp(const QString& APropName, const QVariant& APropValue) {
  for (const auto& prop : FStylePropList) {
    if (prop->PropName() == APropName) {
      prop->SetPropValue(APropValue);
      return;
    }
  }
  FStylePropList.push_back(std::make_unique<TStyleProp>(APropName, APropValue));
}

// OValue is left untouched when the result is false.
bool TComStyleEntry::TryGetValue(const QString& AKey, QVariant& OValue) const {
  for (const auto& prop : FStylePropList) {
    if (prop->PropName() == AKey) {
      OValue = prop->PropValue();
      return true;
    }
  }
  return false;
}

std::unique_ptr<TComStyleEntry> TComStyleEntry::Clone() const {
  auto copy = std::make_unique<TComStyleEntry>();
  copy->FStyleID = FStyleID;
  copy->FStyleName = FStyleName;
  copy->FOwner = FOwner;
  copy->FLibID = FLibID;
  copy->FLibStylePath = FLibStylePath;
  copy->FLibThumbPath = FLibThumbPath;
  copy->FComTypeID = FComTypeID;
  copy->FCreateTime = FCreateTime;
  // The properties are cloned one by one, so changing a value in one entry does not reach the
  // other. The deleted and synchronised marks are not carried over.
  for (const auto& prop : FStylePropList) copy->FStylePropList.push_back(prop->Clone());
  return copy;
}

// Reads only what the library index holds about a style; its values wait for LoadFromFile. A
// missing mark counts as false.
void TComStyleEntry::ParseFromXML(const pugi::xml_node& ANode) {
  Clear();
  FStyleID = StyleAttr(ANode, "id");
  FStyleName = StyleAttr(ANode, "name");
  FOwner = StyleAttr(ANode, "owner");
  FComTypeID = StyleAttr(ANode, "comTypeID");
  FIsDeleted = GetAttrBool(ANode, QStringLiteral("isdeleted"), false);
  FCreateTime = StyleCreateTimeFromText(StyleAttr(ANode, "createtime"));
  FIsSync = GetAttrBool(ANode, QStringLiteral("isSync"), false);
}

// Writes the attributes ParseFromXML reads. The library id and paths are not among them, because
// they follow from where the index was read.
void TComStyleEntry::SaveToXML(pugi::xml_node ANode) const {
  SetStyleAttr(ANode, "id", FStyleID);
  SetStyleAttr(ANode, "name", FStyleName);
  SetStyleAttr(ANode, "owner", FOwner);
  SetStyleAttr(ANode, "comTypeID", FComTypeID);
  SetStyleBool(ANode, "isdeleted", FIsDeleted);
  SetStyleAttr(ANode, "createtime", StyleCreateTimeToText(FCreateTime));
  SetStyleBool(ANode, "isSync", FIsSync);
}

void TComStyleEntry::SaveToFile() {
  // The destructor calls Clear on every way out, also when writing raises, so callers must not
  // count on the entry's values after saving.
  struct TFreeValues {
    TComStyleEntry* Entry;
    ~TFreeValues() { Entry->Clear(); }
  } freeValues{this};
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("style");
  SetStyleAttr(root, "id", FStyleID);
  SetStyleAttr(root, "name", FStyleName);
  // The fallback type has to be the one LoadFromFile uses, or a style without a type would be
  // written by one component's rules and read by another's.
  TFeskComXmlReader writer(FComTypeID.isEmpty() ? QStringLiteral("ComBase") : FComTypeID);
  writer.SetComXmlNode(root);
  for (const auto& prop : FStylePropList) writer.WriteXmlString(prop->PropName(), DataEncode(StyleValueText(prop->PropValue())));
  WriteStyleDocument(doc, FileName(), false);
}

void TComStyleEntry::LoadFromFile() {
  // Values already present are kept and the file is not read again, so a second call does not
  // overwrite unsaved changes.
  if (!FStylePropList.empty()) return;
  pugi::xml_document doc;
  // Raises before any property is added, so after a failed read the list is still empty and a
  // later call tries again.
  ReadStyleDocument(doc, FileName());
  const TFeskComDefaultData* defaults =
      ComDefaultDataMaps().GetComDefaultData(FComTypeID.isEmpty() ? QStringLiteral("ComBase") : FComTypeID);
  if (defaults != nullptr) {
    // Sorted so that a style reads the same way every time.
    QStringList keys = defaults->keys();
    keys.sort();
    // Defaults go in first and the file's values replace them below. With defaults A=1 and B=2 and
    // a file holding only B=5, the style ends with A=1 and B=5.
    for (const QString& key : keys) AppendProp(key, defaults->value(key));
  }
  for (pugi::xml_node child = doc.document_element().first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    // The file's values are passed on as text, whatever type the default of that name had.
    AppendProp(QString::fromUtf8(child.name()), DataDecode(QString::fromUtf8(child.text().get())));
  }
}

// ---- TComStyleList

TComStyleEntry* TComStyleList::GetItemByIndex(int AIndex) const {
  // The range is checked before the cast, which would turn a negative index into a huge one.
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return FComStyleEntryList[static_cast<size_t>(AIndex)].get();
}

bool TComStyleList::ContainerStyleID(const QString& AStyleID, int& OIndex) const {
  for (int i = 0; i < Count(); ++i) {
    if (FComStyleEntryList[static_cast<size_t>(i)]->StyleID() == AStyleID) {
      OIndex = i;
      return true;
    }
  }
  OIndex = -1;
  return false;
}

// The entry is taken by reference so that ownership moves only on success: after false the caller
// still holds it. FStyleIDs settles the case of a new id without a scan.
bool TComStyleList::AppendStyle(std::unique_ptr<TComStyleEntry>& AValue, bool AIsForceReplace) {
  int index = -1;
  if (!FStyleIDs.contains(AValue->StyleID())) {
    FStyleIDs.insert(AValue->StyleID());
    FComStyleEntryList.push_back(std::move(AValue));
    return true;
  }
  // The scan finds an index as long as the set and the list hold the same ids, so an entry's id
  // must not change once it is in the list.
  ContainerStyleID(AValue->StyleID(), index);
  if (!AIsForceReplace) return false;
  FComStyleEntryList[static_cast<size_t>(index)] = std::move(AValue);
  return true;
}

bool TComStyleList::RemoveStyle(const QString& AStyleID, std::unique_ptr<TComStyleEntry>* ORemoved) {
  int index = -1;
  if (!ContainerStyleID(AStyleID, index)) return false;
  auto& entry = FComStyleEntryList[static_cast<size_t>(index)];
  // A synchronised style stays in the list with a mark, so that SaveToXML can record the deletion.
  // The result is true, yet ORemoved receives nothing.
  if (entry->IsSync()) {
    entry->SetIsDeleted(true);
    return true;
  }
  // entry refers to a slot that erase shifts or ends, so the style is moved out first. This also
  // keeps it alive in case AStyleID refers to its own id.
  std::unique_ptr<TComStyleEntry> taken = std::move(entry);
  FComStyleEntryList.erase(FComStyleEntryList.begin() + index);
  int again = -1;
  // The id leaves the set only when no other entry still uses it.
  if (!ContainerStyleID(AStyleID, again)) FStyleIDs.remove(AStyleID);
  if (ORemoved != nullptr) *ORemoved = std::move(taken);
  return true;
}

void TComStyleList::SaveToXML(pugi::xml_node ANode) const {
  // Deleted entries are written too. The list adds no element of its own: styles of all types
  // become siblings, and the grouping is rebuilt from comTypeID on loading.
  for (const auto& entry : FComStyleEntryList) entry->SaveToXML(ANode.append_child("style"));
}

// ---- TStyleLibrary

TStyleLibrary::TStyleLibrary() = default;
TStyleLibrary::~TStyleLibrary() = default;

void TStyleLibrary::SetLibraryPath(const QString& AFolder) {
  FLibraryPath = DataWithSlash(AFolder);
  FIndexFileName = FLibraryPath + QStringLiteral("index.xml");
  FThumbsPath = FLibraryPath + QStringLiteral("thumbs/");
  FStylesPath = FLibraryPath + QStringLiteral("styles/");
}

void TStyleLibrary::Load() {
  Clear();
  try {
    // An empty id stands for all libraries together: FLibraryPath is then the folder above them,
    // and the styles of each subfolder with an index are gathered into this one object.
    if (FID.isEmpty()) {
      FIsAll = true;
      // Each index read below overwrites these three with its own values, so they are put back
      // after the loop. The empty id matters most, since it makes the next Load gather everything
      // again.
      const QString name = FName;
      const QString id = FID;
      const QString description = FDescription;
      const QStringList folders = QDir(FLibraryPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
      for (const QString& folder : folders) {
        const QString file = FLibraryPath + folder + QStringLiteral("/index.xml");
        if (!QFileInfo::exists(file)) continue;
        // One damaged library does not hide the styles of the others.
        try {
          ReadIndex(file, true, false);
        } catch (const std::exception&) {
          TLogger::GetInstance().Error(QStringLiteral("Style library skipped, its index does not read: ") + file);
        }
      }
      FName = name;
      FID = id;
      FDescription = description;
    } else {
      FIsAll = false;
      // A missing index means an empty library, not an error.
      if (QFileInfo::exists(FIndexFileName)) ReadIndex(FIndexFileName, false, false);
    }
  } catch (const std::exception& error) {
    StyleDataLogAndRaise(QStringLiteral("TStyleLibrary.Load : "), error);
  }
}

void TStyleLibrary::ReadIndex(const QString& AFile, bool AIsAll, bool AKeepAll) {
  pugi::xml_document doc;
  try {
    ReadStyleDocument(doc, AFile);
  } catch (const std::exception& error) {
    // The error is raised again after logging, so when Load reads a single library, the same
    // failure is logged once more under its prefix.
    StyleDataLogAndRaise(QStringLiteral("TStyleLibrary.ParseFromXML : "), error);
  }
  ReadIndexDocument(doc, AIsAll, AKeepAll);
}

void TStyleLibrary::ParseFromXML(const pugi::xml_document& AXMLDocument) {
  try {
    // Keeps entries whose style files do not exist, because the document may come from somewhere
    // other than the library's folder.
    ReadIndexDocument(AXMLDocument, false, true);
  } catch (const std::exception& error) {
    StyleDataLogAndRaise(QStringLiteral("TStyleLibrary.ParseFromXML : "), error);
  }
}

void TStyleLibrary::ReadIndexDocument(const pugi::xml_document& ADoc, bool AIsAll, bool AKeepAll) {
  const pugi::xml_node root = ADoc.document_element();
  if (!root) RaiseOlvarError(QStringLiteral("The library index has no root."));
  // Set before the loop, because the entry's constructor copies the library's id.
  FID = StyleAttr(root, "id");
  FName = DataDecode(StyleAttr(root, "name"));
  FDescription = DataDecode(StyleAttr(root, "description"));
  // With all libraries the identifier names a folder of the account.
  if (AIsAll && !IsSafeStyleLibraryID(FID)) {
    TLogger::GetInstance().Error(QStringLiteral("Style library skipped, its identifier names no folder: ") + FID);
    return;
  }
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    auto entry = std::make_unique<TComStyleEntry>(this);
    // The constructor gave the entry paths below the common folder; this points it at its own
    // library, so /x/ and id ab give /x/ab/styles/. It has to happen before FileName is tested
    // below.
    if (AIsAll) entry->SetLibrary(FID, FLibraryPath + FID);
    entry->ParseFromXML(child);
    if (!IsSafeStyleLibraryID(entry->StyleID())) {
      TLogger::GetInstance().Error(QStringLiteral("Style skipped, its identifier names no file: ") +
                                   entry->StyleID());
      continue;
    }
    // A live style without its file is dropped as it has no values to load. A deleted one is kept,
    // since the mark is what counts and its file may be gone.
    if (!AKeepAll && !entry->IsDeleted() && !QFileInfo::exists(entry->FileName())) continue;
    AppendComStyle(std::move(entry));
  }
}

void TStyleLibrary::Save() {
  // mkpath also succeeds for folders that exist, so repeated saves pass. The folders for styles
  // and thumbnails are made even when the library is empty.
  if (!QDir().mkpath(FLibraryPath) || !QDir().mkpath(FThumbsPath) || !QDir().mkpath(FStylesPath)) {
    RaiseUnknownError();
  }
  try {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("lib");
    // pugixml keeps children and attributes apart, so adding the styles before the attributes does
    // not change the output.
    for (const auto& list : FComLibraryList) list->SaveToXML(root);
    SetStyleAttr(root, "id", FID);
    SetStyleAttr(root, "name", DataEncode(FName));
    SetStyleAttr(root, "description", DataEncode(FDescription));
    // Only the index is written here; changed values reach the disk through each entry's
    // SaveToFile.
    WriteStyleDocument(doc, FIndexFileName, false);
  } catch (const std::exception& error) {
    StyleDataLogAndRaise(QStringLiteral("TStyleLibrary.Save : "), error);
  }
}

TComStyleList* TStyleLibrary::FilterByComTypeID(const QString& AComTypeID) const {
  for (const auto& list : FComLibraryList) {
    if (list->ComTypeID() == AComTypeID) return list.get();
  }
  return nullptr;
}

// Takes ownership in every case. The list it returns may hold an older style with the same id
// instead of the one passed in. When all libraries are loaded, two styles with the same id and
// type therefore leave the one whose folder sorts first.
TComStyleList* TStyleLibrary::AppendComStyle(std::unique_ptr<TComStyleEntry> AStyleEntry) {
  TComStyleList* list = FilterByComTypeID(AStyleEntry->ComTypeID());
  if (list == nullptr) {
    FComLibraryList.push_back(std::make_unique<TComStyleList>(AStyleEntry->ComTypeID()));
    list = FComLibraryList.back().get();
  }
  list->AppendStyle(AStyleEntry, false);  // a style already there frees the new one
  return list;
}

// Sets the mark on every style rather than asking for it. From then on RemoveStyle keeps removed
// styles as deleted entries. The marks reach the disk only with the next Save.
void TStyleLibrary::IsSync() {
  for (const auto& list : FComLibraryList) {
    for (const auto& entry : list->ComStyleEntryList()) entry->SetIsSync(true);
  }
}

QString TStyleLibrary::Zip(const QString& AFolder) {
  const QString path = DataWithSlash(AFolder) + QStringLiteral("comStyleLibrary_") + FID + QStringLiteral(".zip");
  QList<TLibArchiveFile> files;
  // Packs the index as it lies on disk, so changes in memory have to be saved first.
  files.append({QStringLiteral("index.xml"), FIndexFileName, {}});
  for (const auto& list : FComLibraryList) {
    for (const auto& entry : list->ComStyleEntryList()) {
      files.append({QStringLiteral("thumbs/") + entry->StyleID() + QStringLiteral(".png"), entry->ThumbFile(), {}});
      // Style files sit at the top level of the archive, not in a styles folder as on disk;
      // thumbnails keep theirs. Deleted styles are listed as well.
      files.append({entry->StyleID() + QStringLiteral(".xml"), entry->FileName(), {}});
    }
  }
  QString error;
  if (!WriteLibArchive(path, files, &error)) RaiseOlvarError(error);
  return path;
}

// ---- TLibraryRecList

bool TLibraryRecList::TryGetValue(const QString& ALibID, TLibraryRec*& OValue) const {
  OValue = nullptr;
  // Libraries that exist only on this computer have an empty service id, so it must not match one
  // of them.
  if (ALibID.isEmpty()) return false;
  for (TLibraryRec* rec : *this) {
    // The search goes on after a hit, so the last record with the id wins.
    if (rec->LibID == ALibID) OValue = rec;
  }
  return OValue != nullptr;
}

// ---- TStyleLibraryIndex

TStyleLibraryIndex::TStyleLibraryIndex(const QString& ALibraryPath) {
  SetFolder(ALibraryPath);
  FVersion = QStringLiteral("1.0");
}

TStyleLibraryIndex::~TStyleLibraryIndex() { Clear(); }

void TStyleLibraryIndex::SetFolder(const QString& ALibraryPath) {
  FLibraryPath = DataWithSlash(ALibraryPath.isEmpty() ? GetComStyleLibraryPath() : ALibraryPath);
  FIndexFileName = FLibraryPath + QStringLiteral("index.xml");
}

void TStyleLibraryIndex::Reload(const QString& ALibraryPath) {
  SetFolder(ALibraryPath);
  // Load returns early when there is no index file, and without this the version of the previous
  // folder would remain.
  FVersion = QStringLiteral("1.0");
  Load();
}

// The list holds plain pointers that this object owns, and the selection points at one of them.
// Records obtained earlier from the index must not be used after this call.
void TStyleLibraryIndex::Clear() {
  FSelectedItem = nullptr;
  for (TLibraryRec* rec : FLibraryList) delete rec;
  FLibraryList.clear();
}

void TStyleLibraryIndex::Load() {
  // The old records are gone before the file is read, so a damaged index raises and leaves the
  // list empty.
  Clear();
  if (!QFileInfo::exists(FIndexFileName)) return;
  pugi::xml_document doc;
  ReadStyleDocument(doc, FIndexFileName);
  LoadFromXML(doc);
}

// Does not clear first: the records read are added to those already present.
void TStyleLibraryIndex::LoadFromBytes(const QByteArray& AData) {
  pugi::xml_document doc;
  const pugi::xml_parse_result result = doc.load_buffer(AData.constData(), static_cast<size_t>(AData.size()));
  if (!result) RaiseOlvarError(QString::fromUtf8(result.description()));
  LoadFromXML(doc);
}

void TStyleLibraryIndex::LoadFromXML(const pugi::xml_document& AXMLDom) {
  const pugi::xml_node root = AXMLDom.document_element();
  if (!root) RaiseOlvarError(QStringLiteral("Assertion failure"));
  FVersion = GetAttrStr(root, QStringLiteral("version"), QStringLiteral("1.0"));
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    auto rec = std::make_unique<TLibraryRec>();
    rec->ID = StyleAttr(child, "id");
    rec->Name = DataDecode(StyleAttr(child, "name"));
    rec->OwnerEmail = StyleAttr(child, "owner");
    rec->LibID = StyleAttr(child, "libid");
    rec->Version = GetAttrInt(child, QStringLiteral("version"), 0);
    rec->SetIsModify(GetAttrBool(child, QStringLiteral("isModify"), false));
    rec->Description = DataDecode(StyleAttr(child, "description"));
    FLibraryList.push_back(rec.release());
  }
}

void TStyleLibraryIndex::Save() {
  try {
    pugi::xml_document doc;
    // XML requires this order: version, encoding, standalone. As the document brings its own
    // declaration, pugixml adds no second one.
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    decl.append_attribute("standalone") = "yes";
    pugi::xml_node root = doc.append_child("libs");
    SetStyleAttr(root, "version", FVersion);
    // SharedCount and the new and deleted marks are not stored, so they last only as long as the
    // record in memory.
    for (const TLibraryRec* rec : FLibraryList) {
      pugi::xml_node lib = root.append_child("lib");
      SetStyleAttr(lib, "id", rec->ID);
      SetStyleAttr(lib, "name", DataEncode(rec->Name));
      SetStyleAttr(lib, "owner", rec->OwnerEmail);
      SetStyleAttr(lib, "libid", rec->LibID);
      SetStyleAttr(lib, "version", QString::number(rec->Version));
      SetStyleBool(lib, "isModify", rec->IsModify());
      SetStyleAttr(lib, "description", DataEncode(rec->Description));
    }
    QDir().mkpath(FLibraryPath);
    WriteStyleDocument(doc, FIndexFileName, true);
  } catch (const std::exception& error) {
    StyleDataLogAndRaise(QStringLiteral("TStyleLibraryIndex.Save : "), error);
  }
}

TLibraryRec* TStyleLibraryIndex::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return FLibraryList[static_cast<size_t>(AIndex)];
}

// An unknown id gives index -1, which Items answers with null.
TLibraryRec* TStyleLibraryIndex::ItemByID(const QString& AID) const { return Items(ItemIndexByID(AID)); }

int TStyleLibraryIndex::ItemIndexByID(const QString& AID) const {
  for (int i = 0; i < Count(); ++i) {
    if (FLibraryList[static_cast<size_t>(i)]->ID == AID) return i;
  }
  return -1;
}

// Updates the record with the same local ID or adds one. An existing record is filled in place, so
// pointers to it stay valid. The modified flag is not copied, so a caller who needs it has to set
// it.
int TStyleLibraryIndex::AppendLibrary(const TLibraryRec& ALibrary) {
  int index = -1;
  for (int i = 0; i < Count(); ++i) {
    if (FLibraryList[static_cast<size_t>(i)]->ID == ALibrary.ID) index = i;
  }
  if (index < 0) {
    auto* rec = new TLibraryRec();
    rec->ID = ALibrary.ID;
    FLibraryList.push_back(rec);
    index = Count() - 1;
  }
  TLibraryRec* rec = FLibraryList[static_cast<size_t>(index)];
  rec->OwnerEmail = ALibrary.OwnerEmail;
  rec->Name = ALibrary.Name;
  rec->Version = ALibrary.Version;
  rec->LibID = ALibrary.LibID;
  rec->Description = ALibrary.Description;
  rec->SharedCount = ALibrary.SharedCount;
  return index;
}

// Passes ownership to the caller, who may ignore the result to free the record. Neither the folder
// nor the saved index is touched.
std::unique_ptr<TLibraryRec> TStyleLibraryIndex::Remove(const QString& ALocalID) {
  const int index = ItemIndexByID(ALocalID);
  if (index < 0) return nullptr;
  std::unique_ptr<TLibraryRec> rec(FLibraryList[static_cast<size_t>(index)]);
  FLibraryList.erase(FLibraryList.begin() + index);
  if (FSelectedItem == rec.get()) FSelectedItem = nullptr;
  return rec;
}

void TStyleLibraryIndex::DeleteLibSource(const QString& AID) {
  // Stops an empty id before the lookup, where it could match a record that has none.
  if (AID.isEmpty()) return;
  DeleteLibSource(ItemByID(AID));
}

void TStyleLibraryIndex::DeleteLibSource(TLibraryRec* ALib) {
  if (ALib == nullptr) return;
  // An empty or odd identifier would name the account folder or one outside it.
  if (IsSafeStyleLibraryID(ALib->ID)) {
    QDir folder(FLibraryPath + ALib->ID);
    if (folder.exists()) folder.removeRecursively();
  } else {
    TLogger::GetInstance().Error(QStringLiteral("Style library folder not deleted, its identifier names no folder: ") +
                                 ALib->ID);
  }
  // The record goes even when its folder was refused. The result is dropped, which frees it, so
  // ALib must not be used after this call. Saving the index is left to the caller.
  Remove(ALib->ID);
}

void TStyleLibraryIndex::UpdateCloudInfo(const QString& AID, const QString& ALibID, int AVersion) {
  for (TLibraryRec* rec : FLibraryList) {
    if (rec->ID != AID) continue;
    rec->LibID = ALibID;
    rec->Version = AVersion;
  }
  // Saves even when no record matched. The modified flag stays as it was.
  Save();
}

std::unique_ptr<TStyleLibrary> TStyleLibraryIndex::GetStyleLibrary(const QString& ALibraryID) const {
  // An empty id is let through on purpose: the path is then the account folder, and Load gathers
  // all libraries. A refused id or a missing folder gives null, whereas a damaged index raises.
  if (!ALibraryID.isEmpty() && !IsSafeStyleLibraryID(ALibraryID)) return nullptr;
  const QString folder = FLibraryPath + ALibraryID;
  if (!QFileInfo(folder).isDir()) return nullptr;
  auto library = std::make_unique<TStyleLibrary>();
  // Path and id have to be set before Load, which uses the id to choose between one library and
  // all of them.
  library->SetLibraryPath(folder);
  library->SetID(ALibraryID);
  library->Load();
  return library;
}

void TStyleLibraryIndex::BuilderItems(QStringList& ATexts, std::vector<TLibraryRec*>& AObjects) const {
  ATexts.clear();
  AObjects.clear();
  ATexts << Msg(TFeskMessageID::msgComStyleLibraryAll);
  // Both lists run in parallel, and the first entry, for all libraries, has a null record.
  // Position 3 therefore belongs to record 2 of the index. The records still belong to the index.
  AObjects.push_back(nullptr);
  for (TLibraryRec* rec : FLibraryList) {
    ATexts << rec->Name;
    AObjects.push_back(rec);
  }
}

// Makes records from the library folders themselves. A library's own index holds no service id, so
// the records come without one and a later full synchronisation treats them as new. Nothing is
// saved here; the result tells whether at least one library was found.
bool TStyleLibraryIndex::RebuildFromFolders(const QString& AOwner) {
  bool found = false;
  const QStringList folders = QDir(FLibraryPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& folder : folders) {
    if (!IsSafeStyleLibraryID(folder)) continue;
    const QString file = FLibraryPath + folder + QStringLiteral("/index.xml");
    if (!QFileInfo::exists(file)) continue;
    pugi::xml_document doc;
    try {
      ReadStyleDocument(doc, file);
    } catch (const std::exception& error) {
      TLogger::GetInstance().Error(QStringLiteral("TStylelibraryIndex.Load : ") + StyleDataErrorText(error));
      // A damaged library is left out, and the remaining folders are still read.
      continue;
    }
    const pugi::xml_node root = doc.document_element();
    TLibraryRec rec;
    rec.ID = folder;  // the folder is what the library is found by
    rec.OwnerEmail = AOwner;
    rec.Name = DataDecode(StyleAttr(root, "name"));
    rec.Description = DataDecode(StyleAttr(root, "description"));
    AppendLibrary(rec);
    found = true;
  }
  return found;
}

}  // namespace tavlo
