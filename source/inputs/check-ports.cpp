// check-ports: the checks' table (see check-ports.h); the routines its defaults name are
// declared again by their own headers, so the two declarations are held to one form here.
#include "check-ports.h"

#include "check-problems.h"
#include "project-pack.h"
#include "sim-file.h"

CheckPort checkPort;
