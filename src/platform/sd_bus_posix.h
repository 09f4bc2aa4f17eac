// libsystemd's sd-bus, loaded only when a card is to be ejected: linked in, it and the six
// libraries it needs were loaded at every start of camdrop-cli, some 10 ms of a cold start
// for a call that most runs never make.
#pragma once

#include <systemd/sd-bus.h>

#include <string>

namespace camdrop::platform {

struct SdBus {
  decltype(&::sd_bus_open_system) open_system = nullptr;
  decltype(&::sd_bus_set_method_call_timeout) set_method_call_timeout = nullptr;
  decltype(&::sd_bus_flush_close_unref) flush_close_unref = nullptr;
  decltype(&::sd_bus_call_method) call_method = nullptr;
  decltype(&::sd_bus_message_unref) message_unref = nullptr;
  decltype(&::sd_bus_message_enter_container) message_enter_container = nullptr;
  decltype(&::sd_bus_message_exit_container) message_exit_container = nullptr;
  decltype(&::sd_bus_message_read) message_read = nullptr;
  decltype(&::sd_bus_message_read_array) message_read_array = nullptr;
  decltype(&::sd_bus_message_skip) message_skip = nullptr;
  decltype(&::sd_bus_error_free) error_free = nullptr;
  decltype(&::sd_bus_error_has_name) error_has_name = nullptr;
};

// Fills `calls` from libsystemd.so.0, which stays loaded for the rest of the process (it is
// never unloaded: its threads' caches outlive any one call). Returns "" or the reason it
// could not, in words for "The card could not be ejected: ".
std::string LoadSdBus(SdBus& calls);

}  // namespace camdrop::platform
