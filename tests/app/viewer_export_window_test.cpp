#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>
#include <algorithm>
#include <zip.h>

#include "core/app_status.h"
#include "export/export_app_dialog.h"
#include "export/export_app_resource.h"
#include "export/function_modules.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/runtime_options.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/speed_button.h"
#include "export_modal_answerer.h"
#include "export_menus.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

// The single entry of a package: its name and bytes.
QPair<QString, QByteArray> OnlyEntry(const QString& AZip) {
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(AZip).constData(), ZIP_RDONLY, &error);
  // A package that cannot be opened and one with no entry or several give the same empty pair, so
  // the caller's comparison of the name fails. It also makes index 0 valid below.
  if (archive == nullptr || zip_get_num_entries(archive, 0) != 1) {
    if (archive != nullptr) zip_discard(archive);
    return {};
  }
  zip_stat_t st;
  zip_stat_index(archive, 0, 0, &st);
  QByteArray bytes(static_cast<qsizetype>(st.size), '\0');
  zip_file_t* file = zip_fopen_index(archive, 0, 0);
  zip_fread(file, bytes.data(), st.size);
  zip_fclose(file);
  // Copied before the archive is discarded, because st.name points into memory the archive owns.
  const QString name = QString::fromUtf8(st.name);
  zip_discard(archive);
  return {name, bytes};
}

class AppExportWindowTest : public WindowReachFixture {
 protected:
  void TearDown() override {
    TFeskExportAppResource::SetDefaultProgramFile(QString());
    SetIconLibPath(QString());
    ResetAppOption();
    WindowReachFixture::TearDown();
  }
  // A small program to copy and an icon folder of its own, once the window runs.
  void UseStandIns() {
    const QString root = MakeTempFolder(QStringLiteral("appwin"));
    program = root + QStringLiteral("/bin/tavlo");
    // The literal is split because a hex escape takes every hex digit that follows: "\x7fELF"
    // would swallow the E. The piece is 32 bytes long, so 64 of them make a program of 2048 bytes.
    programBytes = QByteArray("\x7f" "ELF a stand-in for the program ").repeated(64);
    WriteFileBytes(program, programBytes);
    TFeskExportAppResource::SetDefaultProgramFile(program);
    SetIconLibPath(root + QStringLiteral("/lib"));
    // Written after the icon folder is set, so that GetLibIconPath() leads into the temporary
    // folder.
    WriteFileBytes(GetLibIconPath() + QStringLiteral("/CREDITS"), "icons by their makers");
    // A reference into the live options, so the choices below are in force when the dialog opens.
    TExportData& data = GetAppOption().ExportData();
    data.IsAppAfterOpenFolder = false;
    data.IsAppExportWinApp = true;
    data.IsAppScopeAll = true;
  }
  // Runs AOpen, which opens the export dialog: the folder is typed into it and
  // Return pressed; then waits for the export's end and answers its alert.
  // Returns the alerts' texts; veilAtAlert tells whether a veil still showed.
  QStringList ExportAppThrough(const std::function<void()>& AOpen, const QString& AFolder) {
    // Made before AOpen runs, since the dialog and the alert are answered from within that call.
    ExportModalAnswerer<TFrmExportApp> answerer(
        [&](TFrmExportApp* dialog) {
          // The typed folder replaces whatever path the dialog offers instead of being added to
          // it.
          dialog->Edt_Path->selectAll();
          QTest::keyClicks(dialog->Edt_Path, AFolder);
          QTest::keyClick(dialog->Edt_Path, Qt::Key_Return);
        },
        [&] { veilAtAlert = veilAtAlert || AnyVeilShows(win); });
    AOpen();
    answerer.ExpectEnded();
    EXPECT_EQ(FunctionModules().ModalFormCount(), 0);
    DrainPostedEvents();
    return answerer.alerts;
  }

  QString program;
  QByteArray programBytes;
  bool veilAtAlert = false;
};

