#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace tavlo {

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

class TFontStyles {
 public:
  TFontStyles() = default;
  TFontStyles(std::initializer_list<TFontStyle> values) {
    for (TFontStyle v : values) bits_ |= Bit(v);
  }
  bool Contains(TFontStyle v) const { return (bits_ & Bit(v)) != 0; }
  bool operator==(const TFontStyles&) const = default;

 private:
  static unsigned Bit(TFontStyle v) { return 1u << static_cast<unsigned>(v); }
  unsigned bits_ = 0;
};

// One face of a font family.
class TFontInfo {
 public:
  QString Family;
  QString Family2;
  QString DisplayName;  // simulated faces: family, "_&_" and the style name
  QString PostScript;
  QString StyleName;
  int Weight = 400;
  bool IsBold = false;
  bool IsItalic = false;
  bool IsDefault = false;
  bool IsUser = false;  // simulated by the catalogue, not installed

  void Assign(const TFontInfo* AFontInfo);
  // All fields but IsDefault equal.
  bool IsEqual(const TFontInfo* AFontInfo) const;
  QString ToString() const;
};

// One family with its faces.
class TFontFamilyMember {
 public:
  TFontFamilyMember() = default;
  explicit TFontFamilyMember(QString Family) : FFamily(std::move(Family)) {}

  const QString& Family() const { return FFamily; }
  void SetFamily(const QString& Value) { FFamily = Value; }
  const std::vector<std::unique_ptr<TFontInfo>>& List() const { return FList; }
  std::vector<std::unique_ptr<TFontInfo>>& List() { return FList; }
  const QStringList& WeightStyles() const { return FWeigthStyles; }

  // The first face marked default, else the first face; an empty family raises EAssertionFailed.
  TFontInfo* GetDefault() const;
  TFontInfo* Default() const { return GetDefault(); }
  // The first face whose bold and italic flags match the set's; null when none.
  TFontInfo* GetFontInfoByStyle(const TFontStyles& AStyles) const;
  // The first face with that style name (case-sensitive); null when none.
  TFontInfo* GetFontInfoByWeightStyle(const QString& AWeightStyle) const;
  bool IsContainFontStyle(TFontStyle AStyle) const;  // test seam: kept for the tests.

  // Sorts the faces, adds simulated basic styles, lists style names, marks defaults.
  void Prepare();

 private:
  QString FFamily;
  std::vector<std::unique_ptr<TFontInfo>> FList;
  QStringList FWeigthStyles;
};

// A source of installed fonts.
class TFamilyLoader {
 public:
  virtual ~TFamilyLoader() = default;
  virtual QString GetDefaultFamily() = 0;
  virtual void GetAvailableFontFamilies(QStringList& AList) = 0;
  virtual void GetAvailableFamilyMembers(const QString& AFamily, std::vector<std::unique_ptr<TFontInfo>>& AList) = 0;

 protected:
  // Appends a face unless an equal one is listed; the style name comes from the
  // full name less the family name, else SystemStyle.
  static void AddFace(std::vector<std::unique_ptr<TFontInfo>>& AList, const QString& Family,
                      const QString& FullName, const QString& SystemStyle, int Weight, bool Italic);
};

// Fonts known to Qt's font database.
class TQtFamilyLoader : public TFamilyLoader {
 public:
  QString GetDefaultFamily() override;
  void GetAvailableFontFamilies(QStringList& AList) override;
  void GetAvailableFamilyMembers(const QString& AFamily, std::vector<std::unique_ptr<TFontInfo>>& AList) override;
};

// The catalogue of installed font families; members are loaded on demand.
class TFontManager {
 public:
  using TLoaderFactory = std::function<std::unique_ptr<TFamilyLoader>()>;

  TFontManager();
  ~TFontManager();

  void Load();
  void Clear();
  // The family's member (case-sensitive name), loaded on first use; null when
  // the family is not installed or cannot be loaded.
  TFontFamilyMember* FindFamilyMember(const QString& AFamily);
  bool ContainFamily(const QString& AFamily) const;
  const QStringList& AvailableFamilies() const { return FFamilyList; }
  TFontFamilyMember* DefaultFamilyMember() const { return FDefaultFamilyMember; }

  // Replaces the font source (tests); an empty factory restores Qt's.
  // test seam: font loaders of a test's own.
  void SetLoaderFactory(TLoaderFactory Factory);

 private:
  std::unique_ptr<TFamilyLoader> MakeLoader() const;

  QStringList FFamilyList;
  TFontFamilyMember* FDefaultFamilyMember = nullptr;
  QHash<QString, TFontFamilyMember*> FFamilyMembers;
  std::vector<std::unique_ptr<TFontFamilyMember>> FOwnedMembers;
  TLoaderFactory FLoaderFactory;
};

TFontManager& GetFontManager();

}  // namespace tavlo
