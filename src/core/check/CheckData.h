#pragma once
// One check of the whole working data before anything is written: every condition under which
// an area's encoder would refuse the data, found first and named by area, record and field;
// values the radio would read differently from what the data say; references to things not in
// use and other contradictions; and what a careful dealer would still like to know.
//
// Errors whose `encodeFails` is set are exactly the values an encoder refuses: with any of them
// no write can start. Other errors encode, but the radio then holds something else than the
// data (a frequency it moves to the band edge, a code written as empty, a channel written over
// by another with the same number).
#include "core/check/Finding.h"

namespace kvx {

struct Workspace;

// Checks the working data of `ws` (settings, channel list, test values in factory mode) against
// the current band. Pure: reads nothing but `ws` and its language file.
CheckResult CheckData(const Workspace& ws);

// Applies the finding's fix to the working data. False, and nothing changed, when the finding
// has no fix or the data no longer hold what it was about.
bool ApplyFix(Workspace& ws, const Finding& finding);

}  // namespace kvx
