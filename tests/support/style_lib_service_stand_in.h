/*
 * Registers a responder for each style path on a ServiceStandIn; a scripted fault answers first,
 * otherwise a member handler works on the shared map of libraries. An update runs over several
 * paths: sync compares the client's index with the stored library and names the styles to send or
 * delete, patch brings the files asked for, and patchfile hands out what the client lacked. In the
 * same way, download returns only an address, which package then serves. Sync and patch raise the
 * library's version, and check compares it with the client's.
 */
#pragma once

// The style library service on the loopback stand-in: libraries kept by cloud
// identifier with owner, version, index, style files, thumbnails and shared
// addresses, answering the ten "/style/..." paths as the service would.
// Faults are scripted per path.

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>

#include "libraries/common/lib_archive.h"
#include "support/service_stand_in.h"

namespace tavlo::test {

// The responders hold this object's address, so it has to stay in place for as long as the server
// may receive style requests. The server is not owned and has to outlive the object's use of it.
class StyleLibServiceStandIn {
 public:
  // xml goes into the index of a package, while file and thumb become entries of their own beside
  // it.
  struct Style {
    QString id, comTypeID, xml;  // xml: the style element of an index
    QByteArray file, thumb;
  };
  // cloudID is given by the service and is the key in libs_; rootID is the id on the index's root
  // element. Sync and TakeStyles move an identifier between styles and deleted, so that it does
  // not stand in both.
  struct Library {
    QString cloudID, rootID, name, description, owner;
    int version = 1;
    QMap<QString, Style> styles;  // by identifier
    QSet<QString> deleted;        // styles removed for good on the service
    QStringList shared;           // e-mail addresses
  };

  explicit StyleLibServiceStandIn(ServiceStandIn& AServer) : server_(AServer) {
    const auto on = [this](const char* path, auto member) {
      const QString name = QString::fromLatin1(path);
      // name and member are captured by value because the responder runs long after the
      // constructor's locals are gone.
      server_.SetResponder(QStringLiteral("/v6/style/") + name, [this, name, member](const StandInRequest& r) {
        // A fault answers before the handler runs, so a faulted request changes no library and a
        // faulted upload is not added to uploads_.
        if (faults_.contains(name)) {
          StandInReply reply = faults_.value(name);
          // With a count of 2, the first request leaves 1, the second reaches 0 and removes the
          // fault, and the third gets the real handler. A count of 0 still gives one fault.
          if (--faultCounts_[name] <= 0) {
            faults_.remove(name);
            faultCounts_.remove(name);
          }
          return reply;
        }
        return (this->*member)(r);
      });
    };
    on("list", &StyleLibServiceStandIn::List);
    on("check", &StyleLibServiceStandIn::Check);
    on("sync", &StyleLibServiceStandIn::Sync);
    on("patch", &StyleLibServiceStandIn::Patch);
    on("upload", &StyleLibServiceStandIn::Upload);
    on("download", &StyleLibServiceStandIn::Download);
    on("remove", &StyleLibServiceStandIn::Remove);
    on("share", &StyleLibServiceStandIn::Share);
    on("unshare", &StyleLibServiceStandIn::UnShare);
    on("sharedUsers", &StyleLibServiceStandIn::SharedUsers);
    on("package", &StyleLibServiceStandIn::Package);
    on("patchfile", &StyleLibServiceStandIn::PatchFile);
  }

