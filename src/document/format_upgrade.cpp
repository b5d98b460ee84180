/*
 * Carries older pages, indexes and component snippets through ordered lists of converter steps; a
 * step runs when the stored version is at or below its tag. Page entries go through
 * UpgradePageStream, which parses, checks, converts, stamps and serialises one page, whether it
 * comes from a container or from a peer's patch file. The index has its own list, filtered by
 * document kind, and its steps may also work on the container. Page converters report back through
 * a marker attribute on the root and through a picture collector that lives during the conversion.
 */
#include "document/format_upgrade.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <limits>

#include "core/document_interfaces.h"
#include "core/enum_names.h"
#include "document/container_limits.h"
#include "document/format_version.h"
#include "document/index_converters.h"
#include "document/page_document.h"
#include "document/page_converters.h"
#include "document/page_upgrade_environment.h"
#include "document/upgrade_xml.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/zip_reader.h"

namespace tavlo {

using namespace upgrade;

namespace {

using M = TComDataUpdateManager;
using Platform = std::optional<TFeskPlatform>;

// Every step is called with both the controls and the root, and the OnControls and OnRoot wrappers
// pass on the one their converter takes. Only the 2.1 step looks at the platform.
struct PageStep {
  const char* tag;
  std::function<void(pugi::xml_node controls, pugi::xml_node root, Platform)> run;
};

template <void (*F)(pugi::xml_node)>
PageStep OnControls(const char* tag) {
  return {tag, [](pugi::xml_node controls, pugi::xml_node, Platform) { F(controls); }};
}
template <void (*F)(pugi::xml_node)>
PageStep OnRoot(const char* tag) {
  return {tag, [](pugi::xml_node, pugi::xml_node root, Platform) { F(root); }};
}

const std::vector<PageStep>& PageLadder() {
  // The order of this list is the order of execution, and each converter may count on the earlier
  // ones having run. A new step belongs at the place its version gives it.
  static const std::vector<PageStep> steps = {
      {"2.1", [](pugi::xml_node c, pugi::xml_node, Platform p) { M::Convert_2_1_AndBelow(c, p); }},
      OnControls<M::Convert_2_2_AndBelow>("2.2"),
      OnControls<M::Convert_2_3_AndBelow>("2.3"),
      OnControls<M::Convert_2_4_AndBelow>("2.4"),
      OnControls<M::Convert_2_5_AndBelow>("2.5"),
      OnRoot<M::Convert_2_6_AndBelow>("2.6"),
      OnRoot<M::Convert_2_7_AndBelow>("2.7"),
      OnControls<M::Convert_2_8_AndBelow>("2.8"),
      OnControls<M::Convert_2_9_AndBelow>("2.9"),
      OnControls<M::Convert_3_0_AndBelow>("3.0"),
      OnControls<M::Convert_3_1_AndBelow>("3.1"),
      OnControls<M::Convert_3_2_AndBelow>("3.2"),
      OnRoot<M::Convert_3_3_AndBelow>("3.3"),
      OnRoot<M::Convert_3_4_AndBelow>("3.4"),
      OnRoot<M::Convert_3_5_AndBelow>("3.5"),
      OnRoot<M::Convert_3_6_AndBelow>("3.6"),
      OnRoot<M::Convert_3_7_AndBelow>("3.7"),
      OnRoot<M::Convert_3_8_AndBelow>("3.8"),
      OnControls<M::Convert_4_0_AndBelow>("4.0"),
      OnRoot<M::Convert_4_1_AndBelow>("4.1"),
      OnRoot<M::Convert_4_2_AndBelow>("4.2"),
      OnRoot<M::Convert_4_3_AndBelow>("4.3"),
      OnRoot<M::Convert_4_4_AndBelow>("4.4"),
      OnControls<M::Convert_4_5_AndBelow>("4.5"),
      OnControls<M::Convert_4_6_AndBelow>("4.6"),
      OnRoot<M::Convert_4_7_AndBelow>("4.7"),
      OnControls<M::Convert_4_8_AndBelow>("4.8"),
      OnRoot<M::Convert_4_9_AndBelow>("4.9"),
      OnRoot<M::Convert_5_0_AndBelow>("5.0"),
  };
  return steps;
}

enum class IndexKinds { All, NotBackup };

struct IndexStep {
  const char* tag;
  IndexKinds kinds;
};

// Listed in running order. A tag added here also needs a branch in RunIndexUpgradeStep, where an
// unknown tag is passed over without an error.
const IndexStep kIndexSteps[] = {
    {"1.3", IndexKinds::All},       {"1.5", IndexKinds::NotBackup}, {"1.6", IndexKinds::NotBackup},
    {"1.7", IndexKinds::NotBackup}, {"1.8", IndexKinds::NotBackup}, {"2.0", IndexKinds::NotBackup},
    {"2.1", IndexKinds::NotBackup}, {"2.2", IndexKinds::All},       {"2.3", IndexKinds::All},
    {"2.5", IndexKinds::NotBackup}, {"2.8", IndexKinds::All},       {"2.9", IndexKinds::All},
};

bool IsPageEntry(const QString& name) {
  return name.endsWith(QLatin1String(".tvlb"), Qt::CaseInsensitive);
}

Platform ReadPlatform(const pugi::xml_node& root) {
  return TryNameToEnum<TFeskPlatform>(Attr(root, "platform"));
}

void ParseOrRaise(pugi::xml_document& doc, const QByteArray& bytes, const QString& what) {
  // pugixml also reports an error for input without any element, so callers have a root element
  // once this returns.
  const pugi::xml_parse_result r =
      doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf8);
  if (!r)
    throw EOlvarError(QStringLiteral("%1: malformed XML (%2 at offset %3).")
                          .arg(what, QString::fromUtf8(r.description()))
                          .arg(qint64(r.offset)));
  // The converters walk the page recursively.
  CheckXmlNestingDepth(doc, what);
}

// The marker is a message from the converters to UpgradePageStream and must not end up in the
// written XML.
void RemoveMarker(pugi::xml_node root) { root.remove_attribute(M::kUpdateFlag); }

// The steps' "controls" argument: the page's "controls" element, or the root of a snippet.
pugi::xml_node ControlsOf(pugi::xml_node root) {
  const pugi::xml_node controls = root.child("controls");
  return controls ? controls : root;
}

}  // namespace

