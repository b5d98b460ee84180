#pragma once

#include <QString>

namespace tavlo {

// The per-user cache of the design-system client. Folder paths end with "/".
// Identifiers name files or folders only when they match [A-Za-z0-9_-]+; any
// other identifier gives an empty path, so a service reply never picks a place
// outside the cache.

bool IsSafeDesignID(const QString& id);
// <data root>/plugin/<Base64 of the signed-in user's e-mail>/; empty when nobody is
// signed in. "/" of the Base64 text becomes "_" so the name stays one folder.
QString GetPluginCachePath();
QString GetLibCachePath(const QString& libID);
QString GetComponentCachePath(const QString& libID);
QString GetThumbCachePath(const QString& libID);
QString GetComponentFileName(const QString& libID, const QString& resID);
QString GetThumbFileName(const QString& libID, const QString& resID, const QString& extension);
QString GetIndexFileName();
// True when path lies inside the cache root (after resolving "." and "..").
bool IsInsideDesignCache(const QString& path);

}  // namespace tavlo
