#include <QDirIterator>
#include <QJsonArray>
#include <QUrl>

#include "account/enterprise_types.h"
#include "foundation/app_folders.h"
#include "foundation/http_request.h"
#include "foundation/log_appenders.h"
#include "foundation/logger.h"
#include "foundation/security_option.h"
#include "libraries/designsystem/design_cache_paths.h"
#include "libraries/designsystem/design_presenter.h"
#include "libraries/designsystem/lib_data.h"
#include "libraries/design_fixture.h"
#include "support/fake_design_view.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// One colour section with a single item, plus empty text and icon sections. The ids cs, fs and is
// are the targets of the add tests. There is no component section, so a test that needs one has to
// replace the library.
QJsonObject BrandLibrary() {
  return QJsonDocument::fromJson(R"J({
    "color": [{"_id": "cs", "name": "Main", "items": [{"_id": "c1", "name": "Ink", "value": "#1B1B1B"}]}],
    "fontStyle": [{"_id": "fs", "name": "Text", "items": []}],
    "icon": [{"_id": "is", "name": "Icons", "items": []}]
  })J").object();
}

class DesignPresenterTest : public DesignEditorTest {
 protected:
  void SetUp() override {
    DesignEditorTest::SetUp();
    // lib1 is registered first, and a sign-in without an earlier selection picks the first entry
    // of the list, so the tests can count on lib1 being selected.
    service.SetLibrary(QStringLiteral("lib1"), QStringLiteral("Brand"), BrandLibrary());
    service.SetLibrary(QStringLiteral("lib2"), QStringLiteral("Second"));
  }
  // Returns a presenter whose first load has finished. Both conditions are needed, as the loaded
  // flag alone does not say that the library came from the service. A timeout records a failure
  // but still returns the presenter.
  std::unique_ptr<TDesignPersenter> SignedIn() {
    auto presenter = std::make_unique<TDesignPersenter>(&view);
    presenter->SignInDesign();
    EXPECT_TRUE(WaitUntil([&] { return view.loaded && view.LastStatus() == Msg(TFeskMessageID::msgDesignSystemUpdateResSuccessful); }));
    return presenter;
  }
  // The library path already ends in a separator, so the file name is appended directly.
  QString CacheFile(const QString& lib) const { return GetLibCachePath(lib) + QStringLiteral("index.json"); }
  int AddCalls(const QString& path) const { return service.Calls(path).size(); }

  // Presenters keep a pointer to this view. Being a fixture member, it outlives the presenters
  // that tests hold as locals.
  FakeDesignView view;
};

TEST_F(DesignPresenterTest, SignInLoadsTheListAndTheSelectedLibraryIntoTheCache) {
  auto presenter = SignedIn();
  EXPECT_EQ(view.statuses.first().first, Msg(TFeskMessageID::msgDesignSystemLoading));
  EXPECT_EQ(view.currentLibID, QStringLiteral("lib1"));
  ASSERT_EQ(view.libs.size(), 2);
  // The checked flag in the list has to agree with the selected library id, since both describe
  // the same choice.
  EXPECT_TRUE(view.libs[0].IsChecked);
  EXPECT_TRUE(presenter->Cache()->SelectedLib()->CanEdit());
  EXPECT_TRUE(QFile::exists(CacheFile(QStringLiteral("lib1"))));
  EXPECT_TRUE(QFile::exists(GetIndexFileName()));
  // The token is kept enciphered only.
  EXPECT_NE(GetAppOption().Design().LastToken, service.token);
  // The two checks belong together: the stored text differs from the token, yet deciphers back to
  // it, so a later run can use it again.
  EXPECT_EQ(TSecurityOptionBase::DecryptValue(GetAppOption().Design().LastToken), service.token);
}