const QStringList& PageUpgradeSteps() {
  static const QStringList tags = [] {
    QStringList t;
    for (const PageStep& s : PageLadder()) t << QLatin1String(s.tag);
    return t;
  }();
  return tags;
}

// The step whose tag equals the version is included: version "4.8" gives 4.8, 4.9 and 5.0.
QStringList SelectPageSteps(const QString& version) {
  QStringList out;
  for (const QString& tag : PageUpgradeSteps())
    if (CompareFormatVersion(version, tag) <= 0) out << tag;
  return out;
}

// A backup of version "1.6" gets 2.2, 2.3, 2.8 and 2.9; other kinds also get 1.6, 1.7, 1.8, 2.0,
// 2.1 and 2.5.
QStringList SelectIndexSteps(const QString& version, TDocumentType kind) {
  QStringList out;
  if (CompareFormatVersion(version, QLatin1String(kCurrentIndexVersion)) >= 0) return out;
  for (const IndexStep& s : kIndexSteps) {
    if (s.kinds == IndexKinds::NotBackup && kind == TDocumentType::dtBackup) continue;
    if (CompareFormatVersion(version, QLatin1String(s.tag)) <= 0) out << QLatin1String(s.tag);
  }
  return out;
}

void RunPageUpgradeStep(const QString& tag, pugi::xml_node root, Platform platform) {
  for (const PageStep& s : PageLadder())
    if (tag == QLatin1String(s.tag)) s.run(ControlsOf(root), root, platform);
}

