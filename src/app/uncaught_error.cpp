/*
 * Turns a held exception into text by rethrowing it and letting the first matching handler answer.
 */
#include "app/uncaught_error.h"

#include <new>

namespace camdrop {

const char* UncaughtErrorText(const std::exception_ptr& failure) noexcept {
  // Rethrowing a null pointer would be undefined behaviour.
  if (!failure) return "Unexpected error.";
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return "There is not enough memory to go on.";
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "Unexpected error.";
  }
}

}  // namespace camdrop
