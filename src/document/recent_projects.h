#pragma once

// The project files most recently opened or saved, newest first, kept in a
// small option file that every running instance of the program shares.

#include <QString>
#include <QStringList>
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "foundation/observer.h"
#include "foundation/option_file.h"

namespace tavlo {

// "RecentProject3.fsko" in the configuration folder: {"history": [paths...]}.
class THistoryOption final : public TAppOptionBase {
 public:
  QString GetFileName() const override;
  QString GetDefaultText() const override;
  // The array under "history", created when missing or not an array.
  nlohmann::ordered_json& GetHistoryData();
};

// Handed to every observer when the list or the current project changes.
class THistoryProjectChangeMessage final : public TMessage {};

class THistoryProjectManager {
 public:
  static constexpr int kMaxHistoryCount = 20;

  // Takes over the predecessor file once, then loads the list.
  THistoryProjectManager();
  ~THistoryProjectManager();
  THistoryProjectManager(const THistoryProjectManager&) = delete;
  THistoryProjectManager& operator=(const THistoryProjectManager&) = delete;

  // Records that a project file was opened or saved; never raises.
  void AddProject(const QString& Filename);
  // Removes one path; the file is rewritten without merging, so the path does
  // not come back from it.
  void Clean(const QString& Filename);
  void CleanAll();

  const QString& CurrentProjectFileName() const { return FCurrentProjectFileName; }
  void SetCurrentProjectFileName(const QString& Value);
  const QStringList& HistoryList() const { return FHistoryList; }
  IObservable& Observable() { return *FObservable; }

 private:
  // Appends the existing files named in the option's array that list lacks.
  static void LoadHistory(THistoryOption& Option, QStringList& List);
  // Unless Overwrite, first keeps entries another instance wrote meanwhile.
  void SaveHistory(bool Overwrite);
  void TrimList();
  void Notify();

  QStringList FHistoryList;
  QString FCurrentProjectFileName;
  std::unique_ptr<THistoryOption> FOption;
  std::unique_ptr<IObservable> FObservable;
};

// The one instance of the process, made on first use.
THistoryProjectManager& GetHistoryProjectManager();
// Frees the instance; the next use makes a new one from the file (tests).
void ResetHistoryProjectManager();

}  // namespace tavlo
