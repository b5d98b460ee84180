#pragma once

// The record, kept by each running instance, of the project it has open.

#include <QString>
#include <QStringList>
#include <memory>

class QLockFile;

namespace tavlo::app {

// Each instance keeps its own record in a shared folder: a lock file held
// while it runs and a file naming the project it has open. A record whose lock
// nobody holds any more belongs to a run that ended with that project open
// (killed, crashed), whatever other instances opened or closed meanwhile.
class TOpenProjectRecord {
 public:
  // AFolder: where the records lie; made when missing.
  explicit TOpenProjectRecord(const QString& AFolder = DefaultFolder());
  // An orderly end leaves no record.
  ~TOpenProjectRecord();
  TOpenProjectRecord(const TOpenProjectRecord&) = delete;
  TOpenProjectRecord& operator=(const TOpenProjectRecord&) = delete;

  // Names the project this instance has open; empty when it has none.
  void SetProject(const QString& AFileName);
  const QString& Project() const { return FProject; }

  // The projects of the records whose instance has ended, each named once,
  // oldest record first. Those records are removed; a live instance's stay.
  static QStringList TakeLost(const QString& AFolder = DefaultFolder());
  // "<data root>/open-projects".
  static QString DefaultFolder();
  // Whether the shared setting of earlier versions still tells of a lost run:
  // only while no record folder was there when this process made its first
  // record. After that every run keeps a record, and the setting may be an
  // old copy another instance wrote back with the rest of its settings.
  static bool SharedSettingApplies();

 private:
  QString RecordPath() const;

  QString FFolder;
  QString FID;
  std::unique_ptr<QLockFile> FLock;  // held while this instance runs
  QString FProject;
};

}  // namespace tavlo::app
