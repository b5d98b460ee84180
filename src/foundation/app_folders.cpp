/*
 * Computes the paths of the program's folders from two bases: the directory of the running program
 * and the per-user data root. Under joins one name to a base, and Root does so for the data root.
 * The temp and icon-library folders first consult a parent held in one mutex-guarded state, which
 * SetTempPath and SetIconLibPath write. The paths are worked out again at each call, so a changed
 * override takes effect at once.
 */
#include "foundation/app_folders.h"

#include <QCoreApplication>
#include <QMutex>

#include "platform/data_paths.h"

namespace tavlo {

namespace {

struct Overrides {
  QMutex lock;
  QString tempParent;
  QString iconLibParent;
};

// A function-local static is built on first use, so a path can be asked for even during static
// initialization elsewhere.
Overrides& State() {
  static Overrides state;
  return state;
}

// The member pointer picks the field; the copy is made while the lock is held, so callers never
// hold a reference into the shared state.
QString Read(QString Overrides::*field) {
  QMutexLocker locker(&State().lock);
  return State().*field;
}

void Write(QString Overrides::*field, const QString& value) {
  QMutexLocker locker(&State().lock);
  State().*field = value;
}

QString Under(const QString& base, const char* name) { return base + QLatin1Char('/') + QLatin1String(name); }
QString Root(const char* name) { return Under(GetTavloPath(), name); }

}  // namespace

QString GetAppPath() { return QCoreApplication::applicationDirPath(); }
QString GetTavloPath() { return platform::DataRoot(); }
QString GetSystemLibPath() { return Under(GetAppPath(), "libs"); }

QString GetLibIconPath() {
  const QString parent = Read(&Overrides::iconLibParent);
  return Under(parent.isEmpty() ? GetSystemLibPath() : parent, "icons");
}

QString GetLibWireframeIconPath() { return Under(GetLibIconPath(), "wireframe"); }
QString GetResourceDataPath() { return Under(GetAppPath(), "dat"); }
QString GetMyLibsPath() { return Root("user_libs"); }

// The override replaces only the parent: after SetTempPath("/a") this returns "/a/temp", and after
// an empty path it is back to the data root.
QString GetTempPath() {
  const QString parent = Read(&Overrides::tempParent);
  return Under(parent.isEmpty() ? GetTavloPath() : parent, "temp");
}

QString GetUpdatePath() { return Root("update"); }
QString GetUserPath() { return Root("user"); }
QString GetBlogPath() { return Root("blog"); }
QString GetDemoPath() { return Root("demo"); }
QString GetBackupPath() { return Root("backup"); }
QString GetTemplatesPath() { return Root("templates"); }
QString GetResourcePath() { return Root("autoFitResource"); }
QString GetResourcePathUpGrade() { return Root("autoFitResource2"); }
QString GetCachePath() { return Under(Root("cache"), "Image"); }
QString GetFlowChartImageCachePath() { return Under(Root("cache"), "UIFlow"); }
QString GetConfigPath() { return Root("config"); }
QString GetSyncRecordPath() { return Root("sync"); }
QString GetSyncRecordFileName() { return Under(GetSyncRecordPath(), "syncRecord.xml"); }
QString GetPreviewPath() { return Root("preview"); }
QString GetComStyleLibraryPath() { return Root("comStyleLibrarys") + QLatin1Char('/'); }
QString GetLanguagePath() { return Root("language"); }
QString GetResourceImagePath2() { return QStringLiteral("Resource/images"); }

void SetTempPath(const QString& path) { Write(&Overrides::tempParent, path); }
void SetIconLibPath(const QString& path) { Write(&Overrides::iconLibParent, path); }

}  // namespace tavlo