  // The account a token stands for.
  void SetAccount(const QString& AToken, const QString& AEmail) { accounts_[AToken] = AEmail; }
  // The next ACount requests to the path ("list", "package", "patchfile", ...) get AReply.
  void SetFault(const QString& APath, const StandInReply& AReply, int ACount = 1) {
    // A second fault for the same path replaces the first one and its count. The path is the bare
    // name the constructor registers, without "/v6/style/".
    faults_[APath] = AReply;
    faultCounts_[APath] = ACount;
  }
  void ClearFaults() {
    faults_.clear();
    faultCounts_.clear();
  }
  QMap<QString, Library>& Libraries() { return libs_; }
  // Points at the stored library, so changes through it last; it must not be used after that
  // library is removed. The contains test keeps operator[] from inserting an empty library for an
  // unknown identifier.
  Library* Find(const QString& ACloudID) { return libs_.contains(ACloudID) ? &libs_[ACloudID] : nullptr; }
  // A library held by the service, as another computer would have uploaded it.
  Library& AddLibrary(const QString& AName, const QString& AOwner, const QString& ARootID = QString()) {
    Library lib;
    lib.cloudID = NewID();
    lib.rootID = ARootID.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : ARootID;
    lib.name = AName;
    lib.owner = AOwner;
    libs_[lib.cloudID] = lib;
    // Refers to the copy in the map, so a following AddStyle on it changes what the service
    // serves.
    return libs_[lib.cloudID];
  }
  static void AddStyle(Library& ALib, const QString& AID, const QString& AType = QStringLiteral("Button")) {
    Style style;
    style.id = AID;
    style.comTypeID = AType;
    style.xml = QStringLiteral(R"(<style id="%1" name="" owner="%2" comTypeID="%3" isdeleted="False" createtime="2001-02-03 04:05:06 " isSync="True"/>)")
                    .arg(AID, ALib.owner, AType);
    style.file = QStringLiteral(R"(<style id="%1" name=""><color>4291572531</color></style>)").arg(AID).toUtf8();
    // Marker bytes, not a decodable picture: style "s1" gets "PNG-s1", which shows whose thumbnail
    // arrived.
    style.thumb = QByteArray("PNG-") + AID.toUtf8();
    ALib.styles[AID] = style;
  }
  // The package a download serves (also the body used for scripted faults).
  QByteArray PackageOf(const Library& ALib) const {
    QList<TLibArchiveFile> files{{QStringLiteral("index.xml"), {}, IndexOf(ALib, ALib.rootID)}};
    // Every style gets a thumbnail entry, even when its thumb holds no bytes.
    for (const Style& style : ALib.styles) {
      files.append({style.id + QStringLiteral(".xml"), {}, style.file});
      files.append({QStringLiteral("thumbs/") + style.id + QStringLiteral(".png"), {}, style.thumb});
    }
    return BuildLibArchive(files);
  }
  static QByteArray IndexOf(const Library& ALib, const QString& ARootID) {
    // Percent-encoding also keeps quotes and angle brackets out of the attributes. The texts go in
    // through a single arg call, because a comma in the name becomes "%2C", and a chained call
    // would take its "%2" for a place marker.
    QString xml = QStringLiteral(R"(<lib id="%1" name="%2" description="%3">)")
                      .arg(ARootID, QString::fromLatin1(QUrl::toPercentEncoding(ALib.name)),
                           QString::fromLatin1(QUrl::toPercentEncoding(ALib.description)));
    // The stored elements are inserted as they are, in order of identifier.
    for (const Style& style : ALib.styles) xml += style.xml;
    return (xml + QStringLiteral("</lib>")).toUtf8();
  }

 private:
  static StandInReply Ok(nlohmann::ordered_json AReply) {
    // Given {}, AReply starts as null and turns into an object at this first assignment.
    AReply["code"] = 0;
    AReply["message"] = "";
    return StandInReply::Text(QByteArray::fromStdString(AReply.dump()), "application/json; charset=utf-8");
  }
  static StandInReply Error(int ACode, const char* AMessage) {
    // The failure shows in the code alone, as the HTTP status stays 200. The handlers use 3 for an
    // unknown library and 4 for an index or package that cannot be read.
    nlohmann::ordered_json reply{{"code", ACode}, {"message", AMessage}};
    return StandInReply::Text(QByteArray::fromStdString(reply.dump()), "application/json; charset=utf-8");
  }
  static QString Field(const StandInRequest& R, const QString& AName) {
    const QString query = R.QueryValue(AName);
    // An empty query value counts as missing, and the search goes on in the body.
    if (!query.isEmpty()) return query;
    for (const StandInPart& part : R.Parts()) {
      // Parts with a file name are passed over, so an uploaded file is not taken for a text field.
      if (part.name == AName && part.fileName.isEmpty()) return QString::fromUtf8(part.data);
    }
    for (const auto& [key, value] : R.FormFields()) {
      if (key == AName) return value;
    }
    return {};
  }
  static QByteArray FilePart(const StandInRequest& R) {
    for (const StandInPart& part : R.Parts()) {
      if (part.name == QLatin1String("file")) return part.data;
    }
    // Without a file the result is empty, which ReadIndex refuses, so Sync answers "bad index".
    return {};
  }
  // An unknown or missing token gives an empty account, not an error.
  QString Who(const StandInRequest& R) const { return accounts_.value(Field(R, QStringLiteral("Token"))); }
  // Gives "c0001", "c0002" and so on. The counter only grows, so the identifier of a removed
  // library is not used again.
  QString NewID() { return QStringLiteral("c%1").arg(++nextID_, 4, 10, QLatin1Char('0')); }

