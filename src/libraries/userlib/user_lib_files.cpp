/*
 * Gives the library code one way to read, write and name its files. Callers load an index with
 * LoadUserLibXml, change the pugixml tree through the attribute helpers and pass it to
 * SaveUserLibXml; nothing reaches the disk before that. Names and descriptions go through
 * SetEncodedAttr and GetEncodedAttr, while identifiers are stored as plain UTF-8. Failures come
 * back as false or an empty text. Two things are shared by the whole process: the replaceable
 * clock, which has no lock, and the set of refused image references, which has one.
 */
#include "libraries/userlib/user_lib_files.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <pugixml.hpp>
#include <sstream>

#include "document/container_limits.h"
#include "foundation/conversions.h"
#include "foundation/local_clock.h"
#include "foundation/logger.h"
#include "foundation/resource_utils.h"
#include "foundation/save_file.h"
#include "libraries/userlib/userlib_pictures.h"

namespace tavlo {

namespace {

// A static inside a function is built on first use, so the clock also works when called during the
// start-up of other static objects.
TUserLibClock& Clock() {
  static TUserLibClock clock;
  return clock;
}

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

}  // namespace

TUserLibClock SetUserLibClock(TUserLibClock AClock) {
  TUserLibClock previous = std::move(Clock());
  // The move above leaves the stored function in an unspecified state, so it must be assigned
  // before anyone asks for the time.
  Clock() = std::move(AClock);
  return previous;
}

QDateTime UserLibNow() { return Clock() ? Clock()() : LocalNow(); }

QString FormatUserLibTime(const QDateTime& ATime) {
  const QString text = ATime.toString(kTimeFormat);
  // The comparison includes milliseconds: half a second past midnight prints as 00:00:00 but still
  // gets the blank.
  return ATime.time() == QTime(0, 0) ? text : text + u' ';
}

QDateTime ParseUserLibTime(const QString& AText) {
  const QDateTime time = QDateTime::fromString(AText.trimmed(), kTimeFormat);
  // Unreadable text takes the current time, so reading the same bad text twice can give two
  // different times.
  return time.isValid() ? time : UserLibNow();
}

bool IsSafeUserLibID(const QString& AID) {
  // The plus sign makes an empty identifier fail. The pattern is compiled once and reused.
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]+$"));
  return pattern.match(AID).hasMatch();
}

QString UnsafeUserLibComponentID(const pugi::xml_node& ALib) {
  for (const pugi::xml_node& node : ALib.children("component")) {
    const QString id = QString::fromUtf8(node.attribute("id").value());
    if (!id.isEmpty() && !IsSafeUserLibID(id)) return id;
  }
  return {};
}

