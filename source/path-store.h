// path-store: the path list operations (PutPath, AddPath, GetPath, DefaultPathAt) live in
// paths; this header stays for the files that name it.
#ifndef NORVEL_PATH_STORE_H
#define NORVEL_PATH_STORE_H
#include "paths.h"
#endif
