/*
 * Builds the application's main actions from a fixed table and runs the handlers bound to them. A
 * row's index in the table is shared by actions_, handlers_ and the state arrays, so these must
 * keep the same length and order. A trigger goes through Run to the handler that Bind stored under
 * the row's handler name; ApplyStates decides what is enabled, visible or suspended, and its tags
 * also choose two captions. Captions are set again on each language message.
 */
#include "app/main_actions.h"

#include <QAction>

#include "foundation/language_types.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"

namespace tavlo::app {

namespace {

QString ToQString(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

// Looked up by name before the Ctrl rule is applied; an entry with 0 keys still counts as a match
// and yields 0.
struct TMacException {
  std::string_view Name;
  TShortCut Keys;
};

// macOS shortcuts that are not the Windows one with Ctrl read as Command.
constexpr TMacException kMacExceptions[] = {
    {"Act_Preview", shortcut::Command | 'R'},
    {"Act_DeleteCom", 0x08},
    {"Act_LockCom", shortcut::Ctrl | 'K'},
    {"Act_FullScreen", shortcut::Ctrl | shortcut::Command | 'F'},
    {"Act_ShowGuideLines", shortcut::Shift | shortcut::Command | 'H'},
    {"Act_ShowRuler", shortcut::Shift | shortcut::Command | 'R'},
    {"Act_PasteStyle", shortcut::Ctrl | shortcut::Shift | 'V'},
    {"Act_shortCuts", 0},
    {"Act_RightSwitchLib", 0},
    {"Act_CloudProjectSync", 0},
};

constexpr int kCloudSync = MainActionIndex("Act_CloudProjectSync");
constexpr int kTeamSync = MainActionIndex("Act_EnterpriseSync");
constexpr int kGroup = MainActionIndex("Act_Group");
constexpr int kEditGroup = MainActionIndex("Act_EditGroup");

}  // namespace

const std::array<TMainActionRow, kMainActionCount>& MainActionTable() { return detail::kMainActionRows; }

QString MainActionHandlerName(const TMainActionRow& row) {
  if (!row.HandlerName.empty()) return ToQString(row.HandlerName);
  // A row Act_Blog with no handler name of its own would bind as Act_BlogExecute.
  return ToQString(row.Name) + QStringLiteral("Execute");
}

TShortCut MainActionMacShortCut(const TMainActionRow& row) {
  for (const TMacException& exception : kMacExceptions) {
    if (exception.Name == row.Name) return exception.Keys;
  }
  TShortCut keys = row.WinShortCut;
  // Swaps the Ctrl bit for Command and leaves the rest: Ctrl+Shift+S becomes Command+Shift+S.
  if (keys & shortcut::Ctrl) keys = static_cast<TShortCut>((keys & ~shortcut::Ctrl) | shortcut::Command);
  return keys;
}

// Empty for rows that are not web pages and for web page rows without an entry here.
QString MainActionAddress(const TMainActionRow& row) {
  if (row.Neighbour != TActionNeighbour::WebPage) return {};
  const TServiceSettings& settings = GetServiceSettings();
  const TURLHelper::TSingleURLs& urls = TURLHelper::URLs();
  const std::pair<std::string_view, const QString*> addresses[] = {
      {"Act_FollowSocial1", &settings.FollowSocial1URL}, {"Act_FollowSocial2", &settings.FollowSocial2URL},
      {"Act_JoinCommunity", &settings.JoinCommunityURL}, {"Act_ImportDesignFile", &settings.ImportDesignFileURL},
      {"Act_Sample", &urls.FSample},                     {"Act_Support", &urls.FSupport},
      {"Act_Blog", &urls.FBlog},                         {"Act_HomePage", &urls.FHomePage}};
  for (const auto& [name, address] : addresses) {
    if (name == row.Name) return *address;
  }
  return {};
}

TMainActionStates TMainActionStates::Initial() {
  TMainActionStates states;
  states.Enabled.fill(true);
  const auto& rows = MainActionTable();
  for (size_t i = 0; i < rows.size(); ++i) states.Visible[i] = !rows[i].InitiallyHidden;
  return states;
}

TMainActions::TMainActions(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("ActionList"));
  const auto& rows = MainActionTable();
  actions_.reserve(rows.size());
  // Unbound rows hold an empty function, which Run skips.
  handlers_.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const TMainActionRow& row = rows[i];
    QAction* action = nullptr;
    if (row.Plain) {
      action = new QAction(this);
    } else {
      auto* across = new TAcrossAction(this);
      across->SetWinShortCut(row.WinShortCut);
      across->SetMacShortCut(MainActionMacShortCut(row));
      action = across;
    }
    action->setObjectName(ToQString(row.Name));
    action->setProperty("Category", ToQString(row.Category));
    action->setVisible(!row.InitiallyHidden);
    const int index = static_cast<int>(i);
    connect(action, &QAction::triggered, this, [this, index] { Run(index); });
    actions_.push_back(action);
  }
  // Exit has no key of its own in the table; it takes the desktop's quit key.
  if (TAcrossAction* exit = AcrossAction("Act_Exit")) exit->SetStandardKey(QKeySequence::Quit);
  ApplyCaptions();
  languageChanged_ = platform::Subscription(platform::MessageBus::Default().Subscribe<TLanguageChangedMessage>(
      [this](const TLanguageChangedMessage&) { ApplyCaptions(); }));
}

