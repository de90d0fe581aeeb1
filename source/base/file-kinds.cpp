// file-kinds: the open and save dialog kinds.
#include "file-kinds.h"

#include <cstring>

// Holds the fixed tables behind the open and save dialogs and the lookup of a save kind. F joins
// adjacent literals into one string of description, NUL, pattern, NUL, and the literal's own
// terminator adds the second NUL that ends the filter list. The tables are constant, so pointers
// into them stay valid for the whole run.
#define F(d, p) d "\0" p "\0"
const FileKind OpenKinds[17] = {
    {"PRJ", F("Project Files (*.PRJ)", "*.prj"), "prj", 1},
    {"WTH", F("Weather Files (*.WTH)", "*.wth"), "wth", 1},
    {"CTM", F("Contaminant Files (*.CTM)", "*.ctm"), "ctm", 1},
    {"LB0", F("Contaminant Source Library Files (*.LB0)", "*.lb0"), "lb0", 1},
    {"LB1", F("Schedule Library Files (*.LB1)", "*.lb1"), "lb1", 1},
    {"LB2", F("Wind Profile Library Files (*.LB2)", "*.lb2"), "lb2", 1},
    {"LB3", F("Path Element Library Files (*.LB3)", "*.lb3"), "lb3", 1},
    {"LB4", F("Duct Element Library Files (*.LB4)", "*.lb4"), "lb4", 1},
    {"LB5", F("Controls Library Files (*.LB5)", "*.lb5"), "lb5", 1},
    {"TXT", F("Text Files (*.TXT)", "*.txt"), "txt", 0},
    {"CVF", F("Continuous Values Files (*.CVF)", "*.cvf"), "cvf", 1},
    {"DVF", F("Discrete Values Files (*.DVF)", "*.dvf"), "dvf", 1},
    {"WPC", F("WPC Files (*.WPC)", "*.wpc"), "wpc", 0},
    {"EWC", F("External Wind & Species Files (*.EWC)", "*.ewc"), "ewc", 0},
    {"EXE", F("EWC to WPC Translator Program (*.EXE)", "*.exe"), "exe", 0},
    {"PRJL", F("Project Files (*.PRJL)", "*.prjl"), "prjl", 0},
    {"BMP", F("Bitmap Files (*.BMP)", "*.bmp"), "bmp", 0}};
// Entry i names the same kind as OpenKinds[i], so a kind added there must go in at the same
// position here.
const char *const OpenKindKeywords[18] = {"PRJ", "WTH", "CTM", "LB0", "LB1", "LB2",  "LB3", "LB4", "LB5",
                                          "TXT", "CVF", "DVF", "WPC", "EWC", "EXE", "PRJL", "BMP", ""};

// The order differs from OpenKinds, so an index into one table doesn't fit the other: PRJL is 15
// there and 4 here. The BMP row uses F twice, which gives its dialog two filter choices.
const SaveKind SaveKinds[12] = {
    {"PRJ", F("Project Files (*.PRJ)", "*.prj"), "prj", 2},
    {"TXT", F("Text Files (*.TXT)", "*.txt"), "txt", 1},
    {"WPC", F("WPC Files (*.WPC)", "*.wpc"), "wpc", 1},
    {"HNQT", F("HNQT Files (*.HNQT)", "*.hnqt"), "hnqt", 1},
    {"PRJL", F("Project Files (*.PRJL)", "*.prjl"), "prjl", 2},
    {"LB0", F("Contaminant Source Library Files (*.LB0)", "*.lb0"), "lb0", 0},
    {"LB1", F("Schedule Library Files (*.LB1)", "*.lb1"), "lb1", 0},
    {"LB2", F("Wind Profile Library Files (*.LB2)", "*.lb2"), "lb2", 0},
    {"LB3", F("Path Element Library Files (*.LB3)", "*.lb3"), "lb3", 0},
    {"LB4", F("Duct Element Library Files (*.LB4)", "*.lb4"), "lb4", 0},
    {"LB5", F("Controls Library Files (*.LB5)", "*.lb5"), "lb5", 0},
    {"BMP", F("Bitmap Files (*.BMP)", "*.bmp") F("All Files (*.*)", "*.*"), "bmp", 0}};
#undef F

// Compares exactly, case included: "PRJ" gives the first row, while "prj" or the open-only "WTH"
// gives null. The result points into SaveKinds and isn't the caller's to free.
const SaveKind *FindSaveKind(const char *keyword) {
  for (const SaveKind &k : SaveKinds)
    if (strcmp(k.keyword, keyword) == 0) return &k;
  return nullptr;
}