TEST_F(DesignPresenterTest, ASignInWithoutAHeldPasswordAsksForIt) {
  users.password.clear();  // a later run: the profile keeps no password
  // The text the fake user enters when asked. It has to equal the service's password, or the
  // sign-in would be refused.
  users.typedPassword = service.password;
  auto presenter = SignedIn();  // the service takes only the right password
  EXPECT_EQ(users.passwordAsks, 1);
  EXPECT_EQ(service.Calls(QStringLiteral("/v1/user/signin")).size(), 1);

  // Asked again after a user change and none given: no sign-in, the cache is shown.
  users.password.clear();
  users.typedPassword.clear();
  presenter->Clear();
  view.loaded = false;
  view.statuses.clear();
  view.currentLibID.clear();
  presenter->SwitchUser(true);
  EXPECT_TRUE(WaitUntil([&] { return view.loaded; }));
  EXPECT_EQ(users.passwordAsks, 2);
  // Still one call in total, the one from the first sign-in: the unanswered question must not turn
  // into a request with an empty password.
  EXPECT_EQ(service.Calls(QStringLiteral("/v1/user/signin")).size(), 1);
  EXPECT_EQ(view.LastStatus(), Msg(TFeskMessageID::msgDesignSystemLoaded));
  EXPECT_EQ(view.currentLibID, QStringLiteral("lib1")) << "the cached library";
}

TEST_F(DesignPresenterTest, UnreachableServiceShowsTheCache) {
  // Signs in once to fill the cache on disk and destroys that presenter at once. The one created
  // below starts without its memory and has to read the files.
  SignedIn().reset();
  view.statuses.clear();
  view.libs.clear();
  view.currentLibName.clear();
  // Points the client at a loopback port that was found free, so the connection fails without
  // leaving the machine.
  GetServiceSettings().DesignApiBase = QStringLiteral("http://127.0.0.1:%1/ds").arg(FreeLoopbackPort());
  TDesignPersenter presenter(&view);
  presenter.SignInDesign();
  // The loaded flag may still be true from the first sign-in, so it cannot signal the end alone.
  // Waiting for more than one status gets past the initial loading message.
  ASSERT_TRUE(WaitUntil([&] { return view.loaded && view.statuses.size() > 1; }));
  EXPECT_EQ(view.LastStatus(), Msg(TFeskMessageID::msgDesignSystemLoaded));
  EXPECT_EQ(view.currentLibName, QStringLiteral("Brand"));
  EXPECT_EQ(view.libs.size(), 2);
}

