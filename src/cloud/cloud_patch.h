#pragma once

// The three operations on a project container that a synchronisation needs:
// the file index sent to the service, the patch of asked-for entries sent up,
// and the merge of a patch that came down.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>

namespace tavlo {

// The folder of the page thumbnails inside a project container: never indexed,
// never sent, dropped by a merge.
inline constexpr char kThumbnailFolderName[] = "9A5BF20F-8912-4F74-9E2A-3A99ECE6F33E";

struct TFileIndexResult {
  QString IndexJson;   // [{"name":..,"MD5":..},...], compact
  QString MainName;    // root attributes "name" and "ID" of "Main.tvlk"
  QString MainID;
};

// The file index of the project file. Raises EOlvarError with
// msgCloudFileIndexError on any failure.
TFileIndexResult RetrievalMD5(const QString& AFileName);

// A new temporary ZIP holding the project's entries named in ANames (those it
// has), in list order. Raises EOlvarError with msgCloudExtractPatchError; no
// temporary file is left behind then.
QString ExtractPatch(const QString& AFileName, const QStringList& ANames);

// Merges the patch in the file APatchFile (empty: no entries) into the project
// file: the patch's entries, then the local ones that are neither removed, nor
// thumbnails, nor replaced. The file is replaced only by a complete result; on
// any failure it stays byte for byte. A patch entry name that is absolute, has
// a ".." part or a back slash, or equals another but for ASCII case, or more
// entries than a project may hold, refuse the patch before anything is
// written. Raises EOlvarError with msgCloudMergerPatchError (an error of the
// patch's page upgrade, such as a page declared past the page limit, reaches
// the caller as it was raised).
bool MergePatch(const QString& AFileName, const QString& APatchFile, const nlohmann::ordered_json& ARemoved);

// A new empty file in the system's temporary folder, named "tmp" and a unique
// part; raises EOlvarError when none can be made.
QString NewTemporaryName();

// Whether a name from a pulled patch may be written into a project.
bool IsSafePatchEntryName(const QString& AName);

}  // namespace tavlo