void UpgradePageXml(const QString& version, pugi::xml_node root, Platform platform) {
  // Looked up once for the whole ladder, so a root step must leave this element in place: after a
  // replacement the later steps would hold a dead node. RunPageUpgradeStep looks it up anew on
  // each call.
  const pugi::xml_node controls = ControlsOf(root);
  for (const PageStep& s : PageLadder())
    if (CompareFormatVersion(version, QLatin1String(s.tag)) <= 0) s.run(controls, root, platform);
}

TPageUpgradeResult UpgradePageStream(const QByteArray& stream, const QString& limitedPageName) {
  // It is handed to nobody, so it has to exist before the converters run and stay alive until
  // Files() is read below.
  TUpgradePictureCollector pictures;
  pugi::xml_document doc;
  const bool limited = !limitedPageName.isEmpty();
  // Works on the raw bytes, so a page beyond the markup limits is refused before a tree is built
  // for it.
  if (limited) CheckPageMarkupLimits(stream, limitedPageName);
  ParseOrRaise(doc, stream, QStringLiteral("Page"));
  pugi::xml_node root = doc.document_element();
  // These limits need the parsed tree, yet still come before the converters spend any work on the
  // page.
  if (limited) CheckPageContentLimits(root, limitedPageName);
  const QString version = Attr(root, "version");
  UpgradePageXml(version, root, ReadPlatform(root));
  // A page of a newer format keeps its versions: stamping it older would make
  // the next open run old converters over it.
  if (CompareFormatVersion(version, QLatin1String(kCurrentPageVersion)) <= 0) {
    SetAttr(root, "version", QLatin1String(kCurrentPageVersion));
    SetAttr(root, "minAllowVersion", QLatin1String(kCurrentPageVersion));
  }
  TPageUpgradeResult result;
  // Read before the marker is removed, which in turn has to happen before the page is serialised.
  // A page without the marker counts as not updated.
  result.Updated = ToBool(Attr(root, M::kUpdateFlag), false);
  RemoveMarker(root);
  result.Stream = WritePageXml(doc);
  result.PictureFiles = pictures.Files();
  return result;
}

namespace {

// Shared loop for own and peer containers; "limited" alone decides whether the page limits apply.
// The names are taken as a list up front, so writing entries back does not disturb the iteration.
QStringList UpgradeEveryPage(IDocumentStrategy* strategy, const TDocumentUpdateProgressCallback& progress,
                             QStringList* pictureFiles, bool limited) {
  AssertTrue(strategy != nullptr, QStringLiteral("UpgradePagesData needs a document strategy."));
  const QStringList names = strategy->GetFileNames();
  int total = 0;
  for (const QString& n : names) total += IsPageEntry(n) ? 1 : 0;
  // Keeps the total above zero. A container without pages reports once, 1 of 1; one with three
  // pages reports 0, 1 and 2 before each page and 3 at the end.
  total = std::max(total, 1);
  QStringList updated;
  int index = 0;
  for (const QString& name : names) {
    if (!IsPageEntry(name)) continue;
    if (progress) progress(0, total, index);
    ++index;
    QByteArray bytes;
    strategy->LoadResource(name, bytes);
    TLogger::GetInstance().Debug(name);
    // Passing the name is what switches the limits on; an empty one leaves them off.
    const TPageUpgradeResult r = UpgradePageStream(bytes, limited ? name : QString());
    // Each page is stored before the next is loaded, so when a later page raises, the earlier ones
    // are already replaced in the strategy.
    strategy->AddResource(name, r.Stream);
    // Drops the folder and only the last extension: "pages/a.b.tvlb" gives "a.b".
    if (r.Updated) updated << QFileInfo(name).completeBaseName();
    if (pictureFiles) *pictureFiles += r.PictureFiles;
  }
  if (progress) progress(0, total, total);
  return updated;
}

}  // namespace

QStringList UpgradePagesData(IDocumentStrategy* strategy, const TDocumentUpdateProgressCallback& progress,
                             QStringList* pictureFiles) {
  return UpgradeEveryPage(strategy, progress, pictureFiles, false);
}

QStringList UpgradePeerPagesData(IDocumentStrategy* strategy, QStringList* pictureFiles) {
  return UpgradeEveryPage(strategy, {}, pictureFiles, true);
}