  // Reads an index's root and style elements.
  static bool ReadIndex(const QByteArray& AData, QString& OName, QString& ODescription, QString& ORootID,
                        QMap<QString, QPair<QString, bool>>& OStyles, QMap<QString, QString>& OTypes) {
    pugi::xml_document doc;
    // Malformed or empty text ends here, before an out parameter has been touched.
    if (!doc.load_buffer(AData.constData(), static_cast<size_t>(AData.size()))) return false;
    const pugi::xml_node root = doc.document_element();
    if (!root) return false;
    ORootID = QString::fromUtf8(root.attribute("id").value());
    // The program writes these texts form-encoded: "+" stands for a blank.
    const auto decode = [](const char* AText) {
      // Blanks are put in before percent-decoding, so "%2B" still comes out as a plus.
      return QUrl::fromPercentEncoding(QByteArray(AText).replace('+', ' '));
    };
    OName = decode(root.attribute("name").value());
    ODescription = decode(root.attribute("description").value());
    for (pugi::xml_node child : root.children()) {
      std::ostringstream out;
      // Raw format adds no indentation or line breaks, so the text can go back into an index
      // unchanged.
      child.print(out, "", pugi::format_raw);
      const QString id = QString::fromUtf8(child.attribute("id").value());
      // Holds the element's text and whether the client marked it deleted. If an identifier is
      // repeated, the last element wins.
      OStyles[id] = {QString::fromStdString(out.str()),
                     QString::fromUtf8(child.attribute("isdeleted").value()).compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0};
      OTypes[id] = QString::fromUtf8(child.attribute("comTypeID").value());
    }
    return true;
  }
  // Takes the styles whose files the package holds.
  static void TakeStyles(Library& ALib, const TLibArchive& AArchive, const QMap<QString, QPair<QString, bool>>& AStyles,
                         const QMap<QString, QString>& ATypes) {
    for (auto it = AStyles.begin(); it != AStyles.end(); ++it) {
      if (it.value().second) continue;
      const QString name = it.key() + QStringLiteral(".xml");
      // An index may list styles whose files are not in the package; those are left as they are
      // stored.
      if (!AArchive.Contains(name)) continue;
      Style style;
      style.id = it.key();
      style.comTypeID = ATypes.value(it.key());
      style.xml = it.value().first;
      // pugixml prints attributes in double quotes, so this exact text matches whichever quotes
      // the client used.
      style.xml.replace(QStringLiteral("isSync=\"False\""), QStringLiteral("isSync=\"True\""));
      style.file = AArchive.Read(name);
      const QString thumb = QStringLiteral("thumbs/") + it.key() + QStringLiteral(".png");
      // Without a thumbnail in the package, the style ends up with none, even if the stored one
      // had it.
      if (AArchive.Contains(thumb)) style.thumb = AArchive.Read(thumb);
      ALib.styles[style.id] = style;
      // A style sent again is no longer counted as deleted.
      ALib.deleted.remove(style.id);
    }
  }

