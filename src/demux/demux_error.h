// The one error of the demultiplexer: a fatal problem with the input or an output. Its
// text is the message the user sees.
#pragma once

#include <stdexcept>
#include <string>

namespace camdrop {

struct DemuxError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace camdrop