TEST_F(DesignPresenterTest, ListWithoutTheSelectedLibrarySelectsTheFirst) {
  // held says whether the cached library file still exists, and force selects Refresh. A fetch is
  // skipped in one combination: content is held and the update is not forced. In that case the
  // selection still moves to lib1, but lib1 is not requested and the view is not given a new
  // library.
  struct Case {
    bool held;
    bool force;
    bool loads;
  } cases[] = {{true, false, false}, {true, true, true}, {false, false, true}};
  for (const Case& c : cases) {
    // The previous pass removed this library from the service, so it is registered again for each
    // case.
    service.SetLibrary(QStringLiteral("old"), QStringLiteral("Old"));
    service.SetLibrary(QStringLiteral("lib1"), QStringLiteral("Brand"), BrandLibrary());
    {
      // The cache holds "old" as the selected library, with a file of its own.
      TDesignResourceCache cache;
      cache.SetLibs({{QStringLiteral("old"), QStringLiteral("Old"), {}, true}});
      auto lib = std::make_unique<TLibData>();
      lib->FID = QStringLiteral("old");
      cache.SetSelectedLib(std::move(lib));
      cache.SaveLib();
      cache.SaveLibs();
      // Leaves the list naming a library whose content is gone, the case where nothing can be
      // shown until the service is asked.
      if (!c.held) QFile::remove(CacheFile(QStringLiteral("old")));
    }
    service.RemoveLibrary(QStringLiteral("old"));
    // Offline sign-in: the cache and the kept token.
    users.password = QStringLiteral("not-the-password");
    // The password is wrong on purpose, so the sign-in fails and the cache is shown. The kept
    // token is what lets the later list request succeed.
    GetAppOption().Design().LastToken = TSecurityOptionBase::EncryptValue(service.token);
    FakeDesignView v;
    TDesignPersenter presenter(&v);
    presenter.SignInDesign();
    ASSERT_TRUE(WaitUntil([&] { return v.loaded && v.LastStatus() == Msg(TFeskMessageID::msgDesignSystemLoaded); }));
    EXPECT_EQ(presenter.Cache()->SelectedLib() != nullptr, c.held);
    // Requests from the sign-in are dropped here, and the shown count is remembered next, so the
    // checks below measure the update alone.
    server.ClearRequests();
    const int shownBefore = v.currentLibShown;
    if (c.force) {
      presenter.Refresh();
    } else {
      presenter.LoadLibsFromServer(false);
    }
    // The last status was the loaded message, so this wait cannot be satisfied by leftovers of the
    // sign-in.
    ASSERT_TRUE(WaitUntil([&] { return v.loaded && v.LastStatus() == Msg(TFeskMessageID::msgDesignSystemUpdateResSuccessful); }));
    EXPECT_EQ(AddCalls(QStringLiteral("/v1/lib/lib1")), c.loads ? 1 : 0) << c.held << c.force;
    EXPECT_EQ(v.currentLibShown - shownBefore, c.loads ? 1 : 0);
    if (c.loads) {
      EXPECT_EQ(v.currentLibID, QStringLiteral("lib1"));
    }
    ASSERT_FALSE(v.libs.isEmpty());
    EXPECT_EQ(v.libs.first().ID, QStringLiteral("lib1"));
    EXPECT_TRUE(v.libs.first().IsChecked);
    EXPECT_EQ(presenter.Cache()->SelectedLibID(), QStringLiteral("lib1"));
    // A library that has vanished from the service's list also loses its cache folder, in each of
    // the three cases.
    EXPECT_FALSE(QDir(GetLibCachePath(QStringLiteral("old"))).exists());
  }
}

