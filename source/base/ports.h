// ports: what the editor's portable rules ask of the shell around them, one table per
// concern: Prompts (questions, beeps, file choosers, the deletion options), StatusPort (the
// status bar's texts and the read progress) and WindowEvents (windows to open or refresh when
// the data under them changes). The control network's and the checks' own seams are in
// ctrl-ports and check-ports. The Windows shell installs these and every other port table of
// the editor once, each built whole, when the main window is made (InstallShellPorts,
// ports-win32); before that, and in native tests unless a test puts its fake
// (tests/source/fake-ports.h), every entry is a plain function that does nothing: questions
// answer no, choosers are cancelled, nothing is shown. No entry is ever null, so no caller
// tests one.
#ifndef NORVEL_PORTS_H
#define NORVEL_PORTS_H

/* Question kinds: Yes/No answers 1 (yes) or 0; Yes/No/Cancel answers 1, 0 or -1 (cancel). */
enum AskKind { ASK_YES_NO = 0, ASK_YES_NO_CANCEL = 1 };
/* File chooser kinds: an existing file from a dialog (owner is the dialog), from a property
 * page (the page's sheet owns the chooser), a new file to write (name starts empty), or a
 * file to write that starts at the name given (Save As of a file that has one). */
enum ChooseKind { CHOOSE_OPEN = 0, CHOOSE_OPEN_FROM_PAGE = 1, CHOOSE_SAVE = 2, CHOOSE_SAVE_AS = 3 };
/* What a chooser gives back when a file was chosen. */
enum { FILE_CHOSEN = 2 };

/* The plain form of any entry of any port table: portNone converts to a function of the
 * entry's type that does nothing and gives back 0, false, null or an empty value;
 * portGives<V> to one that gives back V. A table's members start as these (member
 * initialisers), so no member is ever null and no caller tests one. */
template <class R, class... A> using PortFn = R (*)(A...);
template <class R, class... A> R PortNoneFn(A...) { return R(); }
template <auto V, class R, class... A> R PortGivesFn(A...) { return R(V); }
struct PortNone {
  template <class R, class... A> operator PortFn<R, A...>() const { return PortNoneFn<R, A...>; }
};
template <auto V> struct PortGives {
  template <class R, class... A> operator PortFn<R, A...>() const { return PortGivesFn<V, R, A...>; }
};
constexpr PortNone portNone{};
template <auto V> constexpr PortGives<V> portGives{};

/* The plain forms (no shell): no, nothing, cancelled. */
int PortAskNobody(int kind, const char *text);
void PortNothing(void);
int PortChooseNothing(int kind, void *owner, char *name, int size, const char *type);
int PortNoDeletionOptions(int *levels);
void PortNoText(int part, const char *text);
void PortNoProgress(int percent);
void PortNoCell(int row, int col);
void PortNoKind(int kind);
int PortNoSheet(void *page);

struct Prompts {
  /* A question to answer (AskKind); the floating status is hidden around it. */
  int (*ask)(int kind, const char *text) = PortAskNobody;
  /* The refusal sound. */
  void (*beep)(void) = PortNothing;
  /* A file of type ("WTH", "CTM", "WPC", "TXT", a values file's kind ...) chosen into name
   * (size bytes; ChooseKind): FILE_CHOSEN when one was, anything else leaves name as it was. */
  int (*chooseFile)(int kind, void *owner, char *name, int size, const char *type) = PortChooseNothing;
  /* The deletion options dialog: fills levels (one entry per level, index level number - 1,
   * nonzero chosen) and deletionOptions; 1 on OK. */
  int (*deletionOptions)(int *levels) = PortNoDeletionOptions;
};
extern Prompts prompts;

struct StatusPort {
  /* Text into status bar part (0 the messages, 1 the result time). */
  void (*text)(int part, const char *text) = PortNoText;
  /* A project read's progress in percent (only while the shell reads a project with its
   * progress shown). */
  void (*progress)(int percent) = PortNoProgress;
};
extern StatusPort statusPort;

struct WindowEvents {
  /* The sketch grid: a level's cells loaded (the navigator redraws), a cell marked (the
   * sketchpad redraws). */
  void (*cellsLoaded)(void) = PortNothing;
  void (*cellMarked)(int row, int col) = PortNoCell;
  /* The open Find dialog: its lists rebuilt after the project changed under it, its name
   * list refilled for an item kind. */
  void (*findReinit)(void) = PortNothing;
  void (*findFillNames)(int kind) = PortNoKind;
  /* The "Weather and Wind Parameters" sheet from the Run sheet's Weather page; non-zero
   * after OK. */
  int (*weatherSheet)(void *page) = PortNoSheet;
  /* The duct balance's results imported after a balancing run. */
  void (*importBalanceResults)(void) = PortNothing;
  /* The shaft report dialog (218, modal over the picked shaft). */
  void (*shaftReport)(void) = PortNothing;
  /* The building check's problem list (dialog 305, modeless): the open dialog refreshed,
   * or made when create is set and it is not open. */
  void (*checkProblems)(int create) = PortNoKind;
  /* The open problem list's "Rerun Building Check" button enabled or disabled. */
  void (*checkRerun)(int enable) = PortNoKind;
};
extern WindowEvents windowEvents;

#endif
