/*
 * Checks that a project can be packed into a program that carries it, and that such a program
 * gives it back. PackSource writes a ZIP whose program entry is the plain program followed by
 * icons, name, extension, project and a 48-byte trailer of lengths; ResotreSource unpacks those
 * parts into a new folder under GetPreviewPath(). Tests either pack a real project, which
 * SavedProject has to save first, or build viewer files with Viewer() to reach damaged layouts.
 * The Mac variant puts the project inside a bundle template instead. The last test covers the
 * file-name and path helpers.
 */
#include <QRegularExpression>
#include <QtEndian>

#include "export/appended_data.h"
#include "export/export_app_resource.h"
#include "export/export_names.h"
#include "export/package_zip.h"
#include "export_test_support.h"
#include "foundation/conversions.h"
#include "foundation/random_text.h"
#include "foundation/errors.h"
#include "support/zip_crafting.h"

namespace tavlo::test {
namespace {

// In order: the byte lengths of program, icons, name, extension and project, then the marker. The
// tests index v by position, so this order has to match what AppendedTrailer writes.
struct Trailer {
  quint64 v[6];
};
// Needs at least 48 bytes, since the read starts at size - 48 without a check. Value i sits at
// size - 48 + i * 8, which puts the marker, v[5], in the last eight bytes of the file.
Trailer TrailerOf(const QByteArray& bytes) {
  Trailer t{};
  for (int i = 0; i < 6; ++i) t.v[i] = qFromLittleEndian<quint64>(bytes.constData() + bytes.size() - 48 + i * 8);
  return t;
}

// A program file made of the parts and a trailer giving their lengths.
QByteArray Viewer(const QByteArray& exe, const QByteArray& icons, const QByteArray& name, const QByteArray& ext,
                  const QByteArray& project) {
  // The lengths are byte counts, in the same order as the concatenation below. Nothing separates
  // the parts, so a reader can find them only by adding up these lengths.
  TAppendedLayout layout{static_cast<quint64>(exe.size()), static_cast<quint64>(icons.size()),
                         static_cast<quint64>(name.size()), static_cast<quint64>(ext.size()),
                         static_cast<quint64>(project.size())};
  return exe + icons + name + ext + project + AppendedTrailer(layout);
}

// A missing preview folder gives an empty list and the names come sorted, so two calls compare
// equal unless a folder was added or removed in between.
QStringList PreviewFolders() {
  return QDir(GetPreviewPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

class AppPackage : public ExportAppTest {};

TEST_F(AppPackage, TheLinuxPackageCarriesProgramIconsNameAndProjectBehindTheProgram) {
  // "Café 項目": 7 characters, 12 UTF-8 bytes.
  const QString title = QStringLiteral("Caf\u00e9 \u9805\u76ee");
  TProjectManager& project = SavedProject(title);
  const QString out = root + QStringLiteral("/out");
  TFeskExportAppResource resource(program);

  const QString zip = resource.FWindows->PackSource(&project, {out, false});

  EXPECT_EQ(zip, out + u'/' + title + QStringLiteral("-Linux.zip"));
  const QMap<QString, ZipEntry> entries = ReadZip(zip);
  ASSERT_EQ(entries.keys(), QStringList{title});
  const ZipEntry& viewer = entries.first();
  // Octal for a regular file with rwxr-xr-x. Without the execute bits the unpacked program could
  // not be started.
  EXPECT_EQ(viewer.mode, 0100755u);
  const QByteArray& bytes = viewer.bytes;
  const Trailer t = TrailerOf(bytes);
  const QByteArray projectBytes = ReadFileBytes(projectFile);
  struct Row {
    const char* what;
    quint64 value, expected;
  };
  // N is 3 bytes for "Caf", 2 for the accented e, 1 for the space and 3 for each of the last two
  // characters: 12. The icon length v[1] has no row of its own; the sum row ties it down, because
  // the five lengths and the 48 trailer bytes have to fill the file exactly.
  for (const Row& row : {Row{"E", t.v[0], static_cast<quint64>(programBytes.size())},
                         Row{"N", t.v[2], 12}, Row{"X", t.v[3], 4},
                         Row{"P", t.v[4], static_cast<quint64>(projectBytes.size())},
                         Row{"marker", t.v[5], 1234567890},
                         Row{"sum", t.v[0] + t.v[1] + t.v[2] + t.v[3] + t.v[4] + 48,
                             static_cast<quint64>(bytes.size())}}) {
    EXPECT_EQ(row.value, row.expected) << row.what;
  }
  // Walks the parts in file order, moving on by each length, so a part in the wrong place fails
  // here even when the lengths are right.
  qsizetype at = 0;
  EXPECT_EQ(bytes.mid(at, programBytes.size()), programBytes);
  at += programBytes.size();
  // The icon part is a complete ZIP of its own and is read after being cut out at its recorded
  // length.
  const QMap<QString, ZipEntry> icons = ReadZipBytes(bytes.mid(at, static_cast<qsizetype>(t.v[1])));
  // QMap returns its keys sorted, upper case before lower case, so CREDITS comes first whatever
  // the order inside the archive.
  EXPECT_EQ(icons.keys(), (QStringList{QStringLiteral("CREDITS"), QStringLiteral("svg/arrow.svg")}));
  EXPECT_EQ(icons.value(QStringLiteral("svg/arrow.svg")).bytes, QByteArray("<svg/>"));
  at += static_cast<qsizetype>(t.v[1]);
  EXPECT_EQ(QString::fromUtf8(bytes.mid(at, 12)), title);
  EXPECT_EQ(bytes.mid(at + 12, 4), QByteArray("tvlp"));
  EXPECT_EQ(bytes.mid(at + 16, projectBytes.size()), projectBytes);
  EXPECT_TRUE(TempLeftovers().isEmpty()) << TempLeftovers().join(u' ').toStdString();

  // The package's program, exported again, gives only its program part.
  const QString viewerFile = root + QStringLiteral("/viewer/tavlo");
  WriteFileBytes(viewerFile, bytes);
  TFeskExportAppResource again(viewerFile);
  // The program handed in here is itself a viewer. Only its first v[0] bytes may be taken over;
  // otherwise every export made from an exported program would drag the earlier project along.
  const QByteArray second = ReadZip(again.FWindows->PackSource(&project, {root + QStringLiteral("/out2"), false}))
                                .first()
                                .bytes;
  EXPECT_EQ(TrailerOf(second).v[0], static_cast<quint64>(programBytes.size()));
  EXPECT_EQ(second.left(programBytes.size()), programBytes);
}

// Each file is judged by ReadAppendedLayout, by GetIsPreview and by what a restore does, and the
// three have to agree on whether it is a viewer.
TEST_F(AppPackage, OnlyAWholeTrailerWhosePartsAddUpMakesAViewer) {
  const QByteArray icons = MakeZipBytes({{"CREDITS", "c"}});
  const QByteArray good = Viewer(programBytes, icons, "P", "tvlp", "PK-project");
  QByteArray upperHalf = good;
  // The marker is little-endian, so the last byte of the file is its highest one. Setting it to 1
  // leaves the lower 32 bits as they were, and a reader that compared only those would still
  // accept the file.
  upperHalf[upperHalf.size() - 1] = '\x01';
  QByteArray tooLong = Viewer("exe", "", "", "", "");
  // Overwrites the program length, the first trailer value. It now claims 1000 bytes in a file of
  // 3 + 48 = 51.
  qToLittleEndian<quint64>(1000, tooLong.data() + tooLong.size() - 48);
  struct Case {
    const char* name;
    QByteArray bytes;
    bool viewer;
  };
  // A byte added or removed in front leaves trailer and marker intact, but the sum no longer
  // equals the file size. The 40-byte case still ends with the marker, yet has no room for all six
  // values.
  for (const Case& c : {Case{"valid", good, true},
                        Case{"marker's upper half not 0", upperHalf, false},
                        Case{"one byte more in front", QByteArray("x") + good, false},
                        Case{"one byte less in front", good.mid(1), false},
                        Case{"lengths longer than the file", tooLong, false},
                        Case{"shorter than a trailer", good.right(40), false},
                        Case{"plain program", programBytes, false}}) {
    SCOPED_TRACE(c.name);
    const QString file = MakeTempFolder() + QStringLiteral("/tavlo");
    WriteFileBytes(file, c.bytes);
    EXPECT_EQ(ReadAppendedLayout(file).has_value(), c.viewer);
    TFeskExportAppResource resource(file);
    EXPECT_EQ(resource.FDefault->GetIsPreview(), c.viewer);
    const QStringList before = PreviewFolders();
    TAppRestoreParams params;
    // A leftover value shows that a restore from a plain program clears the path and does not
    // merely leave it alone.
    params.ProjectPath = QStringLiteral("stale");
    resource.FDefault->ResotreSource(params);
    EXPECT_EQ(params.ProjectPath.isEmpty(), !c.viewer);
    if (!c.viewer) {
      EXPECT_EQ(PreviewFolders(), before);
    }
  }
}

TEST_F(AppPackage, EachRestoreUnpacksIntoANewFolderNamedByTheRandomSource) {
  const QByteArray projectBytes = "PK a project";
  const QByteArray icons = MakeZipBytes({{"svg/arrow.svg", "<svg/>"}, {"CREDITS", "c"}});
  const QString file = root + QStringLiteral("/viewer/tavlo");
  // N counts bytes: the name is two characters of three bytes each.
  WriteFileBytes(file, Viewer(programBytes, icons, "\xe9\xa0\x85\xe7\x9b\xae", "TVLP", projectBytes));
  TFeskExportAppResource resource(file);
  // Takes the name that the scripted source below yields first, which forces a collision.
  QDir().mkpath(GetPreviewPath() + QStringLiteral("/AAAAAAAAAA"));
  // The first draw names a folder that exists; the next one is taken.
  quint32 next = 0;
  // Ten draws make one name, and the division keeps the value the same for ten draws: 0 to 9 give
  // index 0, "AAAAAAAAAA", 10 to 19 give index 1, "BBBBBBBBBB", and so on.
  const RandomSource previous = SetRandomSource([&next](quint32 bound) { return (next++ / 10) % bound; });

  TAppRestoreParams first, second;
  resource.FDefault->ResotreSource(first);
  resource.FDefault->ResotreSource(second);
  // The script refers to the local variable next, so the former source has to be back before this
  // test ends. The last restore below relies on it too.
  SetRandomSource(previous);

  EXPECT_EQ(first.PreviewDir, GetPreviewPath() + QStringLiteral("/BBBBBBBBBB"));
  EXPECT_EQ(second.PreviewDir, GetPreviewPath() + QStringLiteral("/CCCCCCCCCC"));
  for (const TAppRestoreParams& p : {first, second}) {
    EXPECT_EQ(p.IconLibPath, p.PreviewDir);
    // The name comes back decoded from its six UTF-8 bytes, and the stored extension TVLP in lower
    // case.
    EXPECT_EQ(p.ProjectPath, p.PreviewDir + QStringLiteral("/\u9805\u76ee.tvlp"));
    EXPECT_EQ(ReadFileBytes(p.ProjectPath), projectBytes);
    EXPECT_EQ(ReadFileBytes(p.PreviewDir + QStringLiteral("/icons/svg/arrow.svg")), QByteArray("<svg/>"));
  }
  // The default source draws only from A-Z, a-z and 1-9.
  TAppRestoreParams drawn;
  resource.FDefault->ResotreSource(drawn);
  const QString name = QFileInfo(drawn.PreviewDir).fileName();
  EXPECT_EQ(name.size(), 10);
  EXPECT_FALSE(name.contains(u'0'));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z1-9]{10}$")).match(name).hasMatch());
}

TEST_F(AppPackage, ACraftedOrDamagedViewerWritesNothingOutsideAndLeavesNoFolder) {
  const QByteArray project = "PK project";
  const QByteArray goodIcons = MakeZipBytes({{"CREDITS", "c"}});
  // 4 MiB of icon that says it is 100 bytes.
  QByteArray lyingIcons = MakeZipBytes({{"CREDITS", "c"}, {"svg/big.svg", QByteArray(4 << 20, ' ')}});
  // The entry now claims 100 bytes, while its data inflates to 4 << 20 = 4194304.
  ASSERT_TRUE(SetDeclaredZipSize(lyingIcons, QStringLiteral("svg/big.svg"), 100));
  struct Case {
    const char* name;
    QByteArray file;
    bool restores;
    QString projectName;  // inside the preview folder
  };
  // Bad icons or a foreign extension make the whole restore fail, while a bad name is repaired. In
  // ../../evil each slash and each of the two leading dots becomes an underscore, which gives
  // ___.._evil; the inner dots stay.
  const QList<Case> cases = {
      {"icon entry climbing out", Viewer("exe", MakeZipBytes({{"../evil", "x"}, {"CREDITS", "c"}}), "P", "tvlp", project),
       false, {}},
      {"icon entry deeper out", Viewer("exe", MakeZipBytes({{"svg/../../../evil", "x"}}), "P", "tvlp", project),
       false, {}},
      {"absolute icon entry", Viewer("exe", MakeZipBytes({{"/tmp/evil", "x"}}), "P", "tvlp", project), false, {}},
      {"icons that are no ZIP", Viewer("exe", "not a zip at all", "P", "tvlp", project), false, {}},
      {"icon inflating past its declared size", Viewer("exe", lyingIcons, "P", "tvlp", project), false, {}},
      {"extension that is no project's", Viewer("exe", goodIcons, "P", "sh", project), false, {}},
      {"name with separators", Viewer("exe", goodIcons, "../../evil", "tvlp", project), true,
       QStringLiteral("___.._evil.tvlp")},
      {"name with a control character", Viewer("exe", goodIcons, "a\nb", "tvlt", project), true,
       QStringLiteral("a_b.tvlt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = MakeTempFolder();
    const QString file = folder + QStringLiteral("/bin/tavlo");
    WriteFileBytes(file, c.file);
    TFeskExportAppResource resource(file);
    // The lengths in these files add up, so each still counts as a viewer. A refusal below
    // therefore comes from the contents of the parts, not from the trailer.
    ASSERT_TRUE(resource.FDefault->GetIsPreview());
    const QStringList before = PreviewFolders();
    TAppRestoreParams params;
    if (c.restores) {
      resource.FDefault->ResotreSource(params);
      EXPECT_EQ(QFileInfo(params.ProjectPath).fileName(), c.projectName);
      // The file has to lie directly in the preview folder, which shows that no piece of the
      // stored name acted as a folder.
      EXPECT_EQ(QFileInfo(params.ProjectPath).absolutePath(), params.PreviewDir);
      EXPECT_EQ(ReadFileBytes(params.ProjectPath), project);
    } else {
      EXPECT_THROW(resource.FDefault->ResotreSource(params), EOlvarError);
      // After a throw the caller must not find half-filled paths, and the folder list has to be
      // the same as before the attempt.
      EXPECT_TRUE(params.PreviewDir.isEmpty() && params.ProjectPath.isEmpty() && params.IconLibPath.isEmpty());
      EXPECT_EQ(PreviewFolders(), before);
    }
    // Icons unpack into the icons folder of the preview folder. From there svg/../../../evil
    // resolves to evil directly below GetPreviewPath(), and one level less of nesting would put it
    // beside that folder, so both places are checked.
    EXPECT_FALSE(QFileInfo::exists(GetPreviewPath() + QStringLiteral("/evil")));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(GetPreviewPath()).absolutePath() + QStringLiteral("/evil")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evil")));
  }
}

TEST_F(AppPackage, TheMacPackageIsTheTemplateWithTheProjectInsideTheBundle) {
  TProjectManager& project = SavedProject(QStringLiteral("Shop"));
  // The template is looked up in dat beside the program. QFile::copy creates no folders, so the
  // path has to exist first.
  QDir().mkpath(root + QStringLiteral("/bin/dat"));
  ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("export/MacApp.zip")), root + QStringLiteral("/bin/dat/MacApp.zip")));
  const QString out = root + QStringLiteral("/out");
  TFeskExportAppResource resource(program);

  const QString zip = resource.FMac->PackSource(&project, {out, false});

  EXPECT_EQ(zip, out + QStringLiteral("/Shop-Mac.zip"));
  const QMap<QString, ZipEntry> entries = ReadZip(zip);
  // The project goes in as demo.tvlp and not under its title Shop; the viewer check further down
  // looks for that same name.
  EXPECT_EQ(entries.keys(), (QStringList{QStringLiteral("Tavlo.app/Contents/Info.plist"),
                                         QStringLiteral("Tavlo.app/Contents/MacOS/Tavlo"),
                                         QStringLiteral("Tavlo.app/Contents/preview/demo.tvlp")}));
  EXPECT_EQ(entries.value(QStringLiteral("Tavlo.app/Contents/preview/demo.tvlp")).bytes, ReadFileBytes(projectFile));
  EXPECT_TRUE(TempLeftovers().isEmpty());

  // The Mac viewer finds its project beside the program.
  EXPECT_FALSE(resource.FMac->GetIsPreview());
  WriteFileBytes(root + QStringLiteral("/bin/preview/demo.tvlp"), "PK");
  EXPECT_TRUE(resource.FMac->GetIsPreview());
  TAppRestoreParams params;
  resource.FMac->ResotreSource(params);
  EXPECT_EQ(params.ProjectPath, root + QStringLiteral("/bin/preview/demo.tvlp"));
  // The project is used where it lies, so no preview folder is made and PreviewDir stays empty.
  EXPECT_TRUE(params.PreviewDir.isEmpty());
}

TEST_F(AppPackage, FailuresNameTheirCauseAndLeaveNoTemporaryFiles) {
  TProjectManager& project = SavedProject(QStringLiteral("Shop"));
  const QString out = root + QStringLiteral("/out");
  const QString blocked = root + QStringLiteral("/blocked");
  WriteFileBytes(blocked, "a file where the folder should be");
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<QString()> pack;
    QString message;
    bool userError;  // EIngoreInfoError, shown as it is
  };
  const auto win = [&](const QString& programFile, const QString& folder) {
    // The returned function runs after this call has ended, so it holds copies of both paths. Only
    // project, which outlives the case list, is taken by reference.
    return [&project, programFile, folder] { return TFeskExportAppResource(programFile).FWindows->PackSource(&project, {folder, false}); };
  };
  // The last case fails because blocked is a file, so no folder can be created below it. Its
  // message ends with the full path of the ZIP that could not be written.
  const QList<Case> cases = {
      {"program missing", [] {}, win(root + QStringLiteral("/none"), out),
       QStringLiteral("Template file cannot be found. Please reinstall Tavlo and try again."), false},
      {"Mac template missing", [] {},
       [&] { return TFeskExportAppResource(program).FMac->PackSource(&project, {out, false}); },
       QStringLiteral("Template file cannot be found. Please reinstall Tavlo and try again."), false},
      {"icon folder missing", [] { SetIconLibPath(QStringLiteral("/nonexistent")); }, win(program, out),
       QStringLiteral("Icon resource directory lost."), false},
      {"target not writable", [] {}, win(program, blocked + QStringLiteral("/sub")),
       QStringLiteral("Failed to save file. Please check if this file is opened in another program.\n\n") + blocked +
           QStringLiteral("/sub/Shop-Linux.zip"),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The icon path outlives a single case, so it is set anew before arrange, which may point it
    // at a missing folder.
    SetIconLibPath(root + QStringLiteral("/lib"));
    c.arrange();
    try {
      c.pack();
      // Reached only when pack returns normally; without it a case that fails to throw would pass
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const EIngoreInfoError& e) {
      EXPECT_TRUE(c.userError);
      EXPECT_EQ(e.Message(), c.message);
    } catch (const EOlvarError& e) {
      EXPECT_FALSE(c.userError);
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_TRUE(TempLeftovers().isEmpty()) << TempLeftovers().join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/Shop-Linux.zip")));
  }

  // A project never saved is refused before anything is written.
  manager = std::make_unique<TProjectManager>();
  manager->SetDialogs(&dialogs);
  manager->Events()->RegisterEvents(&events);
  ASSERT_TRUE(manager->CreateNew(nullptr, nullptr, TFeskProjectParams(TFeskPlatform::MtMobile, QSizeF(375, 667))));
  try {
    TFeskExportAppResource(program).FWindows->PackSource(manager.get(), {out, false});
    ADD_FAILURE() << "no error";
  } catch (const EIngoreInfoError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Please save the project before exporting."));
  }
  // The first three cases above also aim at out, so this shows as well that none of them got as
  // far as creating the folder.
  EXPECT_FALSE(QDir(out).exists());
}

TEST(ExportNames, TitlesBecomeOneSafePathComponent) {
  const QString longName = QString(300, QChar(0xE9));
  struct Case {
    QString title, expected;
  };
  // The result is never empty: an empty title becomes a single underscore. Each separator or
  // control character turns into one underscore, and outer blanks are dropped. The long title
  // takes 300 * 2 = 600 UTF-8 bytes and is cut to 100 characters, 200 bytes.
  for (const Case& c : {Case{QStringLiteral("Home"), QStringLiteral("Home")},
                        Case{QStringLiteral("a/b\\c"), QStringLiteral("a_b_c")},
                        Case{QStringLiteral(".."), QStringLiteral("__")},
                        Case{QStringLiteral(".hidden"), QStringLiteral("_hidden")},
                        Case{QStringLiteral("a\tb") + QChar(0) + QStringLiteral("c"), QStringLiteral("a_b_c")},
                        Case{QStringLiteral("  x  "), QStringLiteral("x")},
                        Case{QString(), QStringLiteral("_")},
                        Case{longName, QString(100, QChar(0xE9))}}) {
    EXPECT_EQ(SafePathComponent(c.title), c.expected) << c.title.toStdString();
  }
  // A four-byte character is never cut in half.
  const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80").repeated(60);
  const QString cut = SafePathComponent(emoji);
  // 60 characters of four bytes make 240 bytes; 50 of them fill the 200 that remain.
  EXPECT_EQ(cut.toUtf8().size(), 200);
  EXPECT_EQ(cut, QString::fromUtf8("\xf0\x9f\x98\x80").repeated(50));

  const QString folder = MakeTempFolder();
  // The path need not exist: neither a nor b.zip has been created.
  EXPECT_TRUE(IsPathUnder(folder, folder + QStringLiteral("/a/b.zip")));
  EXPECT_FALSE(IsPathUnder(folder, folder + QStringLiteral("/../x.zip")));
  EXPECT_FALSE(IsPathUnder(folder, folder));
  // This path begins with the same text as the folder but names a sibling, so comparing prefixes
  // alone would wrongly accept it.
  EXPECT_FALSE(IsPathUnder(folder, folder + QStringLiteral("x/a.zip")));
  // A link inside the folder does not lead out.
  const QString outside = MakeTempFolder();
  ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/link")));
  EXPECT_FALSE(IsPathUnder(folder, folder + QStringLiteral("/link/a.zip")));
}

}  // namespace
}  // namespace tavlo::test
