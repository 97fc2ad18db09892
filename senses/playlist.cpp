// The playlist player. Not written yet: no song is played; only the track
// number rule that callers rely on holds (track 0 plays as track 1).
#include "mind/mind.h"
#include "senses/senses.h"

void playplaylist_2(Mind& ai) {
  if (ai.senses.PlayListTrack == 0) ai.senses.PlayListTrack = 1;
}

void StopSong(Mind& ai) {}

void nextsong(Mind& ai) {
  if (ai.senses.PlayListTrack == 0) ai.senses.PlayListTrack = 1;
}
