// show-message: the editor's message box for notes, warnings and refusals that are not
// error reports. Owns only the text assembly and the caption by severity; the box itself
// is the platform message layer's (through the program's message function).
#ifndef NORVEL_SHOW_MESSAGE_H
#define NORVEL_SHOW_MESSAGE_H

/* Shows " " + pieces + "\n" (pieces are C strings ended by the first empty string "";
 * at most 255 characters in all, longer text is cut) in a box captioned "NOTE" (0),
 * "WARNING" (1) or "ERROR" (2 and above). A negative severity shows nothing and returns 0.
 * Never counted as an error. Returns the box result (1, OK, once shown). */
int ShowMessage(int severity, ...);

#endif
