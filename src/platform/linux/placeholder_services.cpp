// The placeholder services are header-only; this file keeps them in the core library's build so a
// change to them is compiled even before anything uses them.
#include "platform/linux/placeholder_services.h"
