#pragma once

#include <QList>
#include <memory>
#include <vector>

#include "core/color_value.h"
#include "core/enum_names.h"

namespace tavlo {

class TLsComboColorBox;

// Sections of the colour drop-down that can be left expanded.
TAVLO_ENUM(TLsColorBoxExpandMode, emAdvance, emFavorite, emGlobalFavorite)
using TLsColorBoxExpandModes = TEnumSet<TLsColorBoxExpandMode>;

using TColorValueList = std::vector<std::unique_ptr<TColorValue>>;

// The process-wide recent and favourite colours with the drop-down sections last
// left expanded, kept in "GlobalColors.xml"; also knows which colour box has its
// drop-down open.
class TFeskColorsManager {
 public:
  TFeskColorsManager() = default;
  ~TFeskColorsManager();
  TFeskColorsManager(const TFeskColorsManager&) = delete;
  TFeskColorsManager& operator=(const TFeskColorsManager&) = delete;

  TLsComboColorBox* CurrentColorBox() const { return FCurrentColorBox; }
  void SetCurrentColorBox(TLsComboColorBox* value) { FCurrentColorBox = value; }
  bool GetIsPopup() const { return FCurrentColorBox != nullptr; }
  bool IsPopup() const { return GetIsPopup(); }

  // Replaces the lists by what the file holds; a file that does not parse leaves
  // everything empty.
  void Load();
  // Writes the file; a failure is silent and keeps the previous file.
  void Save();
  // Closes an open drop-down with its close event; nothing when none is open.
  void Close();

  // Where Load and Save read and write; GetConfigPath() unless a test moved it.
  QString FilePath() const;
  void SetFilePath(const QString& path) { FFilePath = path; }

  TColorValueList GlobalRecentColors;
  TColorValueList GlobalFavoriteColors;
  TLsColorBoxExpandModes GlobalExpandModes;

 private:
  void Clear();

  TLsComboColorBox* FCurrentColorBox = nullptr;
  QString FFilePath;
};

TFeskColorsManager& GetColorsManager();
// test seam: a fresh manager for each test.
void FreeColorsManager();

// Shorthands for the store's lists, valid once GetColorsManager has been called.
inline TColorValueList& GlobalRecentColors() { return GetColorsManager().GlobalRecentColors; }
inline TColorValueList& GlobalFavoriteColors() { return GetColorsManager().GlobalFavoriteColors; }
inline TLsColorBoxExpandModes& GlobalExpandModes() { return GetColorsManager().GlobalExpandModes; }

// The colour box that closes the drop-down is registered here so lower layers
// (groups clearing their selection) can close it without knowing this library.
void RegisterColorsManagerClose();

// The manager slot itself, for the colour box that closes through it.
std::unique_ptr<TFeskColorsManager>& ColorsManagerInstance();

}  // namespace tavlo
