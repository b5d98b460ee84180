#pragma once

// A team service for tests: titles by file name, registered for its lifetime.

#include <QHash>
#include <QString>

#include "document/team_services.h"

namespace tavlo::test {

class FakeTeamServices final : public ITeamServices {
 public:
  FakeTeamServices() { SetTeamServices(this); }
  ~FakeTeamServices() override { SetTeamServices(nullptr); }
  FakeTeamServices(const FakeTeamServices&) = delete;
  FakeTeamServices& operator=(const FakeTeamServices&) = delete;

  QString GetFileTitleName(const QString& AFileName) override { return titles.value(AFileName); }
  QString GetAuthorName(int AUserID) override { return authors.value(AUserID); }

  QHash<QString, QString> titles;
  QHash<int, QString> authors;
};

}  // namespace tavlo::test
