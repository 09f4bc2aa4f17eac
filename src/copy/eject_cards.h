// The end of a job that copied everything: the cards it copied from are unmounted and
// ejected, so the user can pull them out.
#pragma once

#include "copy/copy_events.h"
#include "copy/copy_options.h"
#include "scan/file_catalogue.h"

namespace camdrop {

// With options.ejectWhenDone, after a job that was neither declined nor cancelled and whose
// every entry (of `job`, the chosen ones) ended Done: ejects each card that holds one of
// them, and records the attempt and the first reason a card stayed in on `summary`.
void EjectCardsWhenDone(const FileCatalogue& job, const CopyOptions& options,
                        CopyJobSummary& summary);

}  // namespace camdrop
