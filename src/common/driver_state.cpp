#include "common/driver_state.h"

namespace zel {

DriverState driverState;

}  // namespace zel
