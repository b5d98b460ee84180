#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QUrl;

namespace tavlo {

// Desktop calls. Failures (no program for the file type) are silent.

// Shows a file selected in its folder by asking the desktop's file manager over
// D-Bus (org.freedesktop.FileManager1.ShowItems); when no file manager takes the
// call, the file's folder is opened instead. A folder path opens the folder.
// Runs on the main thread; the answer of the file manager is awaited there
// without blocking.
void ShowInExplorer(const QString& path);
// The same for a file or a folder (a folder is shown through the file manager
// too); notShown runs when no file manager took the call, so the caller can
// say where the files went.
void ShowInExplorer(const QString& path, std::function<void()> notShown);
// Opens a local file or folder with its default program. Only for paths the
// program itself made; links taken from documents or service replies go
// through OpenURL.
void ShellOpen(const QString& path);
// Opens a web link with the desktop. Only http, https and mailto links are
// opened: any other scheme (file, local paths, custom handlers) is refused,
// so a link from a document or a service cannot start local programs.
// Returns whether the link was handed to the desktop. Maximized has no
// meaning on this platform.
bool OpenURL(const QString& url, bool maximized = false);
// Starts a program with its arguments (passed as a list, no shell); show has no
// meaning on this platform. Returns whether it started.
bool RunProgram(const QString& fileName, const QStringList& args, bool show);  // test seam: kept for the tests.

// Whether OpenURL accepts the link.
bool IsOpenableLink(const QString& url);

// Where opening goes; tests install a recorder. An empty function restores
// QDesktopServices. Returns the previous opener.
using DesktopOpener = std::function<bool(const QUrl&)>;
// test seam: records what would open on the desktop.
DesktopOpener SetDesktopOpener(DesktopOpener opener);

// The D-Bus address on which ShowInExplorer looks for the file manager; empty
// means the session bus. Tests point it at a private bus. Returns the previous.
// test seam: a private session bus in tests.
QString SetFileManagerBusAddress(const QString& address);

}  // namespace tavlo
