/*
 * Exercises loading, saving and resetting the application options, and converting an older options
 * file into the current format. Most tests put a settings file, a legacy file or both under the
 * data root, load an option object and compare its serialized text with a golden file of defaults,
 * or check single fields. The files on disk are the shared state: what a load does depends on
 * which of the two exist and on whether the settings file has a Version. Several tests therefore
 * need to start with neither file present.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "foundation/app_option.h"
#include "foundation/legacy_option.h"
#include "foundation/serial_formats.h"
#include "platform/data_paths.h"
#include "support/test_environment.h"
#include "file_size_limit.h"
#include "oversized_file.h"

namespace tavlo {
namespace {

QString Root() { return platform::DataRoot(); }
QString SettingsPath() { return Root() + QStringLiteral("/options2.fsko"); }
QString LegacyPath() { return Root() + QStringLiteral("/options.fsko"); }

// Replaces existing content and makes the parent folder first, since QFile does not create
// folders. The assertion leaves only this helper, so after a failed open the test is marked as
// failed but its caller carries on.
void WriteFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// A missing file and an empty one look the same to the caller.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

QByteArray Golden() { return ReadFile(test::FixturePath(QStringLiteral("default_app_option.json"))); }

// Format 1 is JSON, while 0, used further down, is XML. Comparing this text compares each
// serialized value at once.
QByteArray Text(TAppOption& option) { return *SerializeObject(option, 1); }

// Malformed text throws here and so fails the test that asked for it.
nlohmann::ordered_json ParseJson(const QByteArray& text) {
  return nlohmann::ordered_json::parse(text.begin(), text.end());
}

TEST(AppOption, DefaultObjectMatchesTheGoldenFile) {
  const QByteArray golden = Golden();
  // Guards against a golden file that could not be read, which would otherwise show up as a
  // confusing text mismatch.
  ASSERT_FALSE(golden.isEmpty());
  TAppOption option;
  EXPECT_EQ(Text(option).toStdString(), golden.toStdString());

  // Texts are escaped to plain ASCII.
  option.OpenProjectFilename = QStringLiteral("/home/caf\u00E9\t\"x\"\\\u4E2D");
  QByteArray expected = golden;
  expected.replace(R"("OpenProjectFilename":"")",
                   R"("OpenProjectFilename":"\/home\/caf\u00E9\t\"x\"\\\u4E2D")");
  EXPECT_EQ(Text(option).toStdString(), expected.toStdString());
}

TEST(AppOption, RestoreDefaultKeepsFirstRunValues) {
  TAppOption option;
  option.IsShowAD = false;
  option.CropSize = QSize(5, 6);
  option.Project().IsFirstCreateProject = false;
  option.LeftPanelExpandWidth = 10;
  option.Worker().GridSize = 3;
  option.Assets().LastImageLibName = QStringLiteral("kept");
  option.Template().PageCategoryID = 9;
  option.Project().LastOpenPages->Add(new TProjectLastOpenPageBean);
  option.Cloud().NoShowTips().Push(QStringLiteral("p"), QStringLiteral("p"));
  // Ordinary settings go back, such as the grid size from 3 to 10 and the panel width from 10 to
  // 280, and the tip list is emptied. First-run values, the library name, the page category and
  // the last open pages keep what was set above.
  option.RestoreDefaultOption(TOptions::opRestoreDefault);
  EXPECT_FALSE(option.IsShowAD);
  EXPECT_EQ(option.CropSize, QSize(5, 6));
  EXPECT_FALSE(option.Project().IsFirstCreateProject);
  EXPECT_EQ(option.LeftPanelExpandWidth, 280);
  EXPECT_EQ(option.Worker().GridSize, 10);
  EXPECT_EQ(option.Assets().LastImageLibName, QStringLiteral("kept"));  // not restored
  EXPECT_EQ(option.Template().PageCategoryID, 9);
  EXPECT_EQ(option.Project().LastOpenPages->Count(), 1);
  EXPECT_EQ(option.Cloud().NoShowTips().Count(), 0);
  // Initializing goes further than restoring: it also resets the advert flag and the crop size,
  // which the restore kept.
  option.RestoreDefaultOption(TOptions::opInitialize);
  EXPECT_TRUE(option.IsShowAD);
  EXPECT_EQ(option.CropSize, QSize(100, 100));
}

TEST(AppOption, MissingOrVersionOnlyFileGivesDefaultsWithoutWriting) {
  auto fresh = LoadAppOption();
  EXPECT_EQ(Text(*fresh), Golden());
  // Loading only reads; with nothing to convert it must not leave a settings file behind.
  EXPECT_FALSE(QFileInfo::exists(SettingsPath()));

  // With a Version the older file is not looked at.
  WriteFile(LegacyPath(), R"({"app":{"isShowAD":false}})");
  WriteFile(SettingsPath(), R"({"Version":"1.0"})");
  auto loaded = LoadAppOption();
  // The legacy file would have turned IsShowAD off, so a match with the golden text shows that it
  // was not used.
  EXPECT_EQ(Text(*loaded), Golden());
  EXPECT_EQ(ReadFile(SettingsPath()), QByteArray(R"({"Version":"1.0"})"));
}

TEST(AppOption, LoadForcesSkinIgnoresShellFrameAndUnknownOrMiscasedKeys) {
  // Keys are matched with exact case: isShowAD and Proxy are passed over, so ProxyPort stays 0 and
  // not 99, while worker and export are taken.
  WriteFile(SettingsPath(), R"({"Version":"1.0","ComponentSkinType":"McSketch","isShowAD":"False",
      "Nothing":1,"worker":{"IsShowShellFrame":"False","GridSize":25,"RulerMode":"NoSuchMode"},
      "Proxy":{"ProxyPort":99},"export":{"HtmlBackgroundColor":4278190335}})");
  auto option = LoadAppOption();
  // The file asks for McSketch, but loading sets the wireframe skin whatever is stored.
  EXPECT_EQ(option->ComponentSkinType, TFeskComponentSkinType::McWireframe);
  EXPECT_TRUE(option->IsShowAD);
  // This key is spelled correctly in the file, yet it is neither loaded nor written back, as the
  // last check shows.
  EXPECT_TRUE(option->Worker().IsShowShellFrame);
  EXPECT_EQ(option->Worker().GridSize, 25);
  EXPECT_EQ(option->Worker().RulerMode, TFeskRulerMode::rmPixel);  // unknown name keeps the default
  EXPECT_EQ(option->Proxy().ProxyPort, 0);
  // 4278190335 is 0xFF0000FF.
  EXPECT_EQ(option->ExportData().HtmlBackgroundColor, 0xFF0000FFu);
  EXPECT_FALSE(Text(*option).contains("IsShowShellFrame"));
}

TEST(AppOption, UnreadableFileGivesDefaultsAndNextSaveRewritesIt) {
  // Three kinds of bad file: not JSON at all, a word where a number belongs, and valid JSON whose
  // top level is an array. A wrong type discards the whole file, unlike the unknown enum name in
  // the test before, which costs only that one value.
  const char* broken[] = {"this is not json", R"({"Version":"1.0","NetworkMode":"many"})", "[]"};
  for (const char* text : broken) {
    WriteFile(SettingsPath(), text);
    // GetAppOption hands out a shared object, so it has to be dropped for each round to load the
    // new file.
    ResetAppOption();
    TAppOption& option = GetAppOption();
    EXPECT_EQ(Text(option), Golden()) << text;
    EXPECT_EQ(ReadFile(SettingsPath()), QByteArray(text));  // left until the next save
    ASSERT_TRUE(option.Save());
    EXPECT_EQ(ReadFile(SettingsPath()), Golden());
  }
  // The saved file can hold a proxy password, so neither the group nor others may read or write
  // it.
  EXPECT_EQ(QFileInfo(SettingsPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                                       QFile::WriteOther),
            QFile::Permissions());
  // Keeps later tests from being given the object loaded here.
  ResetAppOption();
}

TEST(AppOption, FarTooLargeFileIsKeptAsideAndGivesDefaults) {
  // A large legacy file is not converted (and, as always, never moved).
  test::MakeOversizedFile(LegacyPath());
  // The size does not count in this question; it is the conversion itself that declines and writes
  // nothing.
  EXPECT_TRUE(IsNeedConvertOption());
  ConvertOldOption();
  EXPECT_FALSE(QFileInfo::exists(SettingsPath()));
  EXPECT_FALSE(QFileInfo::exists(LegacyPath() + QStringLiteral(".bak")));
  // With the legacy file gone, the load below depends on the oversized settings file alone.
  QFile::remove(LegacyPath());

  test::MakeOversizedFile(SettingsPath());
  auto option = LoadAppOption();
  EXPECT_EQ(Text(*option), Golden());
  EXPECT_TRUE(test::KeptAsBackup(SettingsPath()));
  QFile::remove(SettingsPath() + QStringLiteral(".bak"));
}

TEST(AppOption, SaveAndLoadRoundTripsEveryKindOfValue) {
  TAppOption option;
  option.OpenProjectFilename = QStringLiteral("/tmp/\u00E9.tvlp");
  option.NetworkMode = -7;
  option.CropSize = QSize(320, 240);
  option.Proxy().ProxyType = TProxyType::PtSocksProxy;
  option.Proxy().ProxyPassword = QStringLiteral("s3cret");
  option.Worker().GridLineColor = 0xFEDCBA98;
  option.Worker().InteractiveEventType().Push(QStringLiteral("_Default_"), QStringLiteral("OnClick"));
  option.Worker().PropPanelCategoryExpandState().Push(QStringLiteral("Fill_Button"), false);
  // 0.75 is exact in binary, so the JSON number can be compared with a double at the end of the
  // test.
  option.Preview().PreviewScale = 0.75f;
  option.Preview().ControllerQuickToolBarPos = QPoint(-5, 12);
  option.Design().LastPosition = QPointF(1.5, 2.25);
  // 0.1f is not exact in binary, so this value shows whether the text carries enough digits to
  // give the same float back.
  option.MainView().OutlinePanelHeightRadio = 0.1f;
  auto* page = new TProjectLastOpenPageBean;
  page->ProjectID = QStringLiteral("P1");
  page->PageID = QStringLiteral("G1");
  option.Project().LastOpenPages->Add(page);
  option.Cloud().SetIsShow(QStringLiteral("P1"), false);
  option.Cloud().SetNoShowUpgradePolicy(true);
  ASSERT_TRUE(option.Save());

  auto loaded = LoadAppOption();
  // Equal texts alone would not reveal a value that is missing from both, so single fields are
  // checked as well.
  EXPECT_EQ(Text(*loaded), Text(option));
  EXPECT_EQ(loaded->Worker().GridLineColor, 0xFEDCBA98u);
  EXPECT_EQ(loaded->CropSize, QSize(320, 240));
  EXPECT_EQ(loaded->Proxy().ProxyPassword, QStringLiteral("s3cret"));
  EXPECT_FALSE(loaded->Worker().PropPanelCategoryExpandState().Get(QStringLiteral("Fill_Button")));
  EXPECT_TRUE(loaded->Worker().PropPanelCategoryExpandState().DefaultValue());
  EXPECT_EQ(loaded->Preview().ControllerQuickToolBarPos, QPoint(-5, 12));
  EXPECT_EQ(loaded->Design().LastPosition, QPointF(1.5, 2.25));
  EXPECT_EQ(loaded->MainView().OutlinePanelHeightRadio, 0.1f);
  ASSERT_EQ(loaded->Project().LastOpenPages->Count(), 1);
  EXPECT_EQ(loaded->Project().LastOpenPages->Items(0)->PageID, QStringLiteral("G1"));
  EXPECT_FALSE(loaded->Cloud().IsShow(QStringLiteral("P1")));
  // Nothing was stored for P2, and a project without an entry counts as shown.
  EXPECT_TRUE(loaded->Cloud().IsShow(QStringLiteral("P2")));
  EXPECT_TRUE(loaded->Cloud().NoShowUpgradePolicy());

  const auto json = ParseJson(ReadFile(SettingsPath()));
  // 4275878552 is 0xFEDCBA98; colours are written as unsigned decimal numbers.
  EXPECT_EQ(json["worker"]["GridLineColor"], 4275878552u);
  EXPECT_EQ(json["CropSize"], "(320,240)");
  EXPECT_EQ(json["preview"]["PreviewScale"].get<double>(), 0.75);
}

TEST(AppOption, FailedSaveKeepsThePreviousFile) {
  TAppOption option;
  ASSERT_TRUE(option.Save());
  const QByteArray before = ReadFile(SettingsPath());
  // 20000 characters cannot fit within the 4096 bytes allowed below, so the write has to fail
  // after the first save succeeded.
  option.CreatePageWithLinkTitle = QString(20000, QLatin1Char('x'));
  {
    // The block ends the limit's lifetime before the checks that follow.
    test::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.active());
    EXPECT_FALSE(option.Save());
  }
  EXPECT_EQ(ReadFile(SettingsPath()), before);
  // A failed save must not leave a partly written file beside the settings either.
  const QStringList leftovers = QDir(Root()).entryList(QDir::Files);
  EXPECT_EQ(leftovers, QStringList{QStringLiteral("options2.fsko")});

  // A data root that cannot be made fails quietly too.
  QFile::remove(SettingsPath());
  QDir(Root()).removeRecursively();
  // A plain file at the root's own path keeps a folder from being made there.
  WriteFile(Root(), "a file where the folder belongs");
  EXPECT_FALSE(option.Save());
}

TEST(AppOption, XmlFormTakesTheSameObject) {
  TAppOption option;
  option.Worker().InteractiveCmdName().Push(QStringLiteral("_Default_"), QStringLiteral("Link"));
  // These characters have meaning in XML, so the round trip below also tests their escaping.
  option.Design().LastToken = QStringLiteral("t<&>");
  const QByteArray xml = *SerializeObject(option, 0);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(xml.constData(), static_cast<size_t>(xml.size())));
  const pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.name(), "TAppOption");
  EXPECT_STREQ(root.child("CropSize").text().get(), "(100,100)");
  EXPECT_STREQ(root.child("worker").child("InteractiveCmdName").child("item").child("Value").text().get(), "Link");
  // 4294901760 is 0xFFFF0000, in decimal just as in the JSON form.
  EXPECT_STREQ(root.child("flowChart").child("LinkLineColor").text().get(), "4294901760");
  auto back = DeserializeObject<TAppOption>(xml, 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Text(*back), Text(option));
  // Formats 0 and 1 are the ones used in these tests; 2 is refused with an exception instead of
  // falling back to one of them.
  EXPECT_THROW(SerializeObject(option, 2), Exception);
}

TEST(AppOption, KeyValueLists) {
  TMapBoolean states;
  states.SetDefaultValue(true);
  const QString key = QStringLiteral("Fill_Button");
  states.Push(key, false);
  EXPECT_EQ(states.Count(), 1);
  states.Push(key, false);
  EXPECT_EQ(states.Count(), 1);
  EXPECT_FALSE(states.Get(key));
  // Only values that differ from the default are stored. Pushing the default removes the entry, so
  // the count drops from 1 to 0 and Get answers with the default.
  states.Push(key, true);
  EXPECT_EQ(states.Count(), 0);
  EXPECT_TRUE(states.Get(key));
  states.Push(QStringLiteral("absent"), true);
  EXPECT_EQ(states.Count(), 0);

  TMapEntity map;
  // Add does not look for an existing key, so the list now holds k twice. Get answers with the
  // first match, while Push changes both.
  for (const char* value : {"a", "b"}) {
    auto* bean = new TMapBean;
    bean->Key = QStringLiteral("k");
    bean->Value = QString::fromLatin1(value);
    map.Add(bean);
  }
  EXPECT_EQ(map.Get(QStringLiteral("k")), QStringLiteral("a"));
  map.Push(QStringLiteral("k"), QStringLiteral("z"));
  EXPECT_EQ(map.Items(0)->Value, QStringLiteral("z"));
  EXPECT_EQ(map.Items(1)->Value, QStringLiteral("z"));
  // Keys are case-sensitive: K is not found here, and pushing it adds a third entry and leaves the
  // two k entries alone.
  EXPECT_EQ(map.Get(QStringLiteral("K")), QString());
  map.Push(QStringLiteral("K"), QStringLiteral("y"));
  EXPECT_EQ(map.Count(), 3);
}

TEST(LegacyOption, ConvertsOnceFromTheOlderFile) {
  EXPECT_TRUE(IsNeedConvertOption());
  WriteFile(LegacyPath(), R"({"app":{"isShowAD":false}})");
  auto option = LoadAppOption();
  EXPECT_FALSE(option->IsShowAD);
  // The converted file holds just the value found in the older one and no Version, which is why a
  // later load converts again.
  EXPECT_EQ(ParseJson(ReadFile(SettingsPath())), ParseJson(R"({"IsShowAD":"False"})"));
  TAppOption defaults;
  // Undoing the one converted value lets the whole object be compared with the defaults.
  option->IsShowAD = true;
  EXPECT_EQ(Text(*option), Text(defaults));  // every other value is a default

  // Until a save writes Version, each load converts again; afterwards never.
  WriteFile(LegacyPath(), R"({"app":{"isShowAD":false,"networkMode":3}})");
  EXPECT_EQ(LoadAppOption()->NetworkMode, 3);
  // Saving the loaded object writes Version, and that ends the conversions.
  ASSERT_TRUE(LoadAppOption()->Save());
  EXPECT_FALSE(IsNeedConvertOption());
  WriteFile(LegacyPath(), R"({"app":{"isShowAD":true,"networkMode":4}})");
  auto later = LoadAppOption();
  EXPECT_FALSE(later->IsShowAD);
  // The legacy file now says 4, but the settings file has a Version, so the saved 3 stands.
  EXPECT_EQ(later->NetworkMode, 3);
  EXPECT_EQ(ReadFile(LegacyPath()), QByteArray(R"({"app":{"isShowAD":true,"networkMode":4}})"));
}

TEST(LegacyOption, MergesIntoAFileWithoutVersionAndSkipsBrokenFiles) {
  WriteFile(SettingsPath(), R"({"IsShowAD":"True","NetworkMode":5,"proxy":{"ProxyPort":8080}})");
  // Legacy keys are matched without regard to case: APP and ISSHOWAD still reach IsShowAD and
  // replace the True in the settings file.
  WriteFile(LegacyPath(), R"({"APP":{"ISSHOWAD":false,"proxyAddress":"10.0.0.1","proxyPassord":"pw",
      "lastLinkAnimateType":true,"ExportProjectTreeScope":0,"PreviewControllerQuickToolbarPosX":7,
      "PreviewControllerQuickToolbarPosY":-8},
      "crop":{"size":{"width":64,"height":32}},
      "pageworker":{"rulerMode":2,"gridLineColor":4278255360},
      "preview":{"shellOS":1,"ShellDrawMode":1},
      "project":{"exportHtml":{"ShellOS":"Android","isExportZipFile":false},"export":{"zoomScale":150}}})");
  EXPECT_TRUE(IsNeedConvertOption());
  ConvertOldOption();
  const auto json = ParseJson(ReadFile(SettingsPath()));
  // The legacy file has no such key, so the existing value survives the merge, as ProxyPort does
  // inside the proxy section.
  EXPECT_EQ(json["NetworkMode"], 5);
  EXPECT_EQ(json["IsShowAD"], "False");
  EXPECT_EQ(json["proxy"]["ProxyPort"], 8080);
  EXPECT_EQ(json["proxy"]["ProxyIpAdress"], "10.0.0.1");
  EXPECT_EQ(json["CropSize"], "(64,64)");
  // The legacy value is a boolean, which names no animation type, so it is left out and the load
  // below gives AmNone.
  EXPECT_FALSE(json["worker"].contains("LastLinkAnimateType"));
  // Legacy enum numbers are written as names, here 2 as rmPercent.
  EXPECT_EQ(json["worker"]["RulerMode"], "rmPercent");
  // Two separate legacy numbers, 7 and -8, are joined into one point.
  EXPECT_EQ(json["preview"]["ControllerQuickToolBarPos"], "(7,-8)");
  EXPECT_EQ(json["preview"]["PreviewShellDrawMode"], "SmWireframe");
  EXPECT_EQ(json["export"]["TreeExportScope"], "esSelNodes");
  EXPECT_EQ(json["export"]["HtmlShellOS"], "Android");
  EXPECT_EQ(json["export"]["PicZoomScale"], 150);
  EXPECT_EQ(QFileInfo(SettingsPath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

  auto option = LoadAppOption();
  // The legacy key is spelled proxyPassord, and the conversion must look for it in that spelling.
  EXPECT_EQ(option->Proxy().ProxyPassword, QStringLiteral("pw"));
  EXPECT_EQ(option->Worker().GridLineColor, 0xFF00FF00u);
  EXPECT_EQ(option->Preview().PreviewShellOS, TShellOS::SoAndroid);
  EXPECT_EQ(option->ExportData().IsHtmlCompressZip, false);
  EXPECT_EQ(option->Worker().LastLinkAnimateType, TFeskLinkAnimateType::AmNone);

  // A settings file that cannot be parsed is never converted over.
  WriteFile(SettingsPath(), "{broken");
  EXPECT_FALSE(IsNeedConvertOption());
  // The legacy file still says false, so true shows that the defaults were used and not a
  // conversion.
  EXPECT_EQ(LoadAppOption()->IsShowAD, true);
  EXPECT_EQ(ReadFile(SettingsPath()), QByteArray("{broken"));
}

TEST(LegacyOption, AutoFitResourceFolder) {
  EXPECT_FALSE(IsOldVersion());
  EXPECT_EQ(GetAutoFitResourcePath(), Root() + QStringLiteral("/autoFitResource2"));
}

}  // namespace
}  // namespace tavlo
