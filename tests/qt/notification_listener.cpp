// A notification service for the tests: owns org.freedesktop.Notifications on the session
// bus and appends one line per Notify call to the file LOG, until it is ended:
// APP<TAB>SUMMARY<TAB>BODY<TAB>ICON<TAB>desktop-entry hint. Standard output says "ready"
// once it owns the name. It ends when the bus goes away. Usage: notification_listener LOG
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QTimer>
#include <cstdio>

class Listener final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  explicit Listener(const char* log) : log_(log) {}

 public slots:
  uint Notify(const QString& app, uint /*replaces*/, const QString& icon, const QString& summary,
              const QString& body, const QStringList& /*actions*/, const QVariantMap& hints,
              int /*timeout*/) {
    const QString line = QStringList{app, summary, body, icon,
                                     hints.value(QStringLiteral("desktop-entry")).toString()}
                             .join(QLatin1Char('\t'));
    if (std::FILE* log = std::fopen(log_, "a")) {
      std::fprintf(log, "%s\n", line.toUtf8().constData());
      std::fclose(log);
    }
    return ++id_;
  }
  QStringList GetCapabilities() { return {QStringLiteral("body")}; }

 private:
  const char* log_;
  uint id_ = 0;
};

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: notification_listener LOG\n");
    return 2;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  Listener listener(argv[1]);
  if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &listener,
                          QDBusConnection::ExportAllSlots) ||
      !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
    std::fprintf(stderr, "notification_listener: %s\n", qPrintable(bus.lastError().message()));
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  QTimer busWatch;
  QObject::connect(&busWatch, &QTimer::timeout, &application, [&bus] {
    if (!bus.isConnected()) QCoreApplication::quit();
  });
  busWatch.start(200);
  return QCoreApplication::exec();
}

#include "notification_listener.moc"
