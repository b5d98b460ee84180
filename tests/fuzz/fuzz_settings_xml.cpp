// The settings object read from its XML form and written again.
#include "foundation/app_option.h"
#include "foundation/serial_formats.h"
#include "fuzz_driver.h"

using namespace tavlo;

void FuzzSetUp() { RegisterAppOptionTypes(); }

void FuzzOne(const QByteArray& AData) {
  std::unique_ptr<TAppOption> option = DeserializeObject<TAppOption>(AData, 0);
  if (option) (void)SerializeObject(*option, 0);
}