TEST_F(DesignPresenterTest, ThreeColoursWithOneFailure) {
  // The final status depends on which outcome comes last. If the last reply fails, the summary
  // counts the successes, here two; if an earlier one fails, the last success sets the plain
  // submitted message.
  struct Case {
    int failAt;  // which reply fails, in the order they arrive
    const char* status;
  } cases[] = {{2, "2 resources submitted"}, {0, "Data submitted"}, {1, "Data submitted"}};
  for (const Case& c : cases) {
    TFeskComponent* com = NewCom(QStringLiteral("Button"));
    root->SelOneItem(com);
    FakeDesignView v;
    v.colorsToPick = {0xFF112233, 0x80445566, 0xFF778899};
    TDesignPersenter presenter(&v);
    presenter.SignInDesign();
    ASSERT_TRUE(WaitUntil([&] { return v.loaded && v.LastStatus() == Msg(TFeskMessageID::msgDesignSystemUpdateResSuccessful); }));
    ASSERT_EQ(v.currentLibID, QStringLiteral("lib1"));
    int arrived = 0;
    // Chooses the failing request by arrival order. Other paths leave before the counter is
    // touched, so calls such as list or notify do not shift it. Returning nullopt lets the service
    // answer normally.
    service.faultWhen = [&](const StandInRequest& r) -> std::optional<StandInReply> {
      if (!r.path.contains(QLatin1String("/add/color/"))) return std::nullopt;
      if (arrived++ == c.failAt) return StandInReply::Json(5, QStringLiteral("colour refused"));
      return std::nullopt;
    };
    // Counts ids starting with 0000, the form the added colours get here. Taking the count
    // beforehand makes the later check a difference of two instead of a fixed total.
    const int cachedBefore = QString::fromUtf8(ReadFileBytes(CacheFile(QStringLiteral("lib1")))).count(QStringLiteral("\"_id\": \"0000"));
    // Replies are held until the three requests are waiting together. Otherwise the first could
    // finish before the last was sent, and the order of outcomes would be left to timing.
    service.holdReplies = true;
    presenter.AddNewResourceFromCom(QStringLiteral("cs"), QStringLiteral("lib1"), TEntityType::rtColor);
    EXPECT_TRUE(v.loaded);  // the panel stays usable while colours are sent
    ASSERT_TRUE(server.WaitForRequests(server.Requests().size()));
    ASSERT_TRUE(WaitUntil([&] { return server.PendingReplies() == 3; }));
    // Turned off once the three are queued: those are released one at a time below, while calls
    // made afterwards are answered directly.
    service.holdReplies = false;
    int tiles = 0;
    for (int i = 0; i < 3; ++i) {
      // One reply is released per turn and its effect awaited before the next, so the outcomes are
      // handled in a known order.
      server.ReleaseFirstHeldReply();
      if (i == c.failAt) {
        // The failure shows nothing until the last outcome; wait until it was taken.
        ASSERT_TRUE(WaitUntil([&] { return GetNetworkServiceGroup().Count() == 2 - i; }));
      } else {
        ++tiles;
        ASSERT_TRUE(WaitUntil([&] { return v.tiles.size() == tiles; })) << i;
      }
    }
    ASSERT_TRUE(WaitUntil([&] { return GetNetworkServiceGroup().Count() == 0; }));
    EXPECT_EQ(v.tiles.size(), 2);
    // Three requests with one failure lead to exactly one alert, carrying the service's own text.
    EXPECT_EQ(v.alerts, QStringList{QStringLiteral("colour refused")});
    EXPECT_EQ(v.LastStatus(), QString::fromLatin1(c.status)) << c.failAt;
    EXPECT_FALSE(v.LastStatusIsError());
    EXPECT_TRUE(v.loaded);
    // Both added colours are in the cached library.
    const QString cached = QString::fromUtf8(ReadFileBytes(CacheFile(QStringLiteral("lib1"))));
    EXPECT_EQ(cached.count(QStringLiteral("\"_id\": \"0000")), cachedBefore + 2);
    const auto sent = service.Calls(QStringLiteral("/v1/lib/lib1/add/color/cs"));
    ASSERT_EQ(sent.size(), 3);
    QStringList bodies;
    for (const auto& r : sent) bodies << QString::fromUtf8(r.body);
    // Alpha 0x80 is 128 of 255, written as 0.50, and 0x44, 0x55 and 0x66 are 68, 85 and 102. The
    // name keeps the eight hex digits of the value.
    EXPECT_TRUE(bodies.contains(QString::fromLatin1(R"J({"name":"80445566","value":"rgba(68,85,102,0.50)"})J")));
    // The function refers to this pass's counter and case by reference, so it is removed before
    // they go out of scope.
    service.faultWhen = nullptr;
    root->DeleteCom2(com, false, false, false);
    // Replaces the library that gained two colours with the plain one, so the next case starts
    // from the same content on the service.
    service.SetLibrary(QStringLiteral("lib1"), QStringLiteral("Brand"), BrandLibrary());
    server.ClearRequests();
  }
}

