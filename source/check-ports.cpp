// check-ports: the checks' table (see check-ports.h).
#include "check-ports.h"

CheckPort checkPort;
