/*
 * Loads libsystemd at run time and fills a caller's table of sd-bus function pointers from it.
 * LoadSdBus opens the library, has Resolve look up each entry by its symbol name, and reports the
 * outcome as text: an empty string means that every pointer is set.
 */
#include "platform/sd_bus_posix.h"

#include <dlfcn.h>

namespace camdrop::platform {
namespace {

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
  // The cast takes its type from the field passed in, so the compiler can't notice a symbol name
  // paired with the wrong field.
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace

std::string LoadSdBus(SdBus& calls) {
  void* library = dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) {
    return "libsystemd, through which UDisks2 is asked, could not be loaded";
  }
  // The chain stops at the first missing symbol and leaves the later fields as they were, so the
  // table is usable only after an empty result.
  const bool all =
      Resolve(library, "sd_bus_open_system", calls.open_system) &&
      Resolve(library, "sd_bus_set_method_call_timeout", calls.set_method_call_timeout) &&
      Resolve(library, "sd_bus_flush_close_unref", calls.flush_close_unref) &&
      Resolve(library, "sd_bus_call_method", calls.call_method) &&
      Resolve(library, "sd_bus_message_unref", calls.message_unref) &&
      Resolve(library, "sd_bus_message_enter_container", calls.message_enter_container) &&
      Resolve(library, "sd_bus_message_exit_container", calls.message_exit_container) &&
      Resolve(library, "sd_bus_message_read", calls.message_read) &&
      Resolve(library, "sd_bus_message_read_array", calls.message_read_array) &&
      Resolve(library, "sd_bus_message_skip", calls.message_skip) &&
      Resolve(library, "sd_bus_error_free", calls.error_free) &&
      Resolve(library, "sd_bus_error_has_name", calls.error_has_name);
  // RTLD_NODELETE keeps it loaded: this only drops the count of this opening.
  dlclose(library);
  if (!all) return "the system's libsystemd is too old to ask UDisks2";
  return {};
}

}  // namespace camdrop::platform
