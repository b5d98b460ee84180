/*
 * Owns the two icon groups, the picker's event relay and the link to the current picker panel, and
 * answers icon lookups by id. The constructor points the groups at their folders and recent files
 * but loads nothing; LoadLibrary does that, and a language notification calls it again, then
 * replaces and refills the panel. A panel holds raw pointers to assets and to the event relay, so
 * it is deleted before a reload and before the manager's members go.
 */
#include "assets/icons/icon_manager.h"

#include <QLayout>
#include <QVBoxLayout>

#include "assets/icons/icon_panels.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>

#include "foundation/app_folders.h"
#include "foundation/errors.h"
#include "foundation/language_manager.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"

namespace tavlo {

namespace {

std::unique_ptr<TIconManager>& IconManagerSlot() {
  static std::unique_ptr<TIconManager> manager;
  return manager;
}

QString IconSvgFolder() { return GetLibIconPath() + QStringLiteral("/svg"); }

}  // namespace

QStringList GetSvgLibArry() {
  return {QStringLiteral("ovFreeIcon"),    QStringLiteral("oviconfontA"),   QStringLiteral("ovFontAwesome"),
          QStringLiteral("ovFontCustom"),  QStringLiteral("ovIcoFont"),     QStringLiteral("ovIcoMoonFree"),
          QStringLiteral("OvIonicons"),    QStringLiteral("oviconfontA"),   QStringLiteral("oviconfontB")};
}

namespace {

// One library's font family is spelt with a capital: glyphs stored with the family find the library's assets.
const QLatin1String kIoniconsLib("ovIonicons");
const QLatin1String kIoniconsFamily("OvIonicons");

QString SvgFontFamily(const QString& libName) { return libName == kIoniconsLib ? QString(kIoniconsFamily) : libName; }

}  // namespace

// For the library "ovIonicons" the file is "<svgFolder>/fonts/OvIonicons.ttf", and the font must
// report "OvIonicons" in exactly that spelling.
void CheckIconFont(const QString& svgFolder, const QString& libName) {
  const QString family = SvgFontFamily(libName);
  const QString path = svgFolder + QStringLiteral("/fonts/") + family + QStringLiteral(".ttf");
  if (!QFileInfo::exists(path)) throw EOlvarError(Msg(TFeskMessageID::msgMainFontMissing));
  // Added once per file: a reload finds the family already there.
  static QHash<QString, int> added;
  auto at = added.constFind(path);
  // A failed add is remembered as -1, so the file is not tried again and the check below raises on
  // later calls as well.
  if (at == added.constEnd()) at = added.insert(path, QFontDatabase::addApplicationFont(path));
  if (*at < 0 || !QFontDatabase::applicationFontFamilies(*at).contains(family))
    throw EOlvarError(Msg(TFeskMessageID::msgMainFontError));
}

TIconManager::TIconManager()
    : FEvent(std::make_unique<TFeskIconEvent>()),
      FIconLibrary(std::make_unique<TPngIconLibrary>()),
      FSvgLibrary(std::make_unique<TSvgIconLibrary>()) {
  GetLanguageManager().Observable().RegObserver(this);
  FIconLibrary->SetRecentFilename(GetConfigPath() + QStringLiteral("/png_icon.xml"));
  FIconLibrary->SetWorkerDir(GetLibWireframeIconPath());
  FIconLibrary->SetLoadFiles({QStringLiteral("charge"), QStringLiteral("free")});
  FSvgLibrary->SetRecentFilename(GetConfigPath() + QStringLiteral("/svg_icon.xml"));
  FSvgLibrary->SetWorkerDir(IconSvgFolder());
  FSvgLibrary->SetLoadFiles(GetSvgLibArry());
  PageUpgradeEnvironment().IconSource = this;
}

// The panel goes first, while the event relay and the assets it points at still exist. The icon
// source is cleared only if it is still this manager, so that another one registered since then
// stays in place.
TIconManager::~TIconManager() {
  delete FIconDisplay.data();
  if (PageUpgradeEnvironment().IconSource == this) PageUpgradeEnvironment().IconSource = nullptr;
  GetLanguageManager().Observable().UnRegObserver(this);
}

void TIconManager::LoadLibrary() {
  const QString language = GetLanguageManager().CurrentLanguageID().LangKey;
  if (language == FOldLanguageID) return;
  FOldLanguageID = language;
  // The panel shows assets the reload frees; whoever reloads builds a new one.
  delete FIconDisplay.data();
  FIconLibrary->SetWorkerDir(GetLibWireframeIconPath());
  FIconLibrary->LoadLibs();
  const QString svgFolder = FSvgLibrary->WorkerDir();
  // A font error raised here makes LoadLibs empty the icon-font group before the error reaches the
  // caller.
  FSvgLibrary->LoadLibs([this, svgFolder](const QString& libName) {
    if (!FPreviewerMode) CheckIconFont(svgFolder, libName);
  });
}

void TIconManager::DoObserverNotify(TMessage*) {
  // A library that fails to load must not fail the language switch that
  // asked for it: the pane stays empty and the log says why.
  try {
    LoadLibrary();
  } catch (const Exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("icon libraries: ") + e.Message());
  }
  // Runs even after a failed load, because LoadLibrary may already have deleted the old panel.
  if (FPanelParent) CreateLibPanel(FPanelParent);
  BuildLibrary();
}

