// Waits of the user-interface thread that keep carrying out the messages other threads
// send to its windows (the copy worker's control updates), and nothing else.
#pragma once

#include <windows.h>

#include <chrono>

namespace camdrop {

// Serves sent messages for about `duration`.
void ServeSentMessages(std::chrono::milliseconds duration);

// Serves sent messages until `object` is signalled.
void WaitServingSentMessages(HANDLE object);

}  // namespace camdrop
