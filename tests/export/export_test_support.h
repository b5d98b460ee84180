/*
 * Lets export tests start from a real project on disk and look inside the archives they produce.
 * The ZIP helpers work in memory: one turns archive bytes into a map of entries, the other turns a
 * list of entries into archive bytes. The fixture's SetUp prepares the files below a temporary
 * root, and a test or derived fixture then calls SavedProject when it needs a project. The fakes
 * it holds stand in for dialogs and events, so saving needs no user.
 */
#pragma once

// A saved project, a stand-in program file and an icon folder for the
// viewer-program tests, and ZIP reading through libzip.

#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <memory>

#include "core/editor_records.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "foundation/app_folders.h"
#include "foundation/message_strs.h"
#include "support/english_texts.h"
#include "support/fake_project_displays.h"
#include "support/fake_project_events.h"
#include "support/test_environment.h"

namespace tavlo::test {

struct ZipEntry {
  QByteArray bytes;
  quint32 mode = 0;  // the Unix mode of the external attributes; 0 when none
};

// Every file entry of a ZIP file or of ZIP bytes, by name.
inline QMap<QString, ZipEntry> ReadZipBytes(const QByteArray& zipBytes) {
  QMap<QString, ZipEntry> entries;
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the buffer with the caller. libzip reads from it without copying, so zipBytes
  // must stay alive until the archive is discarded.
  zip_source_t* source =
      zip_source_buffer_create(zipBytes.constData(), static_cast<zip_uint64_t>(zipBytes.size()), 0, &error);
  zip_t* archive = source != nullptr ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  zip_error_fini(&error);
  if (archive == nullptr) {
    // The archive takes over the source only when opening succeeds; after a failure it still has
    // to be freed here.
    if (source != nullptr) zip_source_free(source);
    ADD_FAILURE() << "not a ZIP";
    return entries;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
    ZipEntry entry;
    entry.bytes.resize(static_cast<qsizetype>(st.size));
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    if (st.size > 0) zip_fread(file, entry.bytes.data(), st.size);
    zip_fclose(file);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(i), 0, &system, &attributes);
    // Unix systems keep the file mode in the upper 16 bits: 0x81ED0000 gives 0x81ED, which is
    // octal 100755, a regular executable file.
    if (system == ZIP_OPSYS_UNIX) entry.mode = attributes >> 16;
    // Inserting under a name already present replaces the entry, so of duplicates the last one
    // remains.
    entries.insert(QString::fromUtf8(st.name), entry);
  }
  // Closes the archive without writing anything and releases its source as well.
  zip_discard(archive);
  return entries;
}
inline QMap<QString, ZipEntry> ReadZip(const QString& path) { return ReadZipBytes(ReadFileBytes(path)); }

// Writes a ZIP of the named entries (stored as given).
inline QByteArray MakeZipBytes(const QList<QPair<QByteArray, QByteArray>>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  // zip_close gives up the archive's reference to the target. This extra one keeps the written
  // bytes readable afterwards and is released by zip_source_free at the end.
  zip_source_keep(target);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  for (const auto& [name, bytes] : entries) {
    // The bytes are not copied and are read only when zip_close writes the archive, so entries
    // must stay unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
    zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_RAW);
  }
  zip_close(archive);
  zip_source_open(target);
  // The size is known only after writing, so it is taken from the end position; the source is then
  // set back to the start for reading.
  zip_source_seek(target, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(target);
  zip_source_seek(target, 0, SEEK_SET);
  QByteArray result(static_cast<qsizetype>(size), '\0');
  zip_source_read(target, result.data(), static_cast<zip_uint64_t>(size));
  zip_source_close(target);
  zip_source_free(target);
  return result;
}

// English texts, an icon folder of its own, a stand-in program file and a
// saved phone project named title.
class ExportAppTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InstallMessageStrs(BuiltInTable(2)); }
  static void TearDownTestSuite() { ForgetInstalledTexts(); }

  void SetUp() override {
    root = MakeTempFolder(QStringLiteral("app"));
    // Set first, because the two icon files below are written to wherever GetLibIconPath points.
    SetIconLibPath(root + QStringLiteral("/lib"));
    WriteFileBytes(GetLibIconPath() + QStringLiteral("/svg/arrow.svg"), "<svg/>");
    WriteFileBytes(GetLibIconPath() + QStringLiteral("/CREDITS"), "icons by their makers");
    program = root + QStringLiteral("/bin/tavlo");
    // The literal is split after \x7f because E is a hex digit too and would otherwise be read as
    // part of the escape.
    programBytes = QByteArray("\x7f" "ELF a stand-in for the program ") .repeated(40);
    WriteFileBytes(program, programBytes);
  }
  void TearDown() override {
    manager.reset();
    SetIconLibPath(QString());
  }

  // A new phone project saved as <folder>/<title>.tvlp.
  TProjectManager& SavedProject(const QString& title) {
    // A second call replaces the project, and a reference returned by the first is then no longer
    // valid.
    manager = std::make_unique<TProjectManager>();
    manager->SetDialogs(&dialogs);
    manager->Events()->RegisterEvents(&events);
    EXPECT_TRUE(manager->CreateNew(nullptr, nullptr, TFeskProjectParams(TFeskPlatform::MtMobile, QSizeF(375, 667))))
        << factory.Alerts().join(u'\n').toStdString();
    projectFile = root + QStringLiteral("/projects/") + title + QStringLiteral(".tvlp");
    QDir().mkpath(QFileInfo(projectFile).absolutePath());
    // A new project has no file yet, so Save asks for a name; the answer must be queued before the
    // call.
    dialogs.saveNames.push_back(projectFile);
    EXPECT_TRUE(manager->Save()) << (factory.alerts + dialogs.log).join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo(projectFile).isFile());
    return *manager;
  }

  // The names left in the temporary folder.
  static QStringList TempLeftovers() {
    return QDir(GetTempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  RecordingProjectFactory factory;
  FakeProjectDisplays displays;
  FakeProjectManagerDialogs dialogs;
  FakeProjectEvents events;
  QString root;
  QString program;
  QByteArray programBytes;
  QString projectFile;
  // Declared last so that it is destroyed first, while the dialogs and events it was given
  // pointers to still exist.
  std::unique_ptr<TProjectManager> manager;
};

}  // namespace tavlo::test
