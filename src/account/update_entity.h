#pragma once

// The update service's answer: the newest version offered, how to get its
// installer, and every version between the running one and it.

#include <QDateTime>
#include <QString>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "foundation/reflection.h"

namespace tavlo {

// One released version newer than the running one.
class TVersionEntity : public TObject {
 public:
  QString Version;
  QDateTime UpdateTime;  // UTC
  QString UpdateRecord;  // release notes

  // Reads one element of "newerVersions"; raises on a value of the wrong kind.
  void ParseWebSource(const nlohmann::ordered_json& AValue);
  QString AsJSON();
  nlohmann::ordered_json AsJSONObject();
  static const TTypeInfo* StaticType();
};

// The answer of one check.
class TUpdateEntity : public TObject {
 public:
  TUpdateEntity();
  ~TUpdateEntity() override;

  QString Version;
  QString Message;
  QString DownloadURL;
  QString DownloadX64URL;
  bool IsAutoUpdate = false;
  QString DownloadWebURL;
  int Stars = 1;
  QString InstallerMD5;
  std::vector<std::unique_ptr<TVersionEntity>> VersionList;

  // Empties the list, Version, DownloadURL, DownloadWebURL and Message; the
  // other fields keep their values.
  void Clear();
  // Fills the entity from a whole reply: "message" from the top level, the
  // rest from "value". Raises on a value of the wrong kind.
  void ParseWebSource(const nlohmann::ordered_json& AReply);
  QString AsJSON();
  nlohmann::ordered_json AsJSONObject();
  static const TTypeInfo* StaticType();
};

namespace update {

// The release notes of every newer version, in list order: headline, date
// ("MM/dd/yyyy" whatever the locale), an empty line when WithBlankLine, the
// notes and two empty lines.
QString ReleaseNotes(const TUpdateEntity& AEntity, bool WithBlankLine);

// The installer's file name taken from its address: the last path segment
// without query or fragment, percent-decoded. Empty unless the address is http
// or https and the name is 1 to 128 of letters, digits, ".", "-" and "_", and
// not "." or "..": an empty name downloads nothing.
QString InstallerFileName(const QString& AURL);

// True when the file exists and its MD5 digest equals ADigest (case does not
// count). An empty digest matches nothing. Takes away any execute permission
// the file has, so no installer in the update folder can be started directly.
bool InstallerMatches(const QString& AFileName, const QString& ADigest);

// The folder downloaded installers go to, made when missing.
QString UpdateFolder();

}  // namespace update

}  // namespace tavlo
