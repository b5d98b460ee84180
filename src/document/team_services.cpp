#include "document/team_services.h"

#include "document/project_manager.h"

namespace tavlo {

namespace {

// Without the collaboration service a team file is known by its base name.
class TNoTeamServices final : public ITeamServices {
 public:
  QString GetFileTitleName(const QString& AFileName) override {
    return TProjectManager::GetFileNameWithoutExtension(AFileName);
  }
  QString GetAuthorName(int) override { return {}; }
};

TNoTeamServices& DefaultTeamServices() {
  static TNoTeamServices services;
  return services;
}

ITeamServices* gTeamServices = nullptr;

}  // namespace

ITeamServices& GetTeamServices() { return gTeamServices != nullptr ? *gTeamServices : DefaultTeamServices(); }

void SetTeamServices(ITeamServices* AServices) { gTeamServices = AServices; }

}  // namespace tavlo
