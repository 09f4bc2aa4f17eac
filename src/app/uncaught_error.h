// Words for what stopped an operation unforeseen: an exception that reached a front end's
// boundary (the window's event handling, camdrop-cli's main) instead of a result.
#pragma once

#include <exception>

namespace camdrop {

// "There is not enough memory to go on." for std::bad_alloc, the message of any other
// std::exception, "Unexpected error." for anything else. Allocates nothing, so that it can
// answer for a bad_alloc; the text lives as long as `failure`.
const char* UncaughtErrorText(const std::exception_ptr& failure) noexcept;

}  // namespace camdrop
