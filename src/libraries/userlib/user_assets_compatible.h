#pragma once

// Moves the user libraries of the two older folder layouts into the current
// model, and rewrites older component files.

#include <QString>

namespace tavlo {

class TUserAssetsCompatible {
 public:
  // The signed-in account; set before use.
  QString FUserEmail;
  QString FUserID;
  QString FUserName;
  const QString& UserEmail() const { return FUserEmail; }
  const QString& UserID() const { return FUserID; }

  // The "libs" folders of the first and second generation: "Tavlo/libs" and
  // "Tavlo2/libs" under the per-user data folder ($XDG_DATA_HOME).
  static QString FirstGenerationPath();
  static QString SecondGenerationPath();
  // The account folder the converted libraries go to: the one the library
  // group reads.
  QString TargetPath() const;

  // First-generation libraries, or second-generation ones not converted yet, exist.
  bool CanUpdateAsset() const;
  // Converts them (always true; errors are logged).
  bool ExecUpdateAsset();

  // Appends a "component" element for each component file of ADirName to the
  // index AIndexData (or ADirName's own "index.xml" when empty) and saves it
  // as ADirName's "index.xml". A component file that does not parse is deleted.
  static bool DoMakeCompatible_2_2(const QString& ADirName, const QString& AIndexData);
  // Rewrites the template files of ADirName as "ComponentLib" sheets; true when
  // at least one was rewritten.
  static bool DoMakeTemplateCompatible_2_2(const QString& ADirName);

 private:
  void CopyFirstGeneration();
  void ConvertSecondGeneration(const QString& AKind);
};

}  // namespace tavlo