TEST_F(DesignPresenterTest, NothingIsSentWithoutChoiceOrSingleSelection) {
  auto presenter = SignedIn();
  server.ClearRequests();
  TFeskComponent* a = NewCom(QStringLiteral("Button"));
  TFeskComponent* b = NewCom(QStringLiteral("Button"), QPointF(50, 50));
  root->SelOneItem(a);
  // An empty list stands for a colour dialog closed without a choice: the presenter has to stop
  // before sending anything or marking the view busy.
  view.colorsToPick.clear();
  presenter->AddNewResourceFromCom(QStringLiteral("cs"), QStringLiteral("lib1"), TEntityType::rtColor);
  EXPECT_TRUE(view.loaded);

  root->SelAll();
  ASSERT_EQ(root->SelItems().size(), 2);
  // With two components selected, the option decides whether the user is told why nothing happens.
  // The add is dropped either way, which the request check after the loop confirms.
  struct Case {
    bool promptOn;
    int prompts;
  } cases[] = {{true, 1}, {false, 0}};
  for (const Case& c : cases) {
    view.prompts.clear();
    GetAppOption().Design().IsPropmtAddResWhenNoSelCom = c.promptOn;
    presenter->AddNewResourceFromCom(QStringLiteral("is"), QStringLiteral("lib1"), TEntityType::rtIcon);
    EXPECT_EQ(view.prompts.size(), c.prompts);
  }
  // Queued events are run first, so a request that had merely been posted for later would still
  // show up in the check.
  DrainPostedEvents();
  EXPECT_TRUE(server.Requests().isEmpty());
  EXPECT_TRUE(view.loaded);
  (void)b;
}

TEST_F(DesignPresenterTest, GuestsCannotEdit) {
  // Guests are refused, members and owners are allowed. The role is set before the presenter is
  // built, and no sign-in is needed because SetCanEdit works on a bare library object.
  struct Case {
    TEnterpriseRole role;
    bool canEdit;
  } cases[] = {{TEnterpriseRole::erGuest, false}, {TEnterpriseRole::erMember, true}, {TEnterpriseRole::erOwner, true}};
  for (const Case& c : cases) {
    users.teamRole = static_cast<int>(c.role);
    TDesignPersenter presenter(&view);
    TLibData lib;
    presenter.SetCanEdit(&lib);
    EXPECT_EQ(lib.CanEdit(), c.canEdit) << static_cast<int>(c.role);
  }
}

TEST_F(DesignPresenterTest, FailedAddsChangeNothingLocally) {
  auto presenter = SignedIn();
  auto* text = NewCom(QStringLiteral("TextArea"));
  root->SelOneItem(text);
  // The exact bytes are kept, so even a rewrite with different content or formatting after a
  // failed add would be noticed.
  const QByteArray before = ReadFileBytes(CacheFile(QStringLiteral("lib1")));
  ASSERT_FALSE(before.isEmpty());
  // HTTP errors lead to the general upload message, whereas a reply carrying an error code shows
  // the text supplied by the service.
  struct Case {
    const char* name;
    StandInReply reply;
    QString alert;
  } cases[] = {
      {"409", StandInReply::Text("conflict", "text/plain", 409), Msg(TFeskMessageID::msgDesignSystemUploadComResourceFailt)},
      {"500", StandInReply::Text("", "text/plain", 500), Msg(TFeskMessageID::msgDesignSystemUploadComResourceFailt)},
      {"code 7", StandInReply::Json(7, QStringLiteral("library is read-only")), QStringLiteral("library is read-only")},
  };
  for (const Case& c : cases) {
    view.alerts.clear();
    service.SetFault(QStringLiteral("/v1/lib/lib1/add/fontStyle/fs"), c.reply);
    presenter->AddNewResourceFromCom(QStringLiteral("fs"), QStringLiteral("lib1"), TEntityType::rtFontStyle);
    // Unlike the colour adds, a text style marks the view busy straight away, which makes the
    // loaded flag a valid signal for the end of this add.
    EXPECT_FALSE(view.loaded);
    ASSERT_TRUE(WaitUntil([&] { return view.loaded; })) << c.name;
    EXPECT_EQ(view.alerts, QStringList{c.alert}) << c.name;
    EXPECT_EQ(view.LastStatus(), QStringLiteral("Failed to submit data"));
    EXPECT_TRUE(view.LastStatusIsError());
    EXPECT_TRUE(view.tiles.isEmpty());
    EXPECT_EQ(ReadFileBytes(CacheFile(QStringLiteral("lib1"))), before) << c.name;
  }
  // Notify must not follow an add that failed, so after three failures the service has seen no
  // such call.
  EXPECT_TRUE(service.Calls(QStringLiteral("/v1/lib/lib1/notify")).isEmpty());

  // Without the fault the style goes through, is shown and cached.
  service.ClearFaults();
  presenter->AddNewResourceFromCom(QStringLiteral("fs"), QStringLiteral("lib1"), TEntityType::rtFontStyle);
  ASSERT_TRUE(WaitUntil([&] { return view.tiles.size() == 1 && view.loaded; }));
  EXPECT_EQ(view.LastStatus(), QStringLiteral("Data submitted"));
  const QJsonObject sent = QJsonDocument::fromJson(service.Calls(QStringLiteral("/v1/lib/lib1/add/fontStyle/fs")).last().body).object();
  EXPECT_EQ(sent[QStringLiteral("name")].toString(), QStringLiteral("Font style"));
  EXPECT_NE(ReadFileBytes(CacheFile(QStringLiteral("lib1"))), before);
}

