// editor-services: the editor shell globals that the core library's editor build uses and
// the sketch icon node service. The shell sets the folders at start-up; the reader and the
// list operations set and clear the flags.
#include "editor-services.h"

#if defined(NORVEL_EDITOR)
#include "heap.h"
#include "prj-read.h"

int32_t ProjectModified;
int32_t PlacedItemsModified;
int16_t ProjectConverted;
char ProjectPath[260];
char ProjectDrive[3];
char ProjectFolder[256];
char ProjectName[256];
char UserDataDrive[3];
char UserDataFolder[256];

// Icons removed from the sketch wait here for reuse; they live in the project pool.
static SketchIcon *freeIcons;

SketchIcon *NewLevelIcon(SketchIcon *prev) {
  SketchIcon *icon = freeIcons;
  if (icon) {
    freeIcons = icon->next;
    *icon = SketchIcon();
  } else {
    ProjectPool();
    icon = static_cast<SketchIcon *>(blk_alc(&PrjPool, sizeof(SketchIcon), "icon"));
  }
  icon->next = nullptr;
  if (prev) prev->next = icon;
  return icon;
}

void FreeLevelIcons(SketchIcon *first) {
  while (first) {
    SketchIcon *next = first->next;
    first->next = freeIcons;
    freeIcons = first;
    first = next;
  }
}

void ResetLevelIcons(void) { freeIcons = nullptr; }

SketchIcon *SwapFreeIcons(SketchIcon *list) {
  SketchIcon *previous = freeIcons;
  freeIcons = list;
  return previous;
}
#endif