TEST_F(AppExportWindowTest, TheExportButtonsExportAppWritesTheViewerProgramPackage) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtMobile, {}), nullptr);
  UseStandIns();
  ASSERT_TRUE(Offered("Act_ExportApp"));
  const QString name = QFileInfo(path).completeBaseName();
  const QString out = MakeTempFolder(QStringLiteral("packages"));

  QMenu* menu = OpenExportButtonMenu(win);
  ASSERT_NE(menu, nullptr);
  const QStringList alerts = ExportAppThrough([&] { EXPECT_TRUE(ClickMenuItem(menu, "Act_ExportApp")); }, out);

  ASSERT_EQ(alerts.size(), 1);
  EXPECT_TRUE(alerts.first().startsWith(QStringLiteral("Your demo project has been successfully exported.")))
      << alerts.first().toStdString();
  EXPECT_FALSE(veilAtAlert) << "the veil goes before the alert";
  // The package is named after the project and its entry is the bare name: project "demo" gives
  // demo-Linux.zip holding "demo".
  const auto [entry, bytes] = OnlyEntry(out + u'/' + name + QStringLiteral("-Linux.zip"));
  EXPECT_EQ(entry, name);
  // A program followed by data and a 48-byte trailer. With 2048 bytes of program the entry must
  // exceed 2096, so something lies between the two.
  ASSERT_GT(bytes.size(), programBytes.size() + 48);
  EXPECT_EQ(bytes.left(programBytes.size()), programBytes);
  EXPECT_EQ(qFromLittleEndian<quint64>(bytes.constData() + bytes.size() - 8), 1234567890u);
  // The trailer's first field, 48 bytes from the end, is the program's length, here 2048, and so
  // also the offset at which the appended data starts.
  EXPECT_EQ(qFromLittleEndian<quint64>(bytes.constData() + bytes.size() - 48), quint64(programBytes.size()));
  EXPECT_EQ(GetAppOption().ExportData().AppTargetDir, out) << "the dialog's choices are kept";
}

TEST_F(AppExportWindowTest, TheMainMenusExportAppShowsWhyAPackageCannotBeWritten) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtMobile, {}), nullptr);
  UseStandIns();
  ASSERT_TRUE(Offered("Act_ExportApp"));
  const QString name = QFileInfo(path).completeBaseName();
  // A file stands where the folder would be made.
  const QString blocked = MakeTempFolder(QStringLiteral("blocked")) + QStringLiteral("/file");
  // With a file in that place no folder can be made, even for root, whom missing write permission
  // would not stop.
  WriteFileBytes(blocked, "in the way");

  QMenu* exports = OpenMainExportMenu(win);
  ASSERT_NE(exports, nullptr);
  const QStringList alerts = ExportAppThrough([&] { EXPECT_TRUE(ClickMenuItem(exports, "Act_ExportApp")); }, blocked);

  ASSERT_EQ(alerts.size(), 1);
  // Only the beginning is compared, so the alert may say more after the path.
  EXPECT_TRUE(alerts.first().startsWith(
      QStringLiteral("Failed to save file. Please check if this file is opened in another program.\n\n") + blocked +
      u'/' + name + QStringLiteral("-Linux.zip")))
      << alerts.first().toStdString();
  EXPECT_FALSE(veilAtAlert);
  // Filters by "app-" anywhere in the name, so a leftover of the failed export fails the test.
  EXPECT_TRUE(QDir(GetTempPath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).filter(QStringLiteral("app-")).isEmpty())
      << "the temporary files went";
}

// The libraries a program names in its dynamic section, as readelf reads them.
QStringList NeededLibraries(const QString& AProgram) {
  QProcess readelf;
  readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), AProgram});
  // Also false when readelf cannot be started. The empty list then trips the caller's assertion.
  if (!readelf.waitForFinished(60000)) return {};
  QStringList needed;
  // From "(NEEDED)  Shared library: [libzip.so.5]" this captures libzip.so.5.
  const QRegularExpression line(QStringLiteral(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])"));
  for (auto it = line.globalMatch(QString::fromUtf8(readelf.readAllStandardOutput())); it.hasNext();) {
    needed << it.next().captured(1);
  }
  return needed;
}

