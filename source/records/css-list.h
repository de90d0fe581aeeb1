// css-list: the project's placed source/sinks (CssLst) with their free chain, and defining
// and editing a source/sink at its icon. A freed record waits on the chain and is the next
// one added; its slot stays empty until the project is renumbered. The "Source/sink
// Properties" sheet is reached through itemSheets.sourceSink, which the window side installs
// (css-sheet), the tests their own.
#ifndef NORVEL_CSS_LIST_H
#define NORVEL_CSS_LIST_H
#include <cstdint>

struct SourceSink;
struct Zone;
struct ItemAt;

/* Empties the free chain (the records went with the project pool). */
void InitSourceSinkList(void);
/* A copy of rec as number count + 1 (the vector grown by 512 slots when the count reaches
 * its end), in a record from the free chain or the project pool. Returns the number. */
int32_t AddSourceSink(const SourceSink *rec);
/* Record n onto the free chain and its slot emptied; nothing for an empty slot. */
void FreeSourceSink(int32_t n);
/* Record n into out: 0 when copied, 1 after the ERROR "Could not get css " with the number
 * for an empty slot (out unchanged). */
int GetSourceSink(SourceSink *out, int32_t n);

/* The item table's define and edit of a source/sink icon (133): 1 when stored. A new one
 * has multiplier 1 and the default colour; both take the zone of their cell
 * (RoomOfCell). */
int NewSourceSink(void *parent, const ItemAt &at);
int EditSourceSink(void *parent, const ItemAt &at);

#endif