TEST_F(DesignPresenterTest, PictureAndComponentAddsUploadThenAdd) {
  auto presenter = SignedIn();
  // The first library has no component section, so one with both needed sections replaces it.
  // Refresh then makes the presenter hold it before anything is added.
  service.SetLibrary(QStringLiteral("lib1"), QStringLiteral("Brand"),
                     QJsonDocument::fromJson(R"J({"icon":[{"_id":"is","items":[]}],"component":[{"_id":"ks","items":[]}]})J").object());
  presenter->Refresh();
  ASSERT_TRUE(WaitUntil([&] { return view.loaded && view.LastStatus() == Msg(TFeskMessageID::msgDesignSystemUpdateResSuccessful); }));
  TFeskComponent* button = NewCom(QStringLiteral("Button"));
  // The fractional width shows how sizes are sent. toInt() returns 0 for a number that is not
  // whole, so the 80 expected below proves that the fraction was dropped before sending.
  button->SetSize(QSizeF(80.5, 30));
  root->SelOneItem(button);
  // Pictures and components are uploaded to different addresses, but both follow the same order:
  // the file first, then the add request that refers to it.
  struct Case {
    TEntityType type;
    const char* section;
    const char* uploads;
  } cases[] = {{TEntityType::rtIcon, "is", "/v1/uploadFiles"}, {TEntityType::rtComponent, "ks", "/v1/uploadComponentFiles"}};
  for (const Case& c : cases) {
    const int tiles = view.tiles.size();
    presenter->AddNewResourceFromCom(QString::fromLatin1(c.section), QStringLiteral("lib1"), c.type);
    ASSERT_TRUE(WaitUntil([&] { return view.loaded && view.tiles.size() == tiles + 1; })) << view.alerts.join(u'|').toStdString();
    EXPECT_EQ(view.LastStatus(), QStringLiteral("Data submitted"));
    EXPECT_EQ(service.Calls(QString::fromLatin1(c.uploads)).size(), 1);
    // The add address is built from entity key and section id, so the request is found only if the
    // presenter used the matching type.
    const QString addPath = QStringLiteral("/v1/lib/lib1/add/") + EntityKey(c.type) + u'/' + QString::fromLatin1(c.section);
    const QJsonObject sent = QJsonDocument::fromJson(service.Calls(addPath).last().body).object();
    EXPECT_EQ(sent[QStringLiteral("dimensions")].toObject()[QStringLiteral("width")].toInt(), 80);
    // A file name, never a local path, reaches the service.
    EXPECT_FALSE(sent[QStringLiteral("fileName")].toString().contains(u'/')) << sent[QStringLiteral("fileName")].toString().toStdString();
    // The view receives just an id. Looking it up in the presenter shows that the new resource was
    // also entered into the library held in memory.
    TResDataBase* added = presenter->FindResource(QStringLiteral("lib1"), view.tiles.last());
    ASSERT_NE(added, nullptr);
    if (c.type == TEntityType::rtComponent) {
      auto* com = dynamic_cast<TComResData*>(added);
      ASSERT_NE(com, nullptr);
      EXPECT_EQ(com->FSourceType, TComResourceType::Tavlo);
      // Zip archives begin with the letters PK. The stored file is looked up by the last part of
      // the source address, which ties the resource to the package that was uploaded.
      EXPECT_TRUE(service.StoredFile(QFileInfo(QUrl(com->FSourceURL).path()).fileName()).startsWith("PK"));
    } else {
      EXPECT_NE(dynamic_cast<TBitmapResData*>(added), nullptr);
    }
  }
  // The picture and the package were temporary.
  QDirIterator it(GetTempPath(), {QStringLiteral("*.png"), QStringLiteral("*.zip")}, QDir::Files, QDirIterator::Subdirectories);
  // next() may be called only while hasNext() is true, hence the conditional that builds the
  // failure message.
  EXPECT_FALSE(it.hasNext()) << (it.hasNext() ? it.next().toStdString() : std::string());
}

