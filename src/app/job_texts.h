// The copy job's words as both windows and camdrop-cli show them: the list's status texts
// and the boxes' captions and texts. Box texts end lines with CR LF.
#pragma once

#include <string>

#include "app/window.h"
#include "copy/copy_events.h"
#include "copy/job_checks.h"

namespace camdrop {

inline constexpr const char* kOnCameraStatus = "On Camera";
// An entry that the offload record shows in the destination already.
inline constexpr const char* kAlreadyCopiedStatus = "Already Copied";

// The note under the list once a row shows "Video (16:9*)".
#ifdef _WIN32
inline constexpr const char* kAspectNote =
    "* 16:9 video files will be fixed to display the aspect ratio properly. Windows Media "
    "Player may still ignore it.";
#else
inline constexpr const char* kAspectNote =
    "* 16:9 video files will be fixed to display the aspect ratio properly. Some players may "
    "still ignore it.";
#endif

// "Copying", "Fixing Aspect Ratio", "Verifying", "Demultiplexing".
const char* StepText(EntryStep step);
// "Done", "Failed".
const char* StatusText(EntryStatus status);

struct BoxText {
  std::string caption;
  std::string text;
  MessageKind kind = MessageKind::Note;
};

// Why a job does not run, in words: the box's caption, the sentence that says why, and the
// advice that follows it, which names the window's buttons.
struct RefusalWords {
  std::string caption;
  std::string sentence;
  std::string advice;
};

RefusalWords RefusalText(const Refusal& refusal);
// The sentence, a blank line and the advice; of kind JobRefused.
BoxText RefusalBox(const Refusal& refusal);
BoxText OverwriteQuestion();
// The overwrite question's buttons, in order: "&Yes" (the default), "&No" (Escape's) and
// "&Keep Both", each with the answer it gives.
struct QuestionButton {
  const char* text;
  OverwriteAnswer answer;
};
inline constexpr QuestionButton kOverwriteButtons[] = {
    {"&Yes", OverwriteAnswer::Replace},
    {"&No", OverwriteAnswer::Decline},
    {"&Keep Both", OverwriteAnswer::KeepBoth},
};
inline constexpr int kOverwriteEscapeButton = 1;
// "Success" (kind JobDone), or after an Incomplete end "Copy Incomplete" (kind JobIncomplete)
// with the count and up to five "NAME: reason" lines; then RecordText when there is one, the
// line about a folder that could not be locked, and after an eject, in the Success box,
// EjectText.
BoxText JobEndBox(const CopyJobSummary& summary);
// That the copies are complete but some or all could not be noted in the offload record,
// naming it; empty when every Done entry was.
std::string RecordText(const CopyJobSummary& summary);
// What became of the cards' eject: "You can now remove the card.", "The card could not be
// ejected: <reason>.", or empty when none was tried.
std::string EjectText(const CopyJobSummary& summary);
// The job's end for a terminal, in lines ended by "\n": the box's caption and sentences
// on one line, and for each failure (up to five) an indented "NAME: reason" line, then the
// box's line about a folder that could not be locked. No eject or record text: those go to
// their own stream.
std::string JobEndLines(const CopyJobSummary& summary);
// One line for the desktop's notification: "14 files copied and verified", with ", 2 failed"
// when some failed.
std::string JobEndNotice(const CopyJobSummary& summary);

}  // namespace camdrop
