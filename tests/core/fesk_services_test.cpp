/*
 * Checks the service list behind TFeskServices: registering, inserting at an index, removing and
 * looking up by interface. One helper class offers the probe interface and another does not, and
 * the tag of the service that answers shows which one was found first. The list is reached through
 * static calls and outlives the test, so the test removes everything it registered.
 */
#include <gtest/gtest.h>

#include "core/fesk_services.h"

namespace tavlo {
namespace {

class IProbeService : public IServiceBase {
 public:
  virtual int Tag() const = 0;
};

class ProbeService : public IProbeService {
 public:
  explicit ProbeService(int tag) : tag_(tag) {}
  int Tag() const override { return tag_; }

 private:
  int tag_;
};

class PlainService : public IServiceBase {};

// The first registered supporter of the interface, in list order.
int FirstProbeTag() {
  // The pointer's type tells Support which interface to look for. The tags in use are 1 and 2, so
  // -1 can only mean that nobody answered.
  IProbeService* found = nullptr;
  return TFeskServices::Support(found) ? found->Tag() : -1;
}

TEST(FeskServicesTest, RegisteringInsertsOnceAndSupportAsksInListOrder) {
  // These live on the stack and are registered by address, so they must be unregistered before the
  // test returns.
  ProbeService first(1);
  ProbeService second(2);
  PlainService plain;
  EXPECT_FALSE(TFeskServices::RegisterService(nullptr));
  EXPECT_EQ(FirstProbeTag(), -1);
  EXPECT_TRUE(TFeskServices::RegisterService(&plain));
  EXPECT_EQ(FirstProbeTag(), -1) << "a service without the interface does not answer";
  EXPECT_TRUE(TFeskServices::RegisterService(&first));
  EXPECT_EQ(FirstProbeTag(), 1);
  EXPECT_TRUE(TFeskServices::RegisterService(&second, 0));
  EXPECT_EQ(FirstProbeTag(), 2) << "inserted at the index given";
  EXPECT_FALSE(TFeskServices::RegisterService(&first, 0)) << "already registered";
  EXPECT_EQ(FirstProbeTag(), 2) << "the order is unchanged";
  EXPECT_TRUE(TFeskServices::UnRegisterService(&second));
  EXPECT_FALSE(TFeskServices::UnRegisterService(&second));
  EXPECT_EQ(FirstProbeTag(), 1);
  EXPECT_TRUE(TFeskServices::UnRegisterService(&first));
  EXPECT_TRUE(TFeskServices::UnRegisterService(&plain));
  EXPECT_EQ(FirstProbeTag(), -1);
}

}  // namespace
}  // namespace tavlo
