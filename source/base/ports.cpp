// ports: the shell's tables and their plain forms (see ports.h).
#include "ports.h"

int PortAskNobody(int, const char *) { return 0; }
void PortNothing(void) {}
int PortChooseNothing(int, void *, char *, int, const char *) { return 0; }
int PortNoDeletionOptions(int *) { return 0; }
void PortNoText(int, const char *) {}
void PortNoProgress(int) {}
void PortNoCell(int, int) {}
void PortNoKind(int) {}
int PortNoSheet(void *) { return 0; }

Prompts prompts;
StatusPort statusPort;
WindowEvents windowEvents;
