#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "components/base/com_model.h"
#include "foundation/language_types.h"
#include "platform/alpha_color.h"
#include "toolkit/search_data.h"

namespace tavlo {

// The component catalogue: every kind the component library offers, read from
// the embedded resource "comsModel", with the models of the current platform,
// the recently used kinds and the quick-search entries.
class TFeskComModelManager : public ISearchDataAdapter {
 public:
  // One quick-search entry of a model.
  class TSearchData : public ISearchData {
   public:
    TSearchData(TFeskComModel* AComModel, TFeskLanguageLocale ALocale);
    QString GetMatchContent() const override { return FMacthContent; }
    QString GetDisplayName() const override;
    QString GetKey() const override;
    QPixmap GetBitmap() const override;

   private:
    TFeskComModel* FComModel;
    QString FMacthContent;
  };

  static constexpr int kMaxHistory = 12;
  // The sketch skin's font family unless a setting names another.
  static inline const QString kDefaultSketchFontFamily = QStringLiteral("Segoe Print");

  TFeskComModelManager();
  ~TFeskComModelManager() override;

  // Clears, stores the skin and loads the five common pictures.
  void Init(TFeskComponentSkinType ComponentSkinType);
  // Reads the embedded catalogue; false when anything fails (models built
  // before the failure stay).
  bool Load();
  // As Load, from the given catalogue text.
  bool LoadFromJson(const QByteArray& json);
  void Clear();

  // The model with exactly this type identifier (its skin background loaded), or null.
  TFeskComModel* GetModel(const QString& TypeID);
  void SetPlatforms(TFeskPlatform APlatform);
  TFeskPlatform Platforms() const { return FPlatform; }
  void LoadQuickSearchEntry();
  void ResetComModelDispalyName();  // test seam: kept for the tests.
  void AddHistory(const QString& TypeID);
  void AddHistory(TFeskComModel* Model);

  QString GetFontFamily() const;
  TAlphaColor GetDefaultSelectedColor() const;
  // The family the sketch skin uses; a setting, kDefaultSketchFontFamily until set.
  void SetSketchFontFamily(const QString& Value) { FSketchFontFamily = Value; }
  // Where the interface locale comes from; the language manager's unless replaced (tests).
  void SetLocaleSource(std::function<TFeskLanguageLocale()> Source) { FLocaleSource = std::move(Source); }

  const std::vector<std::unique_ptr<TFeskComModel>>& AllModels() const { return FAllModels; }
  const std::vector<TFeskComModel*>& Models() const { return FModels; }
  const std::vector<TFeskComModel*>& HistoryModels() const { return FHistoryModels; }
  TFeskComponentSkinType ComponentSkinType() const { return FComponentSkinType; }

  const QImage& CommonSeparatorBmp() const { return FCommonBmps[0]; }
  const QImage& CommonCheckMarkBmp() const { return FCommonBmps[1]; }
  const QImage& CommonDotBmp() const { return FCommonBmps[2]; }
  const QImage& CommonHLineBmp() const { return FCommonBmps[3]; }
  const QImage& CommonVLineBmp() const { return FCommonBmps[4]; }

  int GetCount() const override;
  ISearchData* GetItem(int index) const override;

 private:
  TFeskComModel* FindModel(const QString& TypeID) const;
  TFeskLanguageLocale CurrentLocale() const;

  std::vector<std::unique_ptr<TFeskComModel>> FAllModels;
  std::vector<TFeskComModel*> FModels;
  std::vector<TFeskComModel*> FHistoryModels;
  TFeskComponentSkinType FComponentSkinType = TFeskComponentSkinType::McNone;
  TFeskPlatform FPlatform = TFeskPlatform::MtMobile;
  QHash<const TFeskComModel*, std::shared_ptr<TSearchData>> FSearchDict;
  QImage FCommonBmps[5];
  QString FSketchFontFamily = kDefaultSketchFontFamily;
  std::function<TFeskLanguageLocale()> FLocaleSource;
};

// The process-wide catalogue (empty until Init and Load).
TFeskComModelManager& ComModelManager();
// Replaces the process-wide catalogue by an empty one (tests).
void ResetComModelManager();  // test seam: kept for the tests.

}  // namespace tavlo