bool LoadUserLibXml(pugi::xml_document& ADoc, const QString& APath) {
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  // pugixml copies the buffer, so the tree stays valid after bytes is gone. An empty file fails as
  // well, because it has no root element.
  return bool(ADoc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
}

bool SaveUserLibXml(const pugi::xml_document& ADoc, const QString& APath) {
  std::ostringstream out;
  // The tree needs no declaration node; pugixml writes a declaration by itself with these flags.
  ADoc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  const std::string text = out.str();
  return SaveFileAtomically(APath, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

QString EncodeLibText(const QString& AText) { return URLEncodeText(AText); }
QString DecodeLibText(const QString& AText) { return URLDecodeText(AText); }

QString GetEncodedAttr(const pugi::xml_node& ANode, const char* AName) {
  // A missing attribute reads as an empty text, the same as one that is present but empty.
  return DecodeLibText(QString::fromUtf8(ANode.attribute(AName).value()));
}

// The node is a handle, so passing it by value still changes the document. An existing attribute
// is reused, which keeps its position and avoids a duplicate.
void SetEncodedAttr(pugi::xml_node ANode, const char* AName, const QString& AValue) {
  pugi::xml_attribute attribute = ANode.attribute(AName);
  if (!attribute) attribute = ANode.append_attribute(AName);
  attribute.set_value(EncodeLibText(AValue).toUtf8().constData());
}

pugi::xml_node AppendNewLibNode(pugi::xml_node ALibs, const QString& AID, const QString& AName,
                                const QString& ADescription, const QString& ALibID, const QString& AOwnerID,
                                const QString& AOwnerEmail, const QString& AOwnerName) {
  pugi::xml_node lib = ALibs.append_child("lib");
  const auto text = [&](const char* AAttr, const QString& AValue) {
    // pugixml copies the characters, so the temporary byte array may end with this statement.
    lib.append_attribute(AAttr) = AValue.toUtf8().constData();
  };
  // Written as "True" and "False"; assigning a bool directly would give pugixml's lower-case
  // words.
  const auto flag = [&](const char* AAttr, bool AValue) { lib.append_attribute(AAttr) = AValue ? "True" : "False"; };
  text("id", AID);
  SetEncodedAttr(lib, "name", AName);
  SetEncodedAttr(lib, "description", ADescription);
  text("libid", ALibID);
  text("version", QStringLiteral("1"));
  text("ownerid", AOwnerID);
  text("owneremail", AOwnerEmail);
  SetEncodedAttr(lib, "ownername", AOwnerName);
  flag("share", false);
  text("sharecount", QStringLiteral("0"));
  flag("ismotified", true);
  flag("show", true);
  flag("isdeleted", false);
  flag("isneeddownload", false);
  flag("isclouddeleted", false);
  flag("ispubliclib", false);
  flag("isaddpubliclib", false);
  text("previewurl", QString());
  flag("isthumbmotified", false);
  return lib;
}

// Replaces an index already in the folder, including the components it lists.
bool WriteNewLibIndex(const QString& AFolder, const QString& AID, const QString& AName, const QString& ADescription) {
  pugi::xml_document doc;
  pugi::xml_node lib = doc.append_child("lib");
  lib.append_attribute("id") = AID.toUtf8().constData();
  SetEncodedAttr(lib, "name", AName);
  SetEncodedAttr(lib, "description", ADescription);
  lib.append_attribute("version") = "1";
  return SaveUserLibXml(doc, AFolder + QStringLiteral("/index.xml"));
}

bool WriteDefaultLibThumb(const QString& AFolder) {
  InitUserLibPictures();
  const std::unique_ptr<QImage> thumb = LoadBitmapFromResourceKey(QStringLiteral("userlib_thumb"));
  if (thumb == nullptr) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The picture is encoded in memory first, so a failed encoding never touches thumb.png.
  return thumb->save(&buffer, "PNG") && SaveFileAtomically(AFolder + QStringLiteral("/thumb.png"), bytes);
}

QString LibImageFile(const QString& ALibFolder, const QString& AURL) {
  // Both accepted prefixes have 7 characters. "images\a.png" gives "a.png" under the images
  // folder, while "images/sub/a.png" is refused for its second slash.
  const QString prefix = AURL.left(7);
  const QString name = AURL.mid(7);
  if ((prefix == QLatin1String("images\\") || prefix == QLatin1String("images/")) && !name.contains(u'/') &&
      IsSafeEntryName(name)) {
    return ALibFolder + QStringLiteral("/images/") + name;
  }
  static QMutex lock;
  static QSet<QString> logged;
  // The lock covers the lookup, the insertion and the log call, so threads meeting the same
  // reference log it once.
  QMutexLocker locker(&lock);
  if (!logged.contains(AURL)) {
    logged.insert(AURL);
    TLogger::GetInstance().Warn(QStringLiteral("User library image reference refused: ") + AURL);
  }
  return {};
}

QString LibImageReference(const QString& AFileName) { return QStringLiteral("images\\") + AFileName; }

// AFrom and ATo must be different files, because ATo is removed first: QFile::copy does not
// overwrite. If the copy then fails, the old ATo is gone.
bool CopyLibFile(const QString& AFrom, const QString& ATo) {
  if (QFileInfo::exists(ATo) && !QFile::remove(ATo)) return false;
  if (!QFile::copy(AFrom, ATo)) return false;
  QFile copy(ATo);
  // QFile::copy carries the source's permissions over, so a copy of a read-only file could not be
  // changed later.
  copy.setPermissions(copy.permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
  return true;
}

// Timers and queued slots may run in here, so a caller must expect its state to change across the
// call. Input stays queued for later.
void LetPendingMessagesRun() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace tavlo