TEST_F(DesignPresenterTest, AnotherUserGetsTheirOwnCacheAndSignIn) {
  auto presenter = SignedIn();
  // Remembered before the logout, because the path depends on the current user and is compared
  // with the second user's further down.
  const QString annRoot = GetPluginCachePath();
  TDesignSystemPluginManager::I().SwitchUserLib(false);  // logged out
  // Logging out has to clear the view as well as user, token and selected library; anything left
  // over would show one user's data to the next.
  EXPECT_EQ(view.cleared, 1);
  EXPECT_TRUE(view.libs.isEmpty());
  EXPECT_TRUE(presenter->CurrentUser().isEmpty());
  EXPECT_FALSE(presenter->HasToken());
  EXPECT_EQ(presenter->Cache()->SelectedLib(), nullptr);

  // The address the service accepts and the user who is logged in are changed together, otherwise
  // the new sign-in would be refused.
  service.email = QStringLiteral("bob@example.com");
  users.LogIn(service.email);
  server.ClearRequests();
  TDesignSystemPluginManager::I().SwitchUserLib(true);
  ASSERT_TRUE(WaitUntil([&] { return view.loaded && view.LastStatus() == Msg(TFeskMessageID::msgDesignSystemUpdateResSuccessful); }));
  EXPECT_EQ(presenter->CurrentUser(), service.email);
  EXPECT_EQ(service.Calls(QStringLiteral("/v1/user/signin")).size(), 1);
  EXPECT_NE(GetPluginCachePath(), annRoot);
  EXPECT_TRUE(QFile::exists(GetLibCachePath(QStringLiteral("lib1")) + QStringLiteral("index.json")));
  // The same user again: no second sign-in.
  TDesignSystemPluginManager::I().SwitchUserLib(true);
  DrainPostedEvents();
  EXPECT_EQ(service.Calls(QStringLiteral("/v1/user/signin")).size(), 1);
}

