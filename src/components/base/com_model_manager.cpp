/*
 * Keeps the component catalogue for one skin and derives from it the list for the current
 * platform, the recently used kinds and the quick-search entries. Init must come before Load,
 * since it empties the catalogue and sets the skin that each model is built with. FAllModels owns
 * the models, while the other collections hold plain pointers into it and must not outlive it.
 * Search adapter calls walk the platform list and look up each model's entry by pointer.
 */
#include "components/base/com_model_manager.h"

#include <QIODevice>

#include "components/base/components_resources.h"
#include "components/base/lenient_json.h"
#include "foundation/language_manager.h"
#include "foundation/resource_utils.h"
#include "foundation/sys_utils.h"
#include "foundation/ui_services.h"

namespace tavlo {

namespace {

QString CommonRoot(TFeskComponentSkinType skin) {
  return skin == TFeskComponentSkinType::McSketch ? QStringLiteral("components/sketch/commons")
                                                  : QStringLiteral("components/wireframe/commons");
}

}  // namespace

// ---- TSearchData ----

TFeskComModelManager::TSearchData::TSearchData(TFeskComModel* AComModel, TFeskLanguageLocale ALocale)
    : FComModel(AComModel) {
  // The match text is fixed here, so a change of language reaches it only when
  // LoadQuickSearchEntry builds new entries. GetDisplayName raises for a kind without a message
  // identifier, and that ends the building of all entries.
  const QString displayName = FComModel->GetDisplayName();
  const QString typeID = FComModel->GetTypeID();
  switch (ALocale) {
    case TFeskLanguageLocale::mslChinese: {
      const QString initials = ConvertStringToEnString(displayName);
      QStringList parts{typeID, initials};
      // Initials starting with d are also listed with t in its place: type "Panel" with initials
      // "dhk" gives "Panel,dhk,thk," followed by the display name and the search text.
      if (initials.startsWith(QLatin1Char('d'), Qt::CaseInsensitive)) {
        parts << QStringLiteral("t") + initials.mid(1);
      }
      const nlohmann::ordered_json* search = FComModel->Value(u"searchText");
      // Without a search text the last part is empty, and the joined text simply ends in a comma.
      parts << displayName << (search != nullptr && !search->is_null() ? JsonToQString(*search) : QString());
      FMacthContent = parts.join(QLatin1Char(','));
      break;
    }
    case TFeskLanguageLocale::mslJapanese:
      FMacthContent = typeID + QLatin1Char(',') + displayName;
      break;
    default:
      FMacthContent = displayName;
      break;
  }
}

QString TFeskComModelManager::TSearchData::GetDisplayName() const { return FComModel->GetDisplayName(); }

QString TFeskComModelManager::TSearchData::GetKey() const { return FComModel->GetTypeID(); }

// A new pixmap is made from the thumbnail on each call; as a QPixmap it belongs on the GUI thread.
QPixmap TFeskComModelManager::TSearchData::GetBitmap() const { return QPixmap::fromImage(FComModel->ThumbBmp()); }

// ---- TFeskComModelManager ----

TFeskComModelManager::TFeskComModelManager() = default;

TFeskComModelManager::~TFeskComModelManager() = default;

// The skin is stored before any model exists because LoadFromJson passes it to each one. Earlier
// models are gone afterwards, so Load has to follow.
void TFeskComModelManager::Init(TFeskComponentSkinType ComponentSkinType) {
  Clear();
  FComponentSkinType = ComponentSkinType;
  InitComponentResources();
  const QString root = CommonRoot(ComponentSkinType);
  // The order is fixed by the getters in the header, which read FCommonBmps by number: 0 is the
  // separator and 4 the vertical line.
  const QString names[5] = {QStringLiteral("/separator"), QStringLiteral("/CheckMark"), QStringLiteral("/Dot"),
                            QStringLiteral("/HLine_1"), QStringLiteral("/VLine_1")};
  for (int i = 0; i < 5; ++i) {
    std::unique_ptr<QImage> image = LoadBitmapFromResourcePath(root + names[i]);
    FCommonBmps[i] = image ? *image : QImage();
  }
}

// A resource that cannot be opened raises a standard exception, which is turned into false here
// before any model is added.
bool TFeskComModelManager::Load() {
  QByteArray json;
  try {
    InitComponentResources();
    json = LoadResourceStream(kComsModelResource)->readAll();
  } catch (const std::exception&) {
    return false;
  }
  return LoadFromJson(json);
}

// Models are appended to those already present, so a fresh catalogue needs Clear or Init first.
// When an entry fails, the function returns before the search entries and the platform list are
// rebuilt, and these still describe the earlier state.
bool TFeskComModelManager::LoadFromJson(const QByteArray& json) {
  try {
    const nlohmann::ordered_json root = ParseLenientJson(json);
    const nlohmann::ordered_json* models = FindKeyNoCase(root, u"comModels");
    if (models == nullptr || !models->is_array()) return false;
    for (const auto& item : *models) {
      if (!item.is_object()) return false;
      FAllModels.push_back(std::make_unique<TFeskComModel>(item, FComponentSkinType));
    }
    // Both lists are derived from FAllModels, so they come after the loop. An exception here also
    // gives false and leaves the platform list unfilled.
    LoadQuickSearchEntry();
    SetPlatforms(FPlatform);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The collections of plain pointers are emptied before FAllModels destroys the models they point
// to. Skin, platform, sketch font and locale source are kept.
void TFeskComModelManager::Clear() {
  for (QImage& image : FCommonBmps) image = QImage();
  FHistoryModels.clear();
  FModels.clear();
  FSearchDict.clear();
  FAllModels.clear();
}

TFeskComModel* TFeskComModelManager::FindModel(const QString& TypeID) const {
  for (const auto& model : FAllModels) {
    if (model->GetTypeID() == TypeID) return model.get();
  }
  return nullptr;
}

// The background is loaded on first request here, so a model reached through AllModels or Models
// may still have a null one.
TFeskComModel* TFeskComModelManager::GetModel(const QString& TypeID) {
  TFeskComModel* model = FindModel(TypeID);
  if (model != nullptr) model->LoadAssetBmp();
  return model;
}

// The list keeps the catalogue's order. History and search entries do not depend on the platform
// and stay as they are.
void TFeskComModelManager::SetPlatforms(TFeskPlatform APlatform) {
  FPlatform = APlatform;
  FModels.clear();
  for (const auto& model : FAllModels) {
    if (model->SupportPlatforms().Contains(FPlatform)) FModels.push_back(model.get());
  }
}

TFeskLanguageLocale TFeskComModelManager::CurrentLocale() const {
  return FLocaleSource ? FLocaleSource() : GetLanguageManager().CurrentLocale();
}

// Only models with a classification get an entry; GetItem returns null for the rest.
void TFeskComModelManager::LoadQuickSearchEntry() {
  FSearchDict.clear();
  const TFeskLanguageLocale locale = CurrentLocale();
  for (const auto& model : FAllModels) {
    if (model->ComClassify()) FSearchDict.insert(model.get(), std::make_shared<TSearchData>(model.get(), locale));
  }
}

// Names are fetched again at their next use, but existing search entries keep the match text they
// were built with.
void TFeskComModelManager::ResetComModelDispalyName() {
  for (const auto& model : FAllModels) model->ResetDisplayName();
}

void TFeskComModelManager::AddHistory(const QString& TypeID) {
  const auto found = std::find_if(FHistoryModels.begin(), FHistoryModels.end(),
                                  [&TypeID](const TFeskComModel* m) { return m->GetTypeID() == TypeID; });
  // The kind is already the newest, so nothing moves. The second test is for an empty list, where
  // begin() equals end() and the kind still has to be added.
  if (found == FHistoryModels.begin() && found != FHistoryModels.end()) return;
  if (found != FHistoryModels.end()) FHistoryModels.erase(found);
  // Room is made before the insertion: with 12 entries and a new kind the oldest goes, leaving 11,
  // and the insertion brings it back to 12. A kind already listed was erased just above, so
  // nothing else is dropped for it.
  if (FHistoryModels.size() > kMaxHistory - 1) FHistoryModels.pop_back();
  // Callers pass catalogue kinds only; an unknown one is not recorded.
  if (TFeskComModel* model = FindModel(TypeID)) FHistoryModels.insert(FHistoryModels.begin(), model);
}

void TFeskComModelManager::AddHistory(TFeskComModel* Model) {
  if (Model != nullptr) AddHistory(Model->GetTypeID());
}

// The sketch family applies to any skin but wireframe, and only outside the Chinese locale; all
// other cases use the system font.
QString TFeskComModelManager::GetFontFamily() const {
  if (FComponentSkinType != TFeskComponentSkinType::McWireframe && CurrentLocale() != TFeskLanguageLocale::mslChinese) {
    return FSketchFontFamily;
  }
  return GetSysDefaultFontFamily();
}

TAlphaColor TFeskComModelManager::GetDefaultSelectedColor() const {
  return FComponentSkinType == TFeskComponentSkinType::McSketch ? 0xFFCCCCCC : 0xFF41C7DB;
}

int TFeskComModelManager::GetCount() const { return static_cast<int>(FModels.size()); }

// Null means either an index out of range or a model without a search entry, so callers must
// expect it below GetCount too. The entry belongs to FSearchDict and lasts until that is rebuilt
// or cleared.
ISearchData* TFeskComModelManager::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  const auto found = FSearchDict.constFind(FModels[static_cast<std::size_t>(index)]);
  return found != FSearchDict.cend() ? found.value().get() : nullptr;
}

namespace {
// The function-local static creates the manager on first use, so it does not depend on the
// initialisation order of other globals.
std::unique_ptr<TFeskComModelManager>& ManagerSlot() {
  static std::unique_ptr<TFeskComModelManager> manager = std::make_unique<TFeskComModelManager>();
  return manager;
}
}  // namespace

TFeskComModelManager& ComModelManager() { return *ManagerSlot(); }

// The old manager is destroyed with its models, so references and model pointers obtained earlier
// must not be used afterwards.
void ResetComModelManager() { ManagerSlot() = std::make_unique<TFeskComModelManager>(); }

}  // namespace tavlo
