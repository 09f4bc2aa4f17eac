// The desktop's notification service: org.freedesktop.Notifications on the session bus.
#pragma once

#include <QString>

namespace camdrop::qt {

// Asks the notification service to show `body` under the summary "Camdrop", and returns at
// once: the service's answer is not awaited. False, with nothing sent, when there is no
// session bus or no notification service on it (neither running nor started on demand).
bool SendDesktopNotification(const QString& body);

}  // namespace camdrop::qt
