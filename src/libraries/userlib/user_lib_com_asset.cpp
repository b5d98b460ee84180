/*
 * Connects a library component to the files behind it and turns its stored sheet into text ready
 * for insertion. Load comes first: it sets the identifier from which the file paths are derived,
 * reads the thumbnail and creates the search entry, which points back at the component. GetData
 * and MissingPictures parse the sheet from disk on each call and resolve its picture references
 * through LibImageFile; neither changes the stored sheet.
 */
#include "libraries/userlib/user_lib_com_asset.h"

#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <pugixml.hpp>
#include <sstream>

#include "assets/image_import/import_image.h"
#include "foundation/conversions.h"
#include "foundation/errors.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/spell_code.h"
#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_files.h"
#include "libraries/userlib/user_lib_group.h"

namespace tavlo {

QString TSearchEntry::GetMatchContent() const {
  const int locale = static_cast<int>(GetLanguageManager().CurrentLocale());
  const QString& name = FComAsset->Name();
  // The cached text depends on both language and name, so a rename refreshes it as well. In
  // Chinese, two GetSpellCode forms are appended to the name, so typing either can match.
  if (locale != FMatchLocale || name != FMatchName) {
    FMatchLocale = locale;
    FMatchName = name;
    FMatchContent = locale == static_cast<int>(TFeskLanguageLocale::mslChinese)
                        ? name + GetSpellCode(name, false, false) + GetSpellCode(name, true, false)
                        : name;
  }
  return FMatchContent;
}

QString TSearchEntry::GetDisplayName() const { return FComAsset->Name(); }

QPixmap TSearchEntry::GetBitmap() const { return QPixmap::fromImage(FComAsset->Thumb()); }

TFeskUserLibComAsset::TFeskUserLibComAsset(TFeskUserLibAsset* AAssetLib)
    : FComponentInfo(std::make_unique<TFeskComponentInfo>()), FAssetLib(AAssetLib) {}

TFeskUserLibComAsset::~TFeskUserLibComAsset() = default;

// An identifier that could name a file elsewhere names none.
QString TFeskUserLibComAsset::SourcePath() const {
  // The empty path given for a refused identifier is no file, so CheckAsset fails for it too.
  return IsSafeUserLibID(ID()) ? FAssetLib->GetPath() + u'/' + ID() + QStringLiteral(".xml") : QString();
}

QString TFeskUserLibComAsset::ThumbPath() const {
  return IsSafeUserLibID(ID()) ? FAssetLib->GetPath() + QStringLiteral("/thumbs/") + ID() + QStringLiteral(".png")
                               : QString();
}

bool TFeskUserLibComAsset::Load(const QString& AID) {
  // Set before the checks because CheckAsset and both paths are derived from it; it therefore
  // stays set even when Load fails.
  FComponentInfo->FID = AID;
  if (!IsSafeUserLibID(AID)) return false;
  if (!CheckAsset()) {
    // A thumbnail whose sheet is gone has no further use, so it is deleted along with the refusal.
    QFile::remove(ThumbPath());
    return false;
  }
  // Rename loads the same object again, so the earlier picture must go in case the new identifier
  // has no thumbnail.
  FThumb = QImage();
  if (QFileInfo::exists(ThumbPath())) FThumb.load(ThumbPath(), "PNG");
  // Created once and kept across later loads, so pointers from SearchEntry stay valid.
  if (FAssetSearchEntry == nullptr) FAssetSearchEntry = std::make_unique<TSearchEntry>(this);
  return true;
}

void TFeskUserLibComAsset::Clear() {
  *FComponentInfo = TFeskComponentInfo();
  FThumb = QImage();
  // Detaches the component from its library; CheckAsset returns false from here on.
  FAssetLib = nullptr;
}

bool TFeskUserLibComAsset::CheckAsset() const {
  // The library pointer is tested first because SourcePath uses it unchecked.
  return FAssetLib != nullptr && !ID().isEmpty() && QFileInfo(SourcePath()).isFile();
}

bool TFeskUserLibComAsset::CheckPermission() const {
  if (FComponentInfo->FOwner == 0) return true;
  bool ok = false;
  const qint64 user = UserLibCurrentUserID().toLongLong(&ok);
  // A user ID that is not a number owns nothing: with owner 42, "42" passes and an empty ID is
  // refused.
  return ok && user == FComponentInfo->FOwner;
}

QString TFeskUserLibComAsset::GetData() const {
  if (!CheckAsset()) {
    throw EOlvarError(FormatArgs(Msg(TFeskMessageID::msgAssetLibraryHasBeanDeleted), {Name()}));
  }
  pugi::xml_document doc;
  if (!LoadUserLibXml(doc, SourcePath())) throw EOlvarError(QStringLiteral("Cannot read ") + SourcePath());
  const QString folder = FAssetLib->GetPath();
  for (const pugi::xpath_node& found : doc.select_nodes("//URL")) {
    pugi::xml_node url = found.node();
    const QString text = QString::fromUtf8(url.text().get());
    if (text.isEmpty()) continue;
    const QString file = LibImageFile(folder, text);
    // A reference outside the library is never read; an inserted picture gets none.
    const QString copy = file.isEmpty() || !QFileInfo(file).isFile() ? QString() : CopyImageFileToTemp(file);
    url.text().set(copy.toUtf8().constData());
  }
  pugi::xml_node root = doc.document_element();
  // The sheet may be wrapped in an outer element. Only the inner one is returned then; otherwise
  // the root itself is.
  pugi::xml_node result = root.child("ComponentLib");
  if (!result) result = root.child("zodido");
  if (result) {
    for (const char* name : {"version", "platform"}) {
      // The wrapper is not printed, so its version and platform move inward unless the inner
      // element has its own.
      if (!result.attribute(name) && root.attribute(name)) result.append_attribute(name) = root.attribute(name).value();
    }
  } else {
    result = root;
    if (QString::fromUtf8(root.name()) == QLatin1String("ComponentLib")) {
      for (const auto& [name, value] : {std::pair{"version", "4.3"}, {"minAllowVersion", "4.3"}, {"platform", "MtMobile"}}) {
        // Only missing attributes are filled in: a root with version "4.1" keeps it and gains the
        // other two.
        if (!root.attribute(name)) root.append_attribute(name) = value;
      }
    }
  }
  std::ostringstream out;
  // Prints just this element, without added indentation or line breaks, as UTF-8, which
  // fromStdString expects.
  result.print(out, "", pugi::format_raw);
  return QString::fromStdString(out.str());
}

// Returns the references as written in the sheet, each once. The list is also empty when the sheet
// cannot be read, so an empty result alone does not prove that the pictures exist.
QStringList TFeskUserLibComAsset::MissingPictures() const {
  QStringList missing;
  pugi::xml_document doc;
  if (!CheckAsset() || !LoadUserLibXml(doc, SourcePath())) return missing;
  const QString folder = FAssetLib->GetPath();
  for (const pugi::xpath_node& found : doc.select_nodes("//URL")) {
    const QString text = QString::fromUtf8(found.node().text().get());
    if (text.isEmpty()) continue;
    const QString file = LibImageFile(folder, text);
    if ((file.isEmpty() || !QFileInfo(file).isFile()) && !missing.contains(text)) missing << text;
  }
  return missing;
}

}  // namespace tavlo