TEST_F(DesignPresenterTest, NewSectionIsShownAndCached) {
  auto presenter = SignedIn();
  // Letters outside ASCII, with a space between them, have to survive the request, the reply and
  // the UTF-8 cache file unchanged.
  view.sectionName = QString::fromUtf8("Größe 分類");
  presenter->AddNewSection(QStringLiteral("lib1"), TEntityType::rtIcon);
  ASSERT_TRUE(WaitUntil([&] { return view.sections.size() == 1 && view.loaded; }));
  EXPECT_EQ(view.LastStatus(), QStringLiteral("Data submitted"));
  // The view was given the id of the new section. Finding it in the selected library's icon entity
  // shows that both refer to the same section.
  TSectionData* added = presenter->Cache()->SelectedLib()->GetEntity(TEntityType::rtIcon)->GetSection(view.sections.first());
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->FName, QString::fromUtf8("Größe 分類"));
  EXPECT_TRUE(QString::fromUtf8(ReadFileBytes(CacheFile(QStringLiteral("lib1")))).contains(QString::fromUtf8("Größe 分類")));
  // A cancelled input adds nothing (the first add's own follow-up calls may
  // still arrive meanwhile on a loaded machine).
  const auto adds = [&] {
    qsizetype count = 0;
    for (const auto& request : server.Requests()) count += request.path.startsWith(QStringLiteral("/v1/lib/lib1/add/")) ? 1 : 0;
    return count;
  };
  const qsizetype addsBefore = adds();
  // An empty name is how the fake view reports a cancelled input.
  view.sectionName.clear();
  presenter->AddNewSection(QStringLiteral("lib1"), TEntityType::rtIcon);
  DrainPostedEvents();
  EXPECT_EQ(adds(), addsBefore);
}

TEST_F(DesignPresenterTest, SecretsReachNoFileAndNoLogLine) {
  // The appender is registered before the sign-in, so the lines written while password and token
  // are in use are captured too. It is held by a shared pointer and stays readable after its
  // removal from the logger.
  auto lines = std::make_shared<LogLines>();
  lines->SetName(QStringLiteral("design-secrets"));
  TLogger::GetInstance().AddAppender(lines);
  {
    auto presenter = SignedIn();
    presenter->Refresh();
    ASSERT_TRUE(WaitUntil([&] { return view.loaded && view.LastStatus() == Msg(TFeskMessageID::msgDesignSystemUpdateResSuccessful); }));
    auto* text = NewCom(QStringLiteral("TextArea"));
    root->SelOneItem(text);
    // One add fails and the next succeeds, so messages from the error path are collected along
    // with those of a normal run.
    service.SetFault(QStringLiteral("/v1/lib/lib1/add/fontStyle/fs"), StandInReply::Text("", "text/plain", 500));
    presenter->AddNewResourceFromCom(QStringLiteral("fs"), QStringLiteral("lib1"), TEntityType::rtFontStyle);
    ASSERT_TRUE(WaitUntil([&] { return view.loaded && !view.alerts.isEmpty(); }));
    service.ClearFaults();
    presenter->AddNewResourceFromCom(QStringLiteral("fs"), QStringLiteral("lib1"), TEntityType::rtFontStyle);
    ASSERT_TRUE(WaitUntil([&] { return view.loaded && view.tiles.size() == 1; }));
  }
  // The presenter is gone by now and the options are written out explicitly, so the scan sees
  // their current state on disk.
  GetAppOption().Save();
  TLogger::GetInstance().RemoveAppender(QStringLiteral("design-secrets"));
  int scanned = 0;
  for (const char* var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
    // Hidden files have to be requested explicitly, as a directory iterator skips them by default.
    // Both the data and the configuration tree are searched.
    QDirIterator it(qEnvironmentVariable(var), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QByteArray bytes = ReadFileBytes(path);
      ++scanned;
      // Compared as raw UTF-8 bytes, so the file's format does not matter. The enciphered token
      // may appear; the plain one may not.
      EXPECT_FALSE(bytes.contains(service.password.toUtf8())) << path.toStdString();
      EXPECT_FALSE(bytes.contains(service.token.toUtf8())) << path.toStdString();
    }
  }
  // Without a lower limit, an empty or wrong folder would let the test pass without having looked
  // at a single file.
  EXPECT_GE(scanned, 3);  // the list, the library and the options at least
  for (const QString& line : lines->lines) {
    EXPECT_FALSE(line.contains(service.password)) << line.toStdString();
    EXPECT_FALSE(line.contains(service.token)) << line.toStdString();
  }
}

}  // namespace
}  // namespace tavlo::test