  StandInReply List(const StandInRequest& R) {
    const QString who = Who(R);
    // Made an array explicitly, so an account without libraries gets [] and not null.
    nlohmann::ordered_json libs = nlohmann::ordered_json::array();
    for (const Library& lib : libs_) {
      if (lib.owner != who && !lib.shared.contains(who)) continue;
      libs.push_back({{"id", lib.cloudID.toStdString()},
                      {"name", QUrl::toPercentEncoding(lib.name).toStdString()},
                      {"version", lib.version},
                      {"ownerEmail", lib.owner.toStdString()},
                      {"sharedCount", lib.shared.size()},
                      {"description", QUrl::toPercentEncoding(lib.description).toStdString()}});
    }
    return Ok({{"libs", libs}});
  }
  StandInReply Check(const StandInRequest& R) {
    const Library* lib = Find(Field(R, QStringLiteral("id")));
    if (lib == nullptr) return Error(3, "no such library");
    // Any difference counts, in either direction. A missing or unreadable version reads as 0, and
    // versions start at 1, so it asks for a sync.
    return Ok({{"needSync", Field(R, QStringLiteral("version")).toInt() != lib->version}});
  }
  StandInReply Sync(const StandInRequest& R) {
    Library* lib = Find(Field(R, QStringLiteral("id")));
    if (lib == nullptr) return Error(3, "no such library");
    QString name, description, rootID;
    QMap<QString, QPair<QString, bool>> client;
    QMap<QString, QString> types;
    // The library is changed only after the index has been read. The root identifier is read too
    // but not stored.
    if (!ReadIndex(FilePart(R), name, description, rootID, client, types)) return Error(4, "bad index");
    lib->name = name;
    lib->description = description;
    nlohmann::ordered_json toUpload = nlohmann::ordered_json::array(), toDelete = nlohmann::ordered_json::array();
    // Say the service holds a and d, and the client lists a, b marked deleted, and c. Then
    // toDelete is [b], toUpload is [c], and d goes into the patch package.
    for (auto it = client.begin(); it != client.end(); ++it) {
      // Tells whether the service had already removed the style; if so, the client is told to
      // delete its copy and is not asked to upload it.
      const bool gone = lib->deleted.contains(it.key());
      if (it.value().second) {  // deleted on the client: gone here too
        lib->styles.remove(it.key());
        lib->deleted.insert(it.key());
        toDelete.push_back(it.key().toStdString());
      } else if (gone) {
        toDelete.push_back(it.key().toStdString());
      } else if (!lib->styles.contains(it.key())) {
        toUpload.push_back(it.key().toStdString());
      }
    }
    // Copied whole so that the patch package's index carries the same root, name and description;
    // only the styles are narrowed down.
    Library missing = *lib;
    missing.styles.clear();
    for (const Style& style : lib->styles) {
      if (!client.contains(style.id)) missing.styles[style.id] = style;
    }
    // Raised even when nothing differed. A library at version 1 is at 2 after sync and at 3 after
    // the patch that follows.
    ++lib->version;
    nlohmann::ordered_json reply{{"version", lib->version}, {"toUpload", toUpload}, {"toDelete", toDelete}};
    if (!missing.styles.isEmpty()) {
      const QString key = QString::number(++nextPatch_);
      // Packed now, so later changes to the library do not alter this patch. It stays available
      // after being fetched.
      patches_[key] = PackageOf(missing);
      reply["patchPath"] = (server_.ApiBase() + QStringLiteral("/style/patchfile?n=") + key).toStdString();
    }
    return Ok(reply);
  }
  StandInReply PatchFile(const StandInRequest& R) {
    const QString key = R.QueryValue(QStringLiteral("n"));
    // File addresses answer with a plain 404, not with the JSON error of the other paths.
    if (!patches_.contains(key)) return StandInReply::Text("missing", "text/plain", 404);
    return StandInReply::Text(patches_.value(key), "application/zip");
  }
  StandInReply Patch(const StandInRequest& R) {
    Library* lib = Find(Field(R, QStringLiteral("id")));
    if (lib == nullptr) return Error(3, "no such library");
    try {
      const TLibArchive archive = TLibArchive::OpenBytes(FilePart(R));
      QString name, description, rootID;
      QMap<QString, QPair<QString, bool>> styles;
      QMap<QString, QString> types;
      if (!ReadIndex(archive.Read(QStringLiteral("index.xml")), name, description, rootID, styles, types)) {
        return Error(4, "bad index");
      }
      // Only the styles are taken from a patch; name and description change through sync.
      TakeStyles(*lib, archive, styles, types);
    } catch (const std::exception&) {
      return Error(4, "bad package");
    }
    ++lib->version;
    return Ok({{"version", lib->version}});
  }
  StandInReply Upload(const StandInRequest& R) {
    // Noted before the package is checked, so refused packages are listed as well.
    uploads_ << FilePart(R);
    Library lib;
    try {
      const TLibArchive archive = TLibArchive::OpenBytes(FilePart(R));
      QMap<QString, QPair<QString, bool>> styles;
      QMap<QString, QString> types;
      if (!ReadIndex(archive.Read(QStringLiteral("index.xml")), lib.name, lib.description, lib.rootID, styles, types)) {
        return Error(4, "bad index");
      }
      TakeStyles(lib, archive, styles, types);
    } catch (const std::exception&) {
      return Error(4, "bad package");
    }
    // The identifier is drawn and the library stored only after the package has been read, so a
    // refused upload leaves neither behind.
    lib.cloudID = NewID();
    lib.owner = Who(R);
    libs_[lib.cloudID] = lib;
    return Ok({{"id", lib.cloudID.toStdString()}, {"version", lib.version}});
  }
  StandInReply Download(const StandInRequest& R) {
    const QString id = Field(R, QStringLiteral("id"));
    if (Find(id) == nullptr) return Error(3, "no such library");
    return Ok({{"URL", (server_.ApiBase() + QStringLiteral("/style/package?id=") + id).toStdString()}});
  }
  StandInReply Package(const StandInRequest& R) {
    const Library* lib = Find(R.QueryValue(QStringLiteral("id")));
    if (lib == nullptr) return StandInReply::Text("missing", "text/plain", 404);
    // Packed at the moment of fetching, so changes made after the download request are included.
    return StandInReply::Text(PackageOf(*lib), "application/zip");
  }
  StandInReply Remove(const StandInRequest& R) {
    if (libs_.remove(Field(R, QStringLiteral("id"))) == 0) return Error(3, "no such library");
    return Ok({});
  }
  StandInReply Share(const StandInRequest& R) {
    Library* lib = Find(Field(R, QStringLiteral("id")));
    if (lib == nullptr) return Error(3, "no such library");
    for (const QString& email : Field(R, QStringLiteral("emails")).split(u',', Qt::SkipEmptyParts)) {
      // Keeps addresses unique, so the sharedCount in List stays right. "a,,b" adds a and b;
      // blanks are not trimmed.
      if (!lib->shared.contains(email)) lib->shared << email;
    }
    return Ok({});
  }
  StandInReply UnShare(const StandInRequest& R) {
    Library* lib = Find(Field(R, QStringLiteral("id")));
    if (lib == nullptr) return Error(3, "no such library");
    // An address that was not shared is passed over, and the answer is still a success.
    for (const QString& email : Field(R, QStringLiteral("emails")).split(u',', Qt::SkipEmptyParts)) lib->shared.removeAll(email);
    return Ok({});
  }
  StandInReply SharedUsers(const StandInRequest& R) {
    const Library* lib = Find(Field(R, QStringLiteral("id")));
    if (lib == nullptr) return Error(3, "no such library");
    nlohmann::ordered_json users = nlohmann::ordered_json::array();
    int n = 0;
    for (const QString& email : lib->shared) {
      // Identifiers follow the position in the list, 100 for the first and 101 for the second, so
      // removing one address shifts those after it.
      users.push_back({{"id", 100 + n++}, {"name", email.section(u'@', 0, 0).toStdString()}, {"email", email.toStdString()}});
    }
    return Ok({{"users", users}});
  }

 public:
  // Every upload package received, in order.
  QList<QByteArray> uploads_;

 private:
  ServiceStandIn& server_;
  QMap<QString, Library> libs_;
  QMap<QString, QString> accounts_;
  // faults_ and faultCounts_ share their keys; an entry is set and removed in both together.
  QMap<QString, StandInReply> faults_;
  QMap<QString, int> faultCounts_;
  // Keyed by the number in the patch address's "n" parameter.
  QMap<QString, QByteArray> patches_;
  int nextID_ = 0;
  int nextPatch_ = 0;
};

}  // namespace tavlo::test