// The demo-package dialog names what the packed program (this program, copied)
// loads on Linux: every library of its dynamic section beyond the C and C++
// runtimes, and nothing it does not load.
TEST_F(AppExportWindowTest, TheDemoPackageDialogNamesTheLibrariesThePackedProgramLoads) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtMobile, {}), nullptr);
  ASSERT_TRUE(Offered("Act_ExportApp"));
  const QStringList needed = NeededLibraries(ProgramPath());
  ASSERT_FALSE(needed.isEmpty()) << "readelf reads the program's dynamic section";
  QString tip;
  ExportModalAnswerer<TFrmExportApp> answerer([&](TFrmExportApp* dialog) {
    tip = dialog->Lab_Tip->text();
    // Escape leaves the dialog without exporting; only its text is wanted, and that is already
    // copied.
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  QMenu* menu = OpenExportButtonMenu(win);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(ClickMenuItem(menu, "Act_ExportApp"));
  answerer.ExpectEnded(false);

  // From "Qt 6 libraries (Core, Gui)" this takes "Core, Gui", which is then split into module
  // names.
  const QRegularExpressionMatch qt = QRegularExpression(QStringLiteral(R"(Qt 6 libraries \(([^)]*)\))")).match(tip);
  ASSERT_TRUE(qt.hasMatch()) << tip.toStdString();
  // A working list: each module found in the program is struck off, so what remains at the end is
  // named but not loaded.
  QStringList modules = qt.captured(1).split(QStringLiteral(", "));
  // The other libraries by the names the text gives them.
  const QList<QPair<QString, QString>> named = {
      {QStringLiteral("libqt6keychain.so"), QStringLiteral("Qt Keychain")}, {QStringLiteral("libxcb.so"), QStringLiteral("libxcb")},
      {QStringLiteral("libzip.so"), QStringLiteral("libzip")},          {QStringLiteral("libqrencode.so"), QStringLiteral("libqrencode")},
      {QStringLiteral("libpugixml.so"), QStringLiteral("pugixml")},     {QStringLiteral("libcrypto.so"), QStringLiteral("OpenSSL")},
      {QStringLiteral("libssl.so"), QStringLiteral("OpenSSL")},          {QStringLiteral("libz.so"), QStringLiteral("zlib")}};
  // The anchor and the ".so" keep the short names exact: libc.so.6 is skipped, libcrypto.so.3 is
  // not.
  const QRegularExpression runtime(QStringLiteral(R"(^(libc|libm|libstdc\+\+|libgcc_s|ld-linux.*)\.so)"));
  QStringList used;
  for (const QString& library : needed) {
    // libQt6Widgets.so.6 gives Widgets. The match is case-sensitive, so libqt6keychain falls
    // through to the table above.
    const QRegularExpressionMatch module = QRegularExpression(QStringLiteral(R"(^libQt6(\w+)\.so)")).match(library);
    if (module.hasMatch()) {
      EXPECT_TRUE(modules.removeAll(module.captured(1)) > 0) << "the text leaves out Qt " << module.captured(1).toStdString();
      continue;
    }
    if (runtime.match(library).hasMatch()) continue;
    // A prefix match, to ignore version numbers: libz.so.1 finds zlib, and libzip.so.5 does not,
    // because the prefix includes ".so".
    const auto known = std::find_if(named.begin(), named.end(), [&](const auto& AEntry) { return library.startsWith(AEntry.first); });
    // A new dependency fails here until the table knows it, and the check below then requires its
    // name in the dialog's text.
    if (known == named.end()) {
      ADD_FAILURE() << "the program loads " << library.toStdString() << ", which the text does not know";
      continue;
    }
    EXPECT_TRUE(tip.contains(known->second)) << "the text leaves out " << library.toStdString();
    used << known->second;
  }
  EXPECT_TRUE(modules.isEmpty()) << "the text names Qt modules the program does not load: "
                                 << modules.join(QStringLiteral(", ")).toStdString();
  // The opposite direction: a name in the text must belong to a loaded library. OpenSSL stands
  // twice in the table, and either of its two libraries is enough.
  for (const auto& [library, name] : named) {
    if (tip.contains(name)) {
      EXPECT_TRUE(used.contains(name)) << "the text names " << name.toStdString() << ", not loaded";
    }
  }
}

}  // namespace
}  // namespace tavlo::test