void TIconManager::CreateLibPanel(QWidget* parent) {
  FPanelParent = parent;
  delete FIconDisplay.data();
  auto* panel = new TFrame_IconPanel(parent, FEvent.get());
  if (!parent->layout()) {
    auto* fill = new QVBoxLayout(parent);
    fill->setContentsMargins(0, 0, 0, 0);
  }
  parent->layout()->addWidget(panel);
  panel->SetIconLibrary(FIconLibrary.get());
  panel->SetSvgLibrary(FSvgLibrary.get());
  // Needs both libraries, set just above. It creates the pickers; their lists stay empty until
  // BuildLibrary is called.
  panel->BuildInterface();
  panel->show();
  FIconDisplay = panel;
}

TFrame_IconPanel* TIconManager::IconDisplay() const { return FIconDisplay; }

void TIconManager::BuildLibrary() {
  if (FIconDisplay) FIconDisplay->BuildLibrary();
}

void TIconManager::SetSearchFocus() {
  if (FIconDisplay) FIconDisplay->SetSearchFocus();
}

QImage TIconManager::FindPngIcon(const QString& id) {
  TFeskIconAsset* asset = FindPngAsset(id);
  return asset ? asset->GetBitmap() : QImage();
}

// An id such as "OvIonicons_x" is tried as it stands, then as "ovIonicons_x"; with another prefix
// the first miss gives null.
TFeskSvgAsset* TIconManager::FindSvgGlyphAsset(const QString& id) const {
  if (TFeskSvgAsset* asset = FindSvgAsset(id)) return asset;
  const QString familyPrefix = kIoniconsFamily + u'_';
  if (!id.startsWith(familyPrefix)) return nullptr;
  return FindSvgAsset(kIoniconsLib + u'_' + id.mid(familyPrefix.size()));
}

QByteArray TIconManager::FindSvgGlyph(const QString& id) {
  TFeskSvgAsset* asset = FindSvgGlyphAsset(id);
  return asset ? asset->GetSvg() : QByteArray();
}

// The data passed in need not be the library's own object, so the asset is looked up by id; an
// unknown one is ignored.
void TIconManager::AddRecent(const IIconAssetData& asset) {
  if (TFeskIconAsset* own = FindPngAsset(asset.GetID())) own->AddRecent();
}

void TIconManager::AddRecent(const ISvgAssetData& asset) {
  if (TFeskSvgAsset* own = FindSvgGlyphAsset(SvgGlyphId(asset.GetFontName(), asset.GetFontCode()))) own->AddRecent();
}

// Shares its slot with FreeIconManager, so the first call after a free builds a new manager that
// has no libraries loaded.
TIconManager& GetIconManager() {
  std::unique_ptr<TIconManager>& slot = IconManagerSlot();
  if (!slot) slot = std::make_unique<TIconManager>();
  return *slot;
}

void FreeIconManager() { IconManagerSlot().reset(); }

}  // namespace tavlo
