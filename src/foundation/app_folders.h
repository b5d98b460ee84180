#pragma once

#include <QString>

namespace tavlo {

// Where the program keeps its files. These only compute paths: nothing is
// created or checked. Parts are joined with "/" and no path ends with one,
// except GetComStyleLibraryPath.

QString GetAppPath();            // folder of the running program
QString GetTavloPath();          // the per-user data root
QString GetSystemLibPath();      // <program>/libs
QString GetLibIconPath();        // <icon-library override or GetSystemLibPath()>/icons
QString GetLibWireframeIconPath();  // GetLibIconPath()/wireframe
QString GetResourceDataPath();   // <program>/dat
QString GetMyLibsPath();         // <root>/user_libs
QString GetTempPath();           // <temp override or root>/temp
QString GetUpdatePath();         // <root>/update
QString GetUserPath();           // <root>/user
QString GetBlogPath();           // <root>/blog
QString GetDemoPath();           // <root>/demo
QString GetBackupPath();         // <root>/backup
QString GetTemplatesPath();      // <root>/templates
QString GetResourcePath();       // <root>/autoFitResource
QString GetResourcePathUpGrade();  // <root>/autoFitResource2
QString GetCachePath();          // <root>/cache/Image
QString GetFlowChartImageCachePath();  // <root>/cache/UIFlow
QString GetConfigPath();         // <root>/config
QString GetSyncRecordPath();     // <root>/sync
QString GetSyncRecordFileName(); // <root>/sync/syncRecord.xml
QString GetPreviewPath();        // <root>/preview
QString GetComStyleLibraryPath();  // <root>/comStyleLibrarys/ (with the trailing "/")
QString GetLanguagePath();       // <root>/language
// The prefix of built-in image resource keys, not a file path.
QString GetResourceImagePath2();  // "Resource/images" test seam: kept for the tests.

// Overrides for the viewer mode; an empty path clears the override.
void SetTempPath(const QString& path);
void SetIconLibPath(const QString& path);

}  // namespace tavlo
