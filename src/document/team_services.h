#pragma once

// What the team layer answers for the rest of the program. Until a team
// service is registered, the default answers every call as "not available".

#include <QString>

namespace tavlo {

class ITeamServices {
 public:
  virtual ~ITeamServices() = default;
  // The title a team project file shows in lists (the recent-project menu).
  virtual QString GetFileTitleName(const QString& AFileName) = 0;
  // The member name of a team user of the open project; empty when unknown.
  virtual QString GetAuthorName(int AUserID) = 0;
};

// The registered service, or the default one.
ITeamServices& GetTeamServices();
// Registers a service (not owned); nullptr goes back to the default.
void SetTeamServices(ITeamServices* AServices);

}  // namespace tavlo
