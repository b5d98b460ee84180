/*
 * Turns the JSON of a single resource into an object of its kind and back. CreateResData picks the
 * class, the caller sets FLib, and AssignedFromJSON then fills the shared members and hands over
 * to the class's own DoAssignedFromJSON; ToJSON runs the same two stages outward. While reading,
 * references to the colour and font stores are replaced by the stored values, and file-backed
 * kinds also settle where their files lie in the cache.
 */
#include "libraries/designsystem/lib_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/errors.h"
#include "foundation/rounding.h"
#include "foundation/save_file.h"
#include "libraries/designsystem/design_cache_paths.h"

namespace tavlo {

namespace {

// A colour member, resolved through the library's colour store when it is a reference.
quint32 ReadColor(const TDesignJson& obj, std::string_view key, const TLibData* lib) {
  QString text = JsonText(obj, key);
  // A reference without a library, or one the store does not know, ends as an empty text, and
  // ParseColorText decides the colour for it.
  if (IsStoreReference(text)) text = lib ? lib->ColroStore().GetValue(text) : QString();
  return ParseColorText(text);
}

// The ID of the owning library wins; the resource's own libID counts only while no library is set.
QString LibFolderOf(const TResDataBase& res) {
  return GetLibCachePath(res.FLib ? res.FLib->FID : res.FLibID);
}

// The ID becomes part of a path, so one that IsSafeDesignID refuses gives an empty name, as does
// an empty folder. The parts are joined without a separator: the folder has to end in one and the
// extension has to bring its dot.
QString CachedName(const QString& folder, const QString& resID, const QString& extension) {
  if (folder.isEmpty() || !IsSafeDesignID(resID)) return QString();
  return folder + resID + extension;
}

}  // namespace

void TResDataBase::AssignedFromJSON(const TDesignJson& obj) {
  FResID = JsonText(obj, "_id");
  FLibID = JsonText(obj, "libID");
  FResName = JsonText(obj, "name");
  FDesc = JsonText(obj, "desc");
  // The IDs must be in place by now: file-backed kinds build their cache paths from FResID and,
  // without a library, from FLibID.
  DoAssignedFromJSON(obj);
}

TDesignJson TResDataBase::ToJSON() const {
  TDesignJson j = TDesignJson::object();
  j["_id"] = ToUtf8(FResID);
  j["name"] = ToUtf8(FResName);
  j["desc"] = ToUtf8(FDesc);
  DoToJSON(j);
  return j;
}

// Only the resource's own text is lowered, so the pattern has to arrive in lower case: "Blue" does
// not find a resource named "Blue", "blue" does. An empty pattern matches any resource that has a
// name or a description.
bool TResDataBase::IsMatch(const QString& pattern) const {
  if (!FResName.isEmpty() && FResName.toLower().contains(pattern)) return true;
  return !FDesc.isEmpty() && FDesc.toLower().contains(pattern);
}

bool TColorResData::IsMatch(const QString& pattern) const {
  // The hex text is taken without the "#" that DoToJSON writes, so a pattern is compared with the
  // bare digits.
  return TResDataBase::IsMatch(pattern) || ColorToHexText(FColor, QString()).contains(pattern);
}

void TColorResData::DoAssignedFromJSON(const TDesignJson& obj) {
  FColor = ParseColorText(JsonText(obj, "value"));
}

void TColorResData::DoToJSON(TDesignJson& obj) const {
  obj["value"] = ToUtf8(ColorToHexText(FColor, QStringLiteral("#")));
}

void TFontStyleResData::DoAssignedFromJSON(const TDesignJson& obj) {
  FFontFamily = JsonText(obj, "fontFamily");
  if (IsStoreReference(FFontFamily)) FFontFamily = FLib ? FLib->FontStore().GetValue(FFontFamily) : QString();
  FTextColor = ReadColor(obj, "textColor", FLib);
  FBackgroundColor = ReadColor(obj, "backgroundColor", FLib);
  FFontSize = JsonInt(obj, "fontSize");
  FText = JsonText(obj, "sampleText");
  FLineHeight = static_cast<float>(JsonNumber(obj, "lineHeight"));
  const QString align = JsonText(obj, "alignment");
  // A missing or unknown alignment falls to the last branch and centres the text.
  FTextAlign = align == QLatin1String("left")    ? TDesignTextAlign::Leading
               : align == QLatin1String("right") ? TDesignTextAlign::Trailing
                                                 : TDesignTextAlign::Center;
  // The flags are OR-ed in below, so a second read into the same object has to start from zero.
  FFontStyles = 0;
  if (JsonBool(obj, "strikeThrough")) FFontStyles |= fsStrikeOut;
  if (JsonBool(obj, "underline")) FFontStyles |= fsUnderline;
  FUpperCase = JsonBool(obj, "uppercase");
  FFontVariant = JsonText(obj, "fontVariant").toLower();
  // The variant is read by position: a first character "i" means italic, a second one above "4"
  // means bold. So "i7" gives both, "n4" gives neither and "n5" gives bold.
  if (FFontVariant.size() >= 1 && FFontVariant[0] == u'i') FFontStyles |= fsItalic;
  if (FFontVariant.size() >= 2 && FFontVariant[1] > u'4') FFontStyles |= fsBold;
  // Needs the family name as resolved above; the raw reference would be looked up as if it were a
  // font.
  FIsExistFont = IsFontInstalled(FFontFamily);
}

void TFontStyleResData::DoToJSON(TDesignJson& obj) const {
  obj["fontFamily"] = ToUtf8(FFontFamily);
  obj["sampleText"] = ToUtf8(FText);
  obj["fontSize"] = FFontSize;
  // Written as a whole number, so a fraction does not survive a save: 20.6 comes back as 21.
  obj["lineHeight"] = static_cast<int>(RoundHalfEven(FLineHeight));
  obj["textColor"] = ToUtf8(ColorToHexText(FTextColor, QStringLiteral("#")));
  obj["backgroundColor"] = ToUtf8(ColorToHexText(FBackgroundColor, QStringLiteral("#")));
  obj["alignment"] = FTextAlign == TDesignTextAlign::Leading    ? "left"
                     : FTextAlign == TDesignTextAlign::Trailing ? "right"
                                                                : "center";
  obj["underline"] = (FFontStyles & fsUnderline) != 0;
  obj["strikeThrough"] = (FFontStyles & fsStrikeOut) != 0;
  // Italic and bold have no members of their own; they travel in the variant and are derived from
  // it again on reading.
  obj["fontVariant"] = ToUtf8(FFontVariant);
  obj["uppercase"] = FUpperCase;
}

QString TImageResData::LocalPath(const TDesignJson& obj, std::string_view key, const QString& computed) const {
  // A reply of the service never picks a local path; the cache file may, inside the cache.
  if (FLib && FLib->IsFromCache() && FindKey(obj, key)) {
    const QString given = JsonText(obj, key);
    // An empty path is kept as given and does not bring back the computed one; a path outside the
    // cache falls through to it.
    if (given.isEmpty() || IsInsideDesignCache(given)) return given;
  }
  return computed;
}

void TImageResData::DoAssignedFromJSON(const TDesignJson& obj) {
  FDisplayName = JsonText(obj, "fileName");
  FURL = JsonText(obj, "URL");
  FExtension = JsonText(obj, "extension");
  // The extension comes from its own member, else from the last dot of the URL onward ("a.b.svg"
  // gives ".svg"), else it is ".png".
  if (FExtension.isEmpty()) {
    const int dot = FURL.lastIndexOf(u'.');
    if (dot >= 0) FExtension = FURL.mid(dot);
  }
  if (FExtension.isEmpty()) FExtension = QStringLiteral(".png");
  FSize = QSizeF();
  if (const TDesignJson* dims = FindKey(obj, "dimensions"); dims && dims->is_object()) {
    FSize = QSizeF(RoundHalfEven(JsonNumber(*dims, "width")), RoundHalfEven(JsonNumber(*dims, "height")));
  } else {
    // Zero by zero, where a default QSizeF would be -1 by -1 and would be saved like that.
    FSize = QSizeF(0, 0);
  }
  if (FindKey(obj, "backgroundColor")) FBackground = ReadColor(obj, "backgroundColor", FLib);
  // A source other than Tavlo is kept as a PNG whatever extension was found above. This has to
  // come before the file name is built from FExtension.
  if (FindKey(obj, "source") && ComResourceTypeFromText(JsonText(obj, "source")) != TComResourceType::Tavlo) {
    FExtension = QStringLiteral(".png");
  }
  FFileName = LocalPath(obj, "file", CachedName(LibFolderOf(*this), FResID, FExtension));
}

void TImageResData::DoToJSON(TDesignJson& obj) const {
  obj["fileName"] = ToUtf8(FDisplayName);
  obj["extension"] = ToUtf8(FExtension);
  obj["url"] = ToUtf8(FURL);
  TDesignJson dims = TDesignJson::object();
  dims["width"] = static_cast<qint64>(RoundHalfEven(FSize.width()));
  dims["height"] = static_cast<qint64>(RoundHalfEven(FSize.height()));
  obj["dimensions"] = dims;
  obj["file"] = ToUtf8(FFileName);
  // 0 counts as no background; the member is left out, and a new object reading the result keeps
  // its default 0.
  if (FBackground != 0) obj["backgroundColor"] = ToUtf8(ColorToHexText(FBackground, QStringLiteral("#")));
}

void TBitmapResData::DoAssignedFromJSON(const TDesignJson& obj) {
  TImageResData::DoAssignedFromJSON(obj);
  FThumbURL = JsonText(obj, "thumbURL");
  // Nothing is computed for this thumbnail, so without an accepted path from the cache file it
  // stays empty.
  FThumbFile = LocalPath(obj, "thumbFile", QString());
}

void TBitmapResData::DoToJSON(TDesignJson& obj) const {
  TImageResData::DoToJSON(obj);
  obj["thumbURL"] = ToUtf8(FThumbURL);
  obj["thumbFile"] = ToUtf8(FThumbFile);
}

void TSVGResData::DoAssignedFromJSON(const TDesignJson& obj) {
  TImageResData::DoAssignedFromJSON(obj);
  // The picture serves as its own thumbnail; FFileName is known only after the base call.
  FThumbFile = FFileName;
}

void TGIFResData::DoAssignedFromJSON(const TDesignJson& obj) {
  TImageResData::DoAssignedFromJSON(obj);
  FThumbFile = FFileName;
}

void TComResData::DoAssignedFromJSON(const TDesignJson& obj) {
  TImageResData::DoAssignedFromJSON(obj);
  const QString libID = FLib ? FLib->FID : FLibID;
  FSourceURL = JsonText(obj, "fileURL");
  FThumbFile = LocalPath(obj, "thumbFile", QString());
  FThumbURL = JsonText(obj, "thumbURL");
  if (FThumbURL.isEmpty()) FThumbURL = FURL;
  // Can be empty when the cache file held an empty path. Unlike the other kinds, a component then
  // computes its picture and thumbnail paths again.
  if (FFileName.isEmpty()) FFileName = CachedName(LibFolderOf(*this), FResID, QStringLiteral(".png"));
  if (FThumbFile.isEmpty()) FThumbFile = GetThumbFileName(libID, FResID, QStringLiteral(".png"));
  FSourceType = ComResourceTypeFromText(JsonText(obj, "source"));
  FSourceFileName = LocalPath(obj, "sourceFileName", GetComponentFileName(libID, FResID));
}

void TComResData::DoToJSON(TDesignJson& obj) const {
  TImageResData::DoToJSON(obj);
  obj["fileURL"] = ToUtf8(FSourceURL);
  obj["sourceFileName"] = ToUtf8(FSourceFileName);
  // The enum's value is the index into the name table, so both have to keep the same order.
  obj["source"] = ToUtf8(EnumNames<TComResourceType>()[static_cast<int>(FSourceType)]);
  obj["thumbFile"] = ToUtf8(FThumbFile);
  obj["thumbURL"] = ToUtf8(FThumbURL);
}

std::unique_ptr<TResDataBase> CreateResData(TResDataType type) {
  switch (type) {
    case TResDataType::dtPNG: return std::make_unique<TBitmapResData>();
    case TResDataType::dtSVG: return std::make_unique<TSVGResData>();
    case TResDataType::dtGIF: return std::make_unique<TGIFResData>();
    case TResDataType::dtTEXT: return std::make_unique<TFontStyleResData>();
    case TResDataType::dtCOM: return std::make_unique<TComResData>();
    case TResDataType::dtCOLOR: return std::make_unique<TColorResData>();
  }
  return nullptr;
}


}  // namespace tavlo