QStringList UpgradePeerPatchFile(const QString& APath,
                                 const std::function<void(const QString& AName, const QByteArray& ABytes)>& AEntry,
                                 QStringList* pictureFiles) {
  const TContainerLimits& limits = ContainerLimits();
  // The container's own limits become the reader's caps, so a patch cannot bring in more than a
  // container may hold.
  TZipCaps caps;
  caps.MaxEntryBytes = limits.MaxEntrySize;
  caps.MaxTotalBytes = limits.MaxTotalSize;
  caps.MaxEntries = limits.MaxEntries;
  TZipReader zip = TZipReader::FromFile(APath, caps);
  // Both checks cover the archive before its first entry is read, so one refused here has passed
  // nothing to AEntry.
  zip.RequireConfinedNames();
  zip.RequireDeclaredWithinCaps();
  QStringList updated;
  for (qsizetype i = 0; i < zip.Count(); ++i) {
    const QString name = zip.Entry(i).Name;
    if (zip.Entry(i).IsFolder) continue;
    if (!IsPageEntry(name)) {
      AEntry(name, zip.Read(i));
      continue;
    }
    // A page beyond the page bytes is refused as a page, before it is inflated.
    if (zip.Entry(i).Size > static_cast<std::uint64_t>(limits.MaxPageBytes))
      throw EOlvarError(QStringLiteral("Page \"%1\" cannot be loaded: it is larger than %2 bytes")
                            .arg(name)
                            .arg(limits.MaxPageBytes));
    const TPageUpgradeResult r =
        UpgradePageStream(zip.Read(i, static_cast<std::uint64_t>(limits.MaxPageBytes)), name);
    // A later entry can still raise after this call, so what AEntry has received is not final
    // until the function returns.
    AEntry(name, r.Stream);
    if (r.Updated) updated << QFileInfo(name).completeBaseName();
    if (pictureFiles) *pictureFiles += r.PictureFiles;
  }
  return updated;
}

QByteArray ReadPeerIndexFile(const QString& APath) {
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly)) throw EOlvarError(QStringLiteral("Cannot read \"%1\"").arg(APath));
  const std::uint64_t cap = ContainerLimits().MaxEntrySize;
  // Tested before reading, so an oversized index is never loaded into memory.
  if (static_cast<std::uint64_t>(file.size()) > cap)
    throw EZipError(EZipError::TKind::TooLarge, QString(), QStringLiteral("The project index is too large"));
  QByteArray bytes = file.readAll();
  // readAll returns no error, only fewer bytes, so a read that broke off shows as a length that
  // differs from the file's.
  if (bytes.size() != file.size()) throw EOlvarError(QStringLiteral("Cannot read \"%1\"").arg(APath));
  return bytes;
}

void RunIndexUpgradeStep(const QString& tag, pugi::xml_document& index, TDocumentOpenMode mode,
                         const QString& withoutExtensionFilename, IDocumentStrategy* strategy,
                         QStringList* pictureFiles) {
  using X = TIndexDataUpdateManager;
  // Only the 1.6 step uses this. It is read from the index as the steps before it have left it.
  const QString pageVersion =
      Attr(index.document_element().child("params").child("pageParam"), "version");
  if (tag == QLatin1String("1.3")) X::ConvertIndex_1_3_AndBelow(index.document_element());
  else if (tag == QLatin1String("1.5")) X::ConvertIndex_1_5_AndBelow(index, strategy, mode);
  else if (tag == QLatin1String("1.6")) X::ConvertIndex_1_6_AndBelow(index, strategy, pageVersion);
  else if (tag == QLatin1String("1.7")) X::ConvertIndex_1_7_AndBelow(index, strategy);
  else if (tag == QLatin1String("1.8")) X::ConvertIndex_1_8_AndBelow(index);
  else if (tag == QLatin1String("2.0")) X::ConvertIndex_2_0_AndBelow(index);
  else if (tag == QLatin1String("2.1")) X::ConvertIndex_2_1_AndBelow(index, strategy, withoutExtensionFilename);
  else if (tag == QLatin1String("2.2")) X::ConvertIndex_2_2_AndBelow(index);
  else if (tag == QLatin1String("2.3")) X::ConvertIndex_2_3_AndBelow(index);
  else if (tag == QLatin1String("2.5")) {
    // The only index converter that returns file names; they are appended, so names already
    // collected by the caller stay.
    const QStringList files = X::ConvertIndex_2_5_AndBelow(strategy);
    if (pictureFiles) *pictureFiles += files;
  } else if (tag == QLatin1String("2.8")) X::ConvertIndex_2_8_AndBelow(index);
  else if (tag == QLatin1String("2.9")) X::ConvertIndex_2_9_AndBelow(index);
}