TMainActions::~TMainActions() = default;

QAction* TMainActions::Action(std::string_view name) const {
  const auto& rows = MainActionTable();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].Name == name) return actions_[i];
  }
  return nullptr;
}

// Also null for a Plain row, whose action is a bare QAction.
TAcrossAction* TMainActions::AcrossAction(std::string_view name) const {
  return qobject_cast<TAcrossAction*>(Action(name));
}

int TMainActions::IndexOf(const QAction* action) const {
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (actions_[i] == action) return static_cast<int>(i);
  }
  return -1;
}

// Rows that share a handler name all receive the handler, and an unknown name changes nothing.
// Binding does not enable the action; that waits for the next ApplyStates.
void TMainActions::Bind(const QString& handlerName, std::function<void()> handler) {
  const auto& rows = MainActionTable();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (MainActionHandlerName(rows[i]) == handlerName) handlers_[i] = handler;
  }
}

void TMainActions::Run(int index) {
  const auto& row = MainActionTable()[static_cast<size_t>(index)];
  // While suspended, Plain rows still run.
  if (suspended_ && !row.Plain) return;
  if (const auto& handler = handlers_[static_cast<size_t>(index)]) handler();
}

void TMainActions::ApplyCaptions() {
  const auto& rows = MainActionTable();
  const TFeskMessageStrs& texts = MessageStrs();
  for (size_t i = 0; i < rows.size(); ++i) {
    const TMainActionRow& row = rows[i];
    if (!row.HasCaption) continue;
    TFeskMessageID id = row.Caption;
    // A tag of 1 turns the caption to its opposite, so the same action reads as ungroup or, below,
    // as the end of group editing.
    if (static_cast<int>(i) == kGroup && ruleStates_.GroupTag == 1) id = TFeskMessageID::msgUnGroup;
    if (static_cast<int>(i) == kEditGroup && ruleStates_.EditGroupTag == 1) id = TFeskMessageID::msgEndEditGroup;
    QString text = texts[id];
    if (row.Ellipsis) text += QStringLiteral("...");
    actions_[i]->setText(text);
  }
  actions_[kGroup]->setProperty("Tag", ruleStates_.GroupTag);
  actions_[kEditGroup]->setProperty("Tag", ruleStates_.EditGroupTag);
}

// ruleStates are kept for the captions and SetRuleVisible, while finalStates drive the QAction
// objects. The tags are compared before ruleStates_ is overwritten, and ApplyCaptions runs after,
// since it reads the stored tags.
void TMainActions::ApplyStates(const TMainActionStates& ruleStates, const TMainActionStates& finalStates) {
  const bool captionsChange =
      ruleStates.GroupTag != ruleStates_.GroupTag || ruleStates.EditGroupTag != ruleStates_.EditGroupTag;
  ruleStates_ = ruleStates;
  const auto& rows = MainActionTable();
  for (size_t i = 0; i < actions_.size(); ++i) {
    QAction* action = actions_[i];
    // An action nothing carries out is never offered.
    const bool runs = handlers_[i] || rows[i].Neighbour == TActionNeighbour::NoHandler;
    // A row with neither a handler nor the NoHandler mark stays disabled whatever the state says.
    const bool enabled = finalStates.Enabled[i] && runs;
    if (action->isEnabled() != enabled) action->setEnabled(enabled);
    if (action->isVisible() != finalStates.Visible[i]) action->setVisible(finalStates.Visible[i]);
  }
  suspended_ = finalStates.Suspended;
  if (captionsChange) ApplyCaptions();
}

// Changes the stored rule and the action at once, without regard to the final states; the next
// ApplyStates overwrites both.
void TMainActions::SetRuleVisible(int index, bool visible) {
  ruleStates_.Visible[static_cast<size_t>(index)] = visible;
  actions_[static_cast<size_t>(index)]->setVisible(visible);
}

// Hands the sync shortcut to the team action for a team project and to the cloud action otherwise.
// Two enabled actions with the same key would be ambiguous to Qt and neither would fire.
void TMainActions::BindSyncControls(TFeskProjectType type) {
  // The casts are unchecked: both table rows must be non-Plain, or the constructor would have made
  // a bare QAction.
  auto* cloud = static_cast<TAcrossAction*>(actions_[kCloudSync]);
  auto* team = static_cast<TAcrossAction*>(actions_[kTeamSync]);
  // Read from the table, since an earlier call may have set the cloud action's own keys to 0.
  const TShortCut keys = MainActionTable()[kCloudSync].WinShortCut;
  if (type == TFeskProjectType::ptTeamProject) {
    team->SetWinShortCut(keys);
    team->SetIsUseShortCut(true);
    cloud->SetWinShortCut(0);
    cloud->SetIsUseShortCut(false);
  } else {
    team->SetWinShortCut(0);
    cloud->SetWinShortCut(keys);
    cloud->SetIsUseShortCut(true);
  }
  syncBound_ = true;
  syncType_ = type;
}

}  // namespace tavlo::app
