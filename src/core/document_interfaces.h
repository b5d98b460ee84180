#pragma once

// How a project document reaches its storage and its user. The default
// implementations live with the project container and the main window.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/document_types.h"

namespace tavlo {

// The project container as the document reads and writes it. Every access
// happens between BeforeSave and AfterSave.
class IDocumentStrategy {
 public:
  virtual ~IDocumentStrategy() = default;
  // Opens the container held in stream, writable for omReadWrite.
  virtual void BeforeSave(QByteArray& stream, TDocumentOpenMode openMode) = 0;
  // Closes the container; the stream given to BeforeSave then holds the result.
  virtual void AfterSave() = 0;
  virtual void LoadResource(const QString& path, QByteArray& stream) = 0;
  // Stores the bytes as the entry, replacing an existing one.
  virtual void AddResource(const QString& path, const QByteArray& stream) = 0;
  virtual void RemoveResource(const QString& path) = 0;
  virtual bool IsExist(const QString& path) = 0;
  virtual QStringList GetFileNames() = 0;
};

// The bytes of page and thumbnail entries that are not loaded, by entry path.
class IDocumentDataStore {
 public:
  virtual ~IDocumentDataStore() = default;
  virtual bool IsExist(const QString& path) = 0;
  // Raises the plain error "ID not exist." when nothing is stored under path.
  virtual void LoadResource(const QString& path, QByteArray& stream) = 0;
  virtual void AddResource(const QString& path, const QByteArray& stream) = 0;
  virtual void RemoveResource(const QString& path) = 0;
};

// Prompts of the project layer.
class IProjectAlert {
 public:
  virtual ~IProjectAlert() = default;
  virtual bool IsOpenProjectShowPrompt(const QString& filename) = 0;
  virtual void ShowOpenPropInfo(const QString& content) = 0;
  virtual void ShowOpenProgressPropInfo(const QString& content, int progress) = 0;
  virtual void HideOpenPropInfo() = 0;
  virtual void ShowProjectConvertAlert(const QString& filename) = 0;
  virtual void Alert(const QString& content) = 0;
};

// Progress of opening a project whose pages need an upgrade: PrepareUpdate,
// StartUpdate, ProgressUpdate repeatedly, EndUpdate.
class IDocumentUpdateNotify {
 public:
  virtual ~IDocumentUpdateNotify() = default;
  virtual void PrepareUpdate(bool isMajorVersion) = 0;
  virtual void StartUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual void ProgressUpdate(TDocumentUpdateEventType eventType, int percent) = 0;
};

}  // namespace tavlo
