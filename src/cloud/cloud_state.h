#pragma once

// The sync record: the file in the data root that joins each local personal
// project (its identifier and title) to its cloud project.

#include <QString>
#include <memory>
#include <vector>

namespace pugi {
class xml_node;
}

namespace tavlo {

// One line of the record.
class TCloudState {
 public:
  QString ProjectName;
  QString ID;       // local project identifier
  QString CloudID;
  bool IsNeedPushWhenClosing = false;

  // A new state from a "project" element.
  static std::unique_ptr<TCloudState> ParseFromXML(const pugi::xml_node& ANode);
  // Writes the state into a "project" element.
  void SaveToXML(pugi::xml_node& ANode) const;
};

// The process-wide record. Every change is written at once (atomically, owner
// only), so a run that ends abnormally loses no link.
class TCloudStateManager {
 public:
  // Reads AConfigName when it exists.
  explicit TCloudStateManager(const QString& AConfigName);
  ~TCloudStateManager();
  TCloudStateManager(const TCloudStateManager&) = delete;
  TCloudStateManager& operator=(const TCloudStateManager&) = delete;

  // The record of the data root, made on first use.
  static TCloudStateManager& I();
  // test seam: forgets the process-wide record, so the next I() reads the file again.
  static void ResetInstance();

  // Links the project to ACloudID and flags it for a check on close.
  void AddRecord(const QString& AProjectID, const QString& AProjectName, const QString& ACloudID);
  void RemoveRecord(const QString& AProjectID, const QString& AProjectName);
  QString GetCloudIDBy(const QString& AProjectID, const QString& AProjectName) const;
  bool IsNeedPushWhenClosing(const QString& AProjectID, const QString& AProjectName) const;

  int Count() const { return static_cast<int>(FItems.size()); }
  const TCloudState& Item(int AIndex) const { return *FItems.at(static_cast<size_t>(AIndex)); }
  const QString& ConfigName() const { return FConfigName; }

  void LoadFromFile();
  // False when the file could not be written; the list stays as it is.
  bool SaveToFile() const;

 private:
  TCloudState* FindRecord(const QString& AProjectID, const QString& AProjectName) const;

  std::vector<std::unique_ptr<TCloudState>> FItems;
  QString FConfigName;
};

// The cloud identifier recorded for the local project, or empty.
QString GetPersonalProjectCloudID(const QString& AProjectID, const QString& AProjectName);

}  // namespace tavlo
