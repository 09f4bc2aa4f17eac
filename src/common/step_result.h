// How one step of the engine ended (a copy, a read-back, a repair, a split, a whole entry):
// done, failed with a reason that completes "NAME: ...", or stopped by a cancel. A step that
// leaves something behind when it is done returns StepResult<What>, whose `value` is set with
// Done; a step that ends otherwise may tell in it how far it got, where its comment says so.
#pragma once

#include <variant>

namespace camdrop {

enum class StepStatus { Done, Failed, Cancelled };

struct StepEnd {
  StepStatus status = StepStatus::Failed;
  const char* reason = nullptr;  // with Failed: one of common/failure_reason.h

  bool IsDone() const { return status == StepStatus::Done; }
  friend bool operator==(const StepEnd& end, StepStatus status) { return end.status == status; }
};

template <class What = std::monostate>
struct StepResult : StepEnd {
  What value{};
};

inline StepEnd StepDone() { return {StepStatus::Done, nullptr}; }
inline StepEnd StepFailed(const char* reason) { return {StepStatus::Failed, reason}; }
inline StepEnd StepCancelled() { return {StepStatus::Cancelled, nullptr}; }

}  // namespace camdrop
