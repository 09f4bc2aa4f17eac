// A copy job from the Linux program's window, with the list's pictures being made or with
// none, for a paired comparison (bench/thumbnails-bench.sh). Offscreen Qt; a thumbnail cache
// of its own, empty at every start, so that each run decodes every picture anew.
// Usage: camdrop_thumbnails_bench on|off CARD WORK_FOLDER
//   on:  the job is started once the pictures are being made (the first is done, the next
//        in progress); off: Thumbnails 0, the list as without pictures.
// Prints "job SECONDS" (from the click on Copy to the job's end) and exits 0 when the job
// ended in success.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/control_ids.h"
#include "app/options.h"
#include "qt/program.h"
#include "qt/row_pictures.h"

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "on") != 0 && std::strcmp(argv[1], "off") != 0)) {
    std::fputs("usage: camdrop_thumbnails_bench on|off CARD WORK_FOLDER\n", stderr);
    return 2;
  }
  const bool pictures = std::strcmp(argv[1], "on") == 0;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QTemporaryDir cache(QString::fromLocal8Bit(argv[3]) + "/bench-cache-XXXXXX");
  QTemporaryDir destination(QString::fromLocal8Bit(argv[3]) + "/bench-copy-XXXXXX");
  if (!cache.isValid() || !destination.isValid()) return 1;
  qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());

  camdrop::Options options;
  options.destination = destination.path().toStdString();
  options.thumbnails = pictures ? 1 : 0;
  camdrop::qt::Program program(options, [] {});
  std::atomic<int> decodes{0};
  program.window().Pictures().SetDecoder([&](const camdrop::RowPicture& row,
                                             const std::atomic<int>* cancel,
                                             std::chrono::steady_clock::time_point deadline) {
    ++decodes;
    return camdrop::qt::DecodeRowPicture(row, cancel, deadline);
  });
  program.logic().SetFirstCard(argv[2]);

  // The job's boxes (Success) answered as they come up.
  bool ended = false;
  bool success = false;
  QTimer boxes;
  QObject::connect(&boxes, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    ended = true;
    success = success || box->windowTitle() == QStringLiteral("Success");
    if (QAbstractButton* button = box->buttons().value(0)) button->click();
  });
  boxes.start(5);

  program.Open();
  while (pictures && decodes.load() < 2) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  const auto start = std::chrono::steady_clock::now();
  qobject_cast<QAbstractButton*>(program.dialog().Control(IDC_COPY))->click();
  while (!ended || program.flags().copyInProgress.load() != 0) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("job %.3f decodes %d\n", seconds, decodes.load());
  program.Close();
  return success ? 0 : 1;
}
