/*
 * Starts out as the handle of the running executable itself.
 */
#include "win32/app_instance.h"

namespace camdrop {

HINSTANCE appInstance = GetModuleHandleA(nullptr);

}  // namespace camdrop