void UpgradeIndexData(pugi::xml_document& index, TDocumentType kind, TDocumentOpenMode mode,
                      const QString& withoutExtensionFilename, IDocumentStrategy* strategy,
                      QStringList* pictureFiles) {
  pugi::xml_node root = index.document_element();
  // The version is looked up below "params", so an index without it gets an empty set. Its
  // projectParam then has no version, "1.0" is assumed, and all twelve steps run, or the five open
  // to backups.
  if (!root.child("params")) {
    pugi::xml_node params = root.append_child("params");
    params.append_child("pageParam");
    params.append_child("projectParam");
  }
  const QString version = Attr(root.child("params").child("projectParam"), "version", QStringLiteral("1.0"));
  // The steps are chosen once from the version read above, so a converter that changes "params"
  // does not alter the selection.
  for (const QString& tag : SelectIndexSteps(version, kind))
    RunIndexUpgradeStep(tag, index, mode, withoutExtensionFilename, strategy, pictureFiles);
}

// Checks no version itself, so the caller decides whether the pass applies. Every page is written
// back, even one without icons or links.
void UpgradeLegacyPages(IDocumentStrategy* strategy) {
  AssertTrue(strategy != nullptr, QStringLiteral("UpgradeLegacyPages needs a document strategy."));
  for (const QString& name : strategy->GetFileNames()) {
    if (!IsPageEntry(name)) continue;
    QByteArray bytes;
    strategy->LoadResource(name, bytes);
    pugi::xml_document doc;
    ParseOrRaise(doc, bytes, name);
    for (pugi::xml_node icon : Descendants(doc, "icon")) {
      // Both values are blanked on every icon, whatever they held before.
      SetChild(icon, "libName", QString());
      SetChild(icon, "skin", QString());
    }
    for (pugi::xml_node links : Descendants(doc, "links")) {
      // The round trip through the enum replaces the stored spelling with the one EnumToName
      // gives.
      const TFeskLinkAnimateType t = NameToEnum<TFeskLinkAnimateType>(Attr(links, "animate"));
      SetAttr(links, "animate", EnumToName(t));
    }
    strategy->AddResource(name, WritePageXml(doc));
  }
}

// Unlike UpgradePageStream, this neither stamps a new version on the root nor reports the marker
// or picture files. A kind other than 0, 3 and 4 is only parsed and written out again.
QString UpgradeComsXml(const QString& xml, int kind) {
  pugi::xml_document doc;
  ParseOrRaise(doc, xml.toUtf8(), QStringLiteral("Components"));
  pugi::xml_node root = doc.document_element();
  const QString version = Attr(root, "version");
  const QString platform = Attr(root, "platform");
  bool run = false;
  // Kind 0 needs a version and kind 4 a platform as well, or the snippet passes unconverted. Kind
  // 3 always runs, and a fragment without a version goes through every step, as an empty version
  // sorts below all tags.
  if (kind == 0) run = root && !version.isEmpty();
  else if (kind == 3) run = true;
  else if (kind == 4) run = root && !version.isEmpty() && !platform.isEmpty();
  if (run && root) UpgradePageXml(version, root, TryNameToEnum<TFeskPlatform>(platform));
  RemoveMarker(root);
  return WritePageXmlText(doc);
}

}  // namespace tavlo
