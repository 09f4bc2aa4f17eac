#include "qt/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

namespace camdrop::qt {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// Whether the bus has the service now or would start it for a call.
bool ServiceThere(QDBusConnectionInterface& bus) {
  const QDBusReply<bool> running = bus.isServiceRegistered(kService);
  if (running.isValid() && running.value()) return true;
  const QDBusReply<QStringList> startable = bus.activatableServiceNames();
  return startable.isValid() && startable.value().contains(kService);
}

}  // namespace

bool SendDesktopNotification(const QString& body) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || bus.interface() == nullptr || !ServiceThere(*bus.interface())) {
    return false;
  }
  QDBusMessage notify =
      QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
  // The desktop entry lets the desktop show the program's icon and name with it.
  QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("camdrop")}};
  notify << QStringLiteral("Camdrop") << 0u << QStringLiteral("camdrop")
         << QStringLiteral("Camdrop") << body << QStringList() << hints << -1;
  // Sent without waiting for the answer: a slow service must not hold up the window.
  return bus.send(notify);
}

}  // namespace camdrop::qt
