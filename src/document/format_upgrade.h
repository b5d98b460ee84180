#pragma once

// Brings project indexes, pages and component snippets written by older
// versions up to the current formats before anything reads them.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <pugixml.hpp>

#include "core/document_types.h"
#include "document/format_version.h"
#include "foundation/option_types.h"

namespace tavlo {

class IDocumentStrategy;

// The tags of the page steps, in the order they run.
const QStringList& PageUpgradeSteps();
// The page steps a page of that version runs through (none for the current
// version or a newer one; all of them for an empty version).
QStringList SelectPageSteps(const QString& version);  // test seam: kept for the tests.
// The index steps an index of that version runs through for the document kind.
QStringList SelectIndexSteps(const QString& version, TDocumentType kind);

// The index ladder on the loaded index ("project" root), in place. Does not
// change the index version. Picture files written while the pages were
// upgraded are appended to pictureFiles when given.
void UpgradeIndexData(pugi::xml_document& index, TDocumentType kind, TDocumentOpenMode mode,
                      const QString& withoutExtensionFilename, IDocumentStrategy* strategy,
                      QStringList* pictureFiles = nullptr);

// Upgrades every page entry of the container and writes each back. Returns the
// identifiers of the pages that now refer to files written by the converters;
// those files are appended to pictureFiles when given.
QStringList UpgradePagesData(IDocumentStrategy* strategy,
                             const TDocumentUpdateProgressCallback& progress = {},
                             QStringList* pictureFiles = nullptr);

// The same for pages received from a peer: each page is first held to the page
// limits of the container (bytes and elements before parsing, components and
// texts after), and one page beyond them refuses the whole container.
QStringList UpgradePeerPagesData(IDocumentStrategy* strategy, QStringList* pictureFiles = nullptr);

// The same for a patch from a peer kept in the file APath, read one entry at a
// time through the bounded ZIP reader under the container's caps (a page also
// under the page byte limit), so the patch is never held whole: AEntry gets
// each entry's name and bytes, pages upgraded. Raises EZipError for an archive
// beyond the caps, EOlvarError for a page beyond the page limits.
QStringList UpgradePeerPatchFile(const QString& APath,
                                 const std::function<void(const QString& AName, const QByteArray& ABytes)>& AEntry,
                                 QStringList* pictureFiles = nullptr);

// An index from a peer kept in the file APath, read whole up to the cap of one
// container entry; a larger one raises EZipError (TooLarge).
QByteArray ReadPeerIndexFile(const QString& APath);

struct TPageUpgradeResult {
  QByteArray Stream;  // UTF-8 text of the upgraded page
  bool Updated = false;
  QStringList PictureFiles;
};
// Upgrades one page document; raises on malformed XML. With a page name, the
// page is held to the page limits first (see UpgradePeerPagesData).
TPageUpgradeResult UpgradePageStream(const QByteArray& stream, const QString& limitedPageName = {});

// One step of each ladder by its tag (unknown tags do nothing).
void RunPageUpgradeStep(const QString& tag, pugi::xml_node root, std::optional<TFeskPlatform> platform);  // test seam: kept for the tests.
void RunIndexUpgradeStep(const QString& tag, pugi::xml_document& index, TDocumentOpenMode mode,
                         const QString& withoutExtensionFilename, IDocumentStrategy* strategy,
                         QStringList* pictureFiles = nullptr);

// The page ladder on a parsed page root.
void UpgradePageXml(const QString& version, pugi::xml_node root,
                    std::optional<TFeskPlatform> platform);

// The extra pass for projects of index version 1.5 and older.
void UpgradeLegacyPages(IDocumentStrategy* strategy);

// Upgrades a snippet of components before it is imported into a page. Kind 0
// and 4 are library components, 3 a dropped fragment.
QString UpgradeComsXml(const QString& xml, int kind);

}  // namespace tavlo
